/*
 * Builds the passport dialog, which edits the program-wide PassportNick, PassportCity,
 * PassportCountry and PassportSex: two text edits with a lamp each, a continent list, a country
 * list with flags, a sex list and Ok. FormShow runs on each non-spontaneous show and fills the
 * lists and edits with FFilling set, so the change handlers ignore that filling. Typing is limited
 * twice, by a key filter and by a validator for pasted or dropped text. Each change re-checks both
 * edits, and the texts are written back only when both pass. done refuses to close until both are
 * valid.
 */
#include "online/gui/passport_dialog.h"

#include <QAbstractItemView>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QShowEvent>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QValidator>

#include "online/country_tables.h"
#include "online/gui/country_flags.h"
#include "online/gui/record_window_look.h"
#include "online/passport.h"
#include "ui/gui/drawing.h"
#include "ui/gui/help.h"
#include "ui/gui/resources.h"
#include "ui/gui/super_button.h"
#include "ui/gui/text8_qt.h"
#include "ui/gui/texts_qt.h"
#include "ui/program_state.h"
#include "ui/text8.h"

namespace zandrel {

namespace {

const QRect kEarthRect{5, 5, 48, 48};
const QRect kTitleRect{55, 5, 155, 48};
const QRect kNickLampRect{180, 90, 24, 24};
const QRect kCityLampRect{180, 230, 24, 24};
const QColor kFieldColour(FieldColor.Red, FieldColor.Green, FieldColor.Blue);
// This colour marks the pixels a flag leaves uncovered; DrawItem repaints them with the row's
// background.
const QRgb kPureRed = qRgb(255, 0, 0);
constexpr int kFlagWidth = 14;
constexpr int kFlagHeight = 12;
// The number of flag slots kept. A continent whose table is longer shows no flags for its later
// entries.
constexpr int kMostCountries = 55;

// Whatever reaches an edit by another way than a typed key (a paste by shortcut, menu or middle button, a
// drop) follows the typing rule: the characters it may not hold are left out. The dialog's own filling
// passes untouched, so a stored passport shows as it is.
class TTypedCharactersOnly : public QValidator {
public:
    TTypedCharactersOnly(QObject* parent, std::function<bool()> filling)
        : QValidator(parent), FFilling(std::move(filling))
    {}
    // Drops each character AcceptsTypedCharacter refuses and moves the cursor back once for each
    // dropped character that stood before it. For example, a 3-character text with a refused
    // character at position 1 and the cursor at 3 keeps 2 characters, and the cursor moves to 2.
    // The answer is always Acceptable, so the edit takes the trimmed text.
    State validate(QString& input, int& pos) const override
    {
        if (FFilling())
            return Acceptable;
        QString kept;
        kept.reserve(input.size());
        int keptPos = pos;
        for (int i = 0; i < input.size(); ++i) {
            if (TPassportDialog::AcceptsTypedCharacter(input.at(i)))
                kept += input.at(i);
            else if (i < pos)
                --keptPos;
        }
        input = kept;
        pos = keptPos;
        return Acceptable;
    }

private:
    std::function<bool()> FFilling;
};

// The popup's items, drawn by their list.
class TOwnerDrawDelegate : public QStyledItemDelegate {
public:
    explicit TOwnerDrawDelegate(TPassportComboBox* combo) : QStyledItemDelegate(combo), FCombo(combo) {}

    // Selected rows take the palette's highlight colours; other rows take the field colour with
    // black text, the same pair the closed box uses when it is unfocused.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = option.palette;
        FCombo->DrawItem(*painter, index.row(), option.rect,
                         selected ? palette.color(QPalette::Highlight) : kFieldColour,
                         selected ? palette.color(QPalette::HighlightedText) : QColor(Qt::black));
    }

    // Every row is the combo's item height, so SetItemHeight changes the height of the popup's
    // rows.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return QSize(option.rect.width(), FCombo->ItemHeight());
    }

private:
    TPassportComboBox* FCombo;
};

void SetColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

QString LabelText(Tx id)
{
    return Tr(id) + QStringLiteral(":");
}

}  // namespace

// Any character with no Windows-1251 code makes the text invalid at once, so the conversion and
// the check by kind only ever see mappable text.
int CheckPassportQText(const QString& text, int kind)
{
    for (const QChar c : text)
        if (CodePointToCp1251(c.unicode()) < 0)
            return kPassportInvalid;
    return CheckPassportText(ToCp1251(text), kind);
}

// --- TPassportComboBox

TPassportComboBox::TPassportComboBox(QWidget* parent, int itemHeight) : QComboBox(parent), FItemHeight(itemHeight)
{
    // The delegate is parented to the combo and draws every popup row through DrawItem.
    setItemDelegate(new TOwnerDrawDelegate(this));
    SetColour(this, QPalette::Base, kFieldColour);
    SetColour(this, QPalette::Button, kFieldColour);
}

void TPassportComboBox::SetItemHeight(int height)
{
    FItemHeight = height;
    // Re-lays the popup view so that the delegate's new size hint takes effect.
    view()->doItemsLayout();
}

// Fills the row with the brush. For a valid index it draws the row's bitmap, if any, at offset (2,
// 2) with pure-red pixels turned to the brush colour, then the text 8 pixels right of the bitmap,
// or 2 pixels from the left without one. For example, a 14-pixel flag at rect left 0 puts the text
// at 22.
void TPassportComboBox::DrawItem(QPainter& canvas, int index, const QRect& rect, const QColor& brush,
                                 const QColor& text) const
{
    canvas.fillRect(rect, brush);
    // A row outside the list, such as index -1 when nothing is selected, stays an empty filled
    // box.
    if (index < 0 || index >= count())
        return;
    int textLeft = rect.left() + 2;
    if (FBitmaps != nullptr && index < static_cast<int>(FBitmaps->size()) && !(*FBitmaps)[index].isNull()) {
        // The converted image is the one recoloured, so the list's own bitmap keeps its red and
        // can take another brush for a selected row.
        QImage bitmap = (*FBitmaps)[index].convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x)
                if (bitmap.pixel(x, y) == kPureRed)
                    bitmap.setPixel(x, y, brush.rgb());
        canvas.drawImage(rect.left() + 2, rect.top() + 2, bitmap);
        textLeft = rect.left() + bitmap.width() + 8;
    }
    canvas.setPen(text);
    canvas.setFont(font());
    // The text's baseline is the rect's top plus the font's ascent.
    canvas.drawText(QPoint(textLeft, rect.top() + canvas.fontMetrics().ascent()), itemText(index));
}

// Draws the box's frame and arrow with no text or icon, then draws the current item itself,
// centred vertically in the edit field at the item height. With focus the item is shown in
// highlight colours.
void TPassportComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // For example, a 20-pixel field with item height 18 starts the item 1 pixel down.
    QRect item(field.left(), field.top() + (field.height() - FItemHeight) / 2, field.width(), FItemHeight);
    const bool focused = hasFocus();
    DrawItem(painter, currentIndex(), item, focused ? palette().color(QPalette::Highlight) : kFieldColour,
             focused ? palette().color(QPalette::HighlightedText) : QColor(Qt::black));
}

// --- TPassportDialog

TPassportDialog::TPassportDialog(QWidget* parent) : QDialog(parent)
{
    // All geometry is fixed within a 210 by 357 dialog; the labels get their texts and fonts only
    // in FormShow.
    MakeFixedDialog(this, 210, 357);
    EarthPicture = new QLabel(this);
    EarthPicture->setGeometry(kEarthRect);
    TitlePicture = new QLabel(this);
    TitlePicture->setGeometry(kTitleRect);
    Panel1 = MakeRedBar(this, QRect(5, 55, 200, 6));

    const auto makeLabel = [this](int y) {
        auto* label = new QLabel(this);
        label->move(5, y);
        SetColour(label, QPalette::WindowText, kRecordYellow);
        return label;
    };
    const auto makeEdit = [this](int y, int maxLength) {
        auto* edit = new QLineEdit(this);
        edit->setGeometry(5, y, 170, 21);
        edit->setMaxLength(maxLength);
        edit->setTextMargins(0, 0, 0, 0);
        SetColour(edit, QPalette::Base, kFieldColour);
        // The dialog filters each edit's key presses in eventFilter.
        edit->installEventFilter(this);
        // The validator reads FFilling at each check, so it sees the flag as it stands at that
        // moment.
        edit->setValidator(new TTypedCharactersOnly(edit, [this] { return FFilling; }));
        return edit;
    };
    const auto makeLamp = [this](const QRect& geometry) {
        auto* lamp = new QLabel(this);
        lamp->setGeometry(geometry);
        return lamp;
    };

    NickLabel = makeLabel(65);
    NickEdit = makeEdit(90, kPassportNickMax);
    NickLampPicture = makeLamp(kNickLampRect);
    CountryLabel = makeLabel(125);
    ComboBox1 = new TPassportComboBox(this, 20);
    ComboBox1->setGeometry(5, 150, 170, 24);
    ComboBox2 = new TPassportComboBox(this, 18);
    ComboBox2->setGeometry(5, 175, 170, 24);
    // The country list draws from FFlags, which the dialog owns and refills for each continent.
    ComboBox2->SetItemBitmaps(&FFlags);
    CityLabel = makeLabel(205);
    CityEdit = makeEdit(230, kPassportCityMax);
    CityLampPicture = makeLamp(kCityLampRect);
    SexLabel = makeLabel(265);
    ComboBox3 = new TPassportComboBox(this, 18);
    ComboBox3->setGeometry(5, 290, 170, 24);

    OkButton = new TNaxSuperButton(this);
    OkButton->setGeometry(5, 322, 200, 30);
    OkButton->setText(QStringLiteral("Ok"));
    OkButton->SetColorSB(DRed);
    OkButton->SetGrayDis(true);

    // One empty slot per possible country, so FillPassportCountries writes slot i without growing
    // the vector.
    FFlags.assign(kMostCountries, QImage());

    connect(NickEdit, &QLineEdit::textChanged, this, &TPassportDialog::OnNickChanged);
    connect(CityEdit, &QLineEdit::textChanged, this, &TPassportDialog::OnCityChanged);
    // activated fires only on a user's choice, so the setCurrentIndex calls of the filling never
    // reach these handlers.
    connect(ComboBox1, &QComboBox::activated, this, &TPassportDialog::ComboBox1Change);
    connect(ComboBox2, &QComboBox::activated, this, &TPassportDialog::ComboBox2Change);
    connect(ComboBox3, &QComboBox::activated, this, &TPassportDialog::ComboBox3Change);
    // Ok goes through accept and so through done, which can refuse to close.
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    InstallHelpKey(this, kHelpContextWorldRecords);
}

// FFilling is held for the whole fill, so the textChanged signals from setText neither store nor
// re-check the texts; the lamps and Ok are set here directly instead.
void TPassportDialog::FormShow()
{
    FFilling = true;
    setWindowTitle(Tr(Tx::Passport));
    NickLabel->setText(LabelText(Tx::Nick));
    CountryLabel->setText(LabelText(Tx::Country));
    CityLabel->setText(LabelText(Tx::City));
    SexLabel->setText(LabelText(Tx::Sex));
    ComboBox1->clear();
    for (Tx id : {Tx::Europe, Tx::Asia, Tx::NorthAmerica, Tx::SouthAmerica, Tx::Oceania, Tx::Africa})
        ComboBox1->addItem(Tr(id));
    ComboBox3->clear();
    ComboBox3->addItem(Tr(Tx::Male));
    ComboBox3->addItem(Tr(Tx::Female));

    setFont(ComicFont(16, false));
    OkButton->setFont(ComicFont(22, true));
    for (QLabel* label : {NickLabel, CountryLabel, CityLabel, SexLabel}) {
        label->setFont(ComicFont(20, true));
        label->adjustSize();
    }
    for (QWidget* field : std::initializer_list<QWidget*>{NickEdit, CityEdit, ComboBox1, ComboBox2})
        field->setFont(ComicFont(18, true));
    ComboBox3->setFont(ComicFont(16, true));

    QImage earth = TiledPicture(kEarthRect);
    QPainter(&earth).drawImage(0, 0, ResourceImage(QStringLiteral("Earth48")));
    EarthPicture->setPixmap(QPixmap::fromImage(earth));
    TitlePicture->setPixmap(QPixmap::fromImage(HeaderPicture(kTitleRect, Tr(Tx::Passport), 36, -7, 3)));

    NickEdit->setText(FromCp1251(PassportNick));
    CityEdit->setText(FromCp1251(PassportCity));
    const int a = CheckPassportQText(NickEdit->text(), pkNick);
    const int b = CheckPassportQText(CityEdit->text(), pkCity);
    // Ok needs both verdicts to be at least kPassportCyrillic.
    FPassportOk = a >= kPassportCyrillic && b >= kPassportCyrillic;
    DrawLamp(NickLampPicture, a);
    DrawLamp(CityLampPicture, b);
    FNickLamp = a;
    FCityLamp = b;

    // Any stored sex other than exactly "M" shows as the second entry.
    ComboBox3->setCurrentIndex(PassportSex == "M" ? 0 : 1);
    FillPassportCountries();
    OkButton->setEnabled(FPassportOk);
    FFilling = false;
}

// Rebuilds the flag bitmaps for the stored country's continent, selects that continent, refills
// the country list and selects the stored index.
void TPassportDialog::FillPassportCountries()
{
    // A code the options file could not have kept is shown as Europe's first entry.
    std::optional<TCountryCode> code = ParseCountryCode(PassportCountry);
    if (!code)
        code = TCountryCode{kEurope, 0};
    const std::span<const TCountry> table = CountryTable(code->Continent);
    const int n = static_cast<int>(table.size());
    for (int i = 0; i < kMostCountries; ++i) {
        FFlags[i] = QImage();
        if (i >= n)
            continue;
        QImage bitmap(kFlagWidth, kFlagHeight, QImage::Format_RGB32);
        bitmap.fill(qRgb(255, 0, 0));  // what the flag leaves uncovered takes the list's colour
        QPainter painter(&bitmap);
        DrawCountryFlag(MakeCountryCode(code->Continent, i), 0, 0, painter);
        FFlags[i] = bitmap;
    }

    // FFilling is saved and restored rather than cleared, because FormShow calls this while it is
    // already filling.
    const bool filling = FFilling;
    FFilling = true;
    // Continents are numbered from 1 in codes and from 0 in the list.
    ComboBox1->setCurrentIndex(code->Continent - 1);
    ComboBox2->clear();
    // Re-lays the popup for the new list at the 18-pixel height given at construction.
    ComboBox2->SetItemHeight(18);
    for (const TCountry& country : table)
        ComboBox2->addItem(QString::fromUtf8(country.Name));
    // An index past this continent's table leaves no country selected (-1).
    ComboBox2->setCurrentIndex(code->Index < n ? code->Index : -1);
    FFilling = filling;
}

void TPassportDialog::OnNickChanged()
{
    EditChanged(true);
}

void TPassportDialog::OnCityChanged()
{
    EditChanged(false);
}

// Re-checks both edits on each change but redraws only the lamp of the edit that changed.
void TPassportDialog::EditChanged(bool nickChanged)
{
    if (FFilling)
        return;
    const int a = CheckPassportQText(NickEdit->text(), pkNick);
    const int b = CheckPassportQText(CityEdit->text(), pkCity);
    if (nickChanged) {
        DrawLamp(NickLampPicture, a);
        FNickLamp = a;
    } else {
        DrawLamp(CityLampPicture, b);
        FCityLamp = b;
    }
    FPassportOk = a >= kPassportCyrillic && b >= kPassportCyrillic;
    // Both texts are stored once both are valid: a city typed while the nick was still invalid must not
    // be lost when the nick is mended afterwards.
    if (FPassportOk) {
        PassportNick = ToCp1251(NickEdit->text());
        PassportCity = ToCp1251(CityEdit->text());
    }
    OkButton->setEnabled(FPassportOk);
}

void TPassportDialog::ComboBox1Change(int index)
{
    // Picking a continent stores its first country and rebuilds the country list for it. For
    // example, list row 2 gives continent 3, country 0.
    if (index < 0 || index >= kContinentCount)
        return;
    PassportCountry = MakeCountryCode(index + 1, 0);
    FillPassportCountries();
}

void TPassportDialog::ComboBox2Change(int index)
{
    if (index < 0)
        return;
    // Only the country part of the stored code changes; the continent stays the one the list was
    // built for.
    PassportCountry = CodeWithCountry(PassportCountry, index);
}

void TPassportDialog::ComboBox3Change(int index)
{
    // Row 0 stores "M"; any other row stores "W".
    PassportSex = index == 0 ? "M" : "W";
}

// Lets the dialog close only when both texts were valid at the last check. Otherwise it keeps the
// dialog open and focuses the nick edit when the nick is invalid, else the city edit.
bool TPassportDialog::FormCloseQuery()
{
    if (FPassportOk)
        return true;
    if (CheckPassportQText(NickEdit->text(), pkNick) == kPassportInvalid)
        NickEdit->setFocus();
    else
        CityEdit->setFocus();
    return false;
}

// A single character is checked with kind pkCharacter; any character the check does not find
// invalid is allowed.
bool TPassportDialog::AcceptsTypedCharacter(QChar c)
{
    return CheckPassportQText(QString(c), pkCharacter) != kPassportInvalid;
}

// Paints the lamp over the tiled background at the label's own position: LampG24 for
// kPassportLatin, LampY24 for kPassportCyrillic, LampR24 for any other verdict.
void TPassportDialog::DrawLamp(QLabel* lamp, int verdict)
{
    static const char* const kLamps[] = {"LampR24", "LampY24", "LampG24"};
    QImage picture = TiledPicture(lamp->geometry());
    const int which = verdict == kPassportLatin ? 2 : verdict == kPassportCyrillic ? 1 : 0;
    QPainter(&picture).drawImage(0, 0, ResourceImage(QString::fromLatin1(kLamps[which])));
    lamp->setPixmap(QPixmap::fromImage(picture));
}

void TPassportDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as the system restoring the window, do not refill, so edits made
    // since the dialog opened stay.
    if (!event->spontaneous())
        FormShow();
}

void TPassportDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    TileBackground(painter, 0, 0, width(), height());
}

// Every close runs FormCloseQuery first; a refusal leaves the dialog open with focus on the field
// to mend.
void TPassportDialog::done(int result)
{
    // Ok, Escape and the close icon all end here.
    if (FormCloseQuery())
        QDialog::done(result);
}

// Swallows a key press in either edit when it would type a character the passport refuses; every
// other event goes on to QDialog.
bool TPassportDialog::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == NickEdit || watched == CityEdit) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Keys that type nothing (arrows, Delete, Backspace) and shortcuts pass; a typed character only
        // when the passport may hold it, so the space cannot be typed.
        const bool typesText = !text.isEmpty() && text.at(0).isPrint() &&
                               !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        // Every character of a multi-character key text must pass, or the whole key is dropped.
        if (typesText) {
            for (const QChar c : text)
                if (!AcceptsTypedCharacter(c))
                    return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Modal and on the stack, so the dialog is freed when exec returns.
void ShowPassportDialog(QWidget* parent)
{
    TPassportDialog dialog(parent);
    dialog.exec();
}

}  // namespace zandrel
