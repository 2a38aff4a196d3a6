/*
 * Implements the account window's custom widgets and the drawing helpers their pages share.
 * TAccountImage and TAccountPageControl pass pointer and tab events out through their
 * std::function members. TAccountEdit filters typed and input-method text through Accept.
 * TAccountComboBox draws both its drop-down rows and its closed face with its own DrawItem. The
 * free helpers paint gradients, outlines, photos and icons onto a QPainter or QImage the caller
 * supplies. Resource pictures, palettes and scaled icons are kept in function statics, so they are
 * loaded or built once and shared by every window.
 */
#include "online/gui/account_controls.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTabBar>

#include <vector>

#include "online/account_rules.h"
#include "ui/gui/drawing.h"
#include "ui/gui/resources.h"
#include "ui/gui/super_button.h"
#include "ui/gui/window_font.h"
#include "ui/text8.h"

namespace zandrel {

// --- TAccountImage

TAccountImage::TAccountImage(QWidget* parent, int left, int top, int width, int height)
    // the pages hold text: made at the screens' pixel ratio; a fresh picture of the platform starts white
    : QWidget(parent), FCanvas(TextPicture(QSize(width, height), QImage::Format_RGB32, Qt::white))
{
    // Mouse tracking makes move events arrive with no button held. The opaque-paint flag is set
    // because paintEvent covers the widget completely with the canvas.
    setGeometry(left, top, width, height);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TAccountImage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, FCanvas);
}

void TAccountImage::mouseMoveEvent(QMouseEvent* event)
{
    // Callbacks run before the base handler, and an empty callback is skipped.
    if (OnMouseMove)
        OnMouseMove(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void TAccountImage::mouseReleaseEvent(QMouseEvent* event)
{
    if (OnMouseUp)
        OnMouseUp(event->position().toPoint(), event->button());
    QWidget::mouseReleaseEvent(event);
}

// --- TAccountPageControl

namespace {
constexpr int kTabHeight = 22;
}

TAccountPageControl::TAccountPageControl(QWidget* parent, int left, int top, int width, int height, int sheets)
    : QWidget(parent), FTabs(new QTabBar(this))
{
    setGeometry(left, top, width, height);
    // The tab bar sits 2 pixels in from each side and is kTabHeight + 2 = 24 tall, which matches
    // kSheetTop. The sheets therefore start just below the tabs.
    FTabs->setGeometry(2, 0, width - 4, kTabHeight + 2);
    FTabs->setDrawBase(false);
    FTabs->setExpanding(false);
    FTabs->setCursor(Qt::PointingHandCursor);
    for (int i = 0; i < sheets; ++i) {
        FTabs->addTab(QString());
        auto* sheet = new QWidget(this);
        // Each sheet is inset by kSheetLeft on the left, right and bottom. For example, a 710 x
        // 480 control gives sheets of 710 - 8 = 702 by 480 - 24 - 4 = 452.
        sheet->setGeometry(kSheetLeft, kSheetTop, width - 2 * kSheetLeft, height - kSheetTop - kSheetLeft);
        sheet->setVisible(i == 0);
        FSheets.push_back(sheet);
    }
    // Raised so the tab bar stays above the sheets that were created after it.
    FTabs->raise();
    // QTabBar emits currentChanged only when the index actually moves. Showing the sheet first
    // means OnChange already sees the new sheet visible.
    connect(FTabs, &QTabBar::currentChanged, this, [this](int index) {
        ShowSheet(index);
        if (OnChange)
            OnChange(index);
    });
}

int TAccountPageControl::ActivePageIndex() const
{
    return FTabs->currentIndex();
}

void TAccountPageControl::SetActivePageIndex(int index)
{
    FTabs->setCurrentIndex(index);
}

void TAccountPageControl::SetTabCaption(int index, const QString& caption)
{
    FTabs->setTabText(index, caption);
}

void TAccountPageControl::ShowSheet(int index)
{
    for (int i = 0; i < SheetCount(); ++i)
        FSheets[i]->setVisible(i == index);
}

void TAccountPageControl::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    // The frame starts at kTabHeight (22), so the 24-pixel tab bar overlaps its top 2 pixels, as
    // in a standard tab widget.
    frame.rect = QRect(0, kTabHeight, width(), height() - kTabHeight);
    frame.tabBarSize = FTabs->size();
    frame.tabBarRect = FTabs->geometry();
    p.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
}

// --- TAccountEdit

TAccountEdit::TAccountEdit(QWidget* parent) : QLineEdit(parent)
{
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    setDragEnabled(false);
}

void TAccountEdit::keyPressEvent(QKeyEvent* event)
{
    // the clipboard shortcuts arrive as control characters, which these edits drop
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Copy) ||
        event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) ||
        event->matches(QKeySequence::SelectAll)) {
        event->accept();
        return;
    }
    // Key events with no text, such as arrows, Home and End, and also Backspace and Delete, go to
    // QLineEdit unchanged.
    const QString text = event->text();
    if (text.isEmpty() || event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        QLineEdit::keyPressEvent(event);  // moving about, Backspace and Delete
        return;
    }
    const QChar c = text.front();
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
        if (event->modifiers() & Qt::ControlModifier)
            event->accept();  // any other shortcut: nothing
        else
            event->accept();  // Return, Escape and the other control characters are dropped
        return;
    }
    // Any other Control chord is dropped, and so is any printable character that Accept rejects.
    // When Accept is empty, every printable character passes.
    if ((event->modifiers() & Qt::ControlModifier) || (Accept && !Accept(c))) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TAccountEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // Input-method text is judged as a whole. If any committed character is rejected, an empty
    // event is sent in its place, so nothing is inserted and the composition is cleared.
    if (Accept)
        for (const QChar c : event->commitString())
            if (!Accept(c)) {
                QInputMethodEvent none;
                QLineEdit::inputMethodEvent(&none);
                return;
            }
    QLineEdit::inputMethodEvent(event);
}

// --- TAccountComboBox

namespace {

constexpr QRgb kPureRed = 0xFFFF0000;

class TAccountItemDelegate : public QStyledItemDelegate {
public:
    explicit TAccountItemDelegate(TAccountComboBox* box) : QStyledItemDelegate(box), FBox(box) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Drop-down rows are drawn entirely by the box, so they look the same as its closed face.
        FBox->DrawItem(*painter, index.row(), option.rect, option.state & QStyle::State_Selected);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The width comes from the default delegate, but every row gets the box's fixed
        // ItemHeight.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), FBox->ItemHeight());
    }

private:
    TAccountComboBox* FBox;
};

}  // namespace

TAccountComboBox::TAccountComboBox(QWidget* parent, int itemHeight, const QColor& colour, const QColor& textColour)
    : QComboBox(parent), FItemHeight(itemHeight), FColour(colour), FTextColour(textColour)
{
    setItemDelegate(new TAccountItemDelegate(this));
    setCursor(Qt::PointingHandCursor);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, colour);
    pal.setColor(QPalette::Button, colour);
    pal.setColor(QPalette::Text, textColour);
    pal.setColor(QPalette::ButtonText, textColour);
    setPalette(pal);
}

void TAccountComboBox::SetItemHeight(int height)
{
    FItemHeight = height;
    // Re-lays out the drop-down view so the new height takes effect on its rows.
    view()->doItemsLayout();
}

void TAccountComboBox::DrawItem(QPainter& canvas, int index, const QRect& rect, bool selected) const
{
    // The fill colour is also what replaces kPureRed in the picture, so a picture's red background
    // blends into either the highlight or the list colour.
    const QColor brush = selected ? palette().color(QPalette::Highlight) : FColour;
    canvas.save();
    canvas.fillRect(rect, brush);
    // An index outside the list, such as -1 for an empty box, gets only the fill.
    if (index >= 0 && index < count()) {
        int textLeft = rect.left();
        if (FPictures != nullptr && index < static_cast<int>(FPictures->size()) && !(*FPictures)[index].isNull()) {
            // Works on a converted copy every time it paints, so the shared picture vector is
            // never changed.
            QImage picture = (*FPictures)[index].convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    if (picture.pixel(x, y) == kPureRed)
                        picture.setPixel(x, y, brush.rgb());
            canvas.drawImage(rect.left() + 2, rect.top() + 2, picture);
            textLeft = rect.left() + picture.width() + 8;
        }
        canvas.setFont(font());
        canvas.setPen(selected ? palette().color(QPalette::HighlightedText) : FTextColour);
        // The baseline is set at top + ascent, so the tops of the letters line up with the item's
        // top.
        canvas.drawText(QPoint(textLeft, rect.top() + canvas.fontMetrics().ascent()), itemText(index));
    }
    canvas.restore();
}

namespace {

// The style keeps each painted box in the pixmap cache under a key that holds the identity of the
// palette, and every box has a palette of its own: each account window opened left new pictures there
// that no box would ask for again (about 120 KB an opening, until the cache's 10 MB were full). Boxes of
// equal colours paint with one palette, so a new window finds the pictures of the last one.
const QPalette& SharedPalette(const QPalette& palette)
{
    // Linear search over every distinct palette seen so far. The list only grows and is never
    // cleared.
    static std::vector<QPalette> palettes;
    for (const QPalette& known : palettes)
        if (known == palette)
            return known;
    palettes.push_back(palette);
    return palettes.back();
}

}  // namespace

void TAccountComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.palette = SharedPalette(option.palette);
    // Text and icon are cleared so the style draws only the frame and the arrow; DrawItem then
    // paints the item itself.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // Centres an ItemHeight-tall row in the edit field. For example, a field 24 tall with
    // ItemHeight 20 puts the row 2 pixels lower. The box shows the selected colours while it has
    // focus.
    const QRect item(field.left(), field.top() + (field.height() - FItemHeight) / 2, field.width(), FItemHeight);
    painter.setClipRect(field);
    DrawItem(painter, currentIndex(), item, hasFocus());
}

// --- drawing

QFont AccountButtonFont()
{
    QFont font(QStringLiteral("Comic Sans MS"));
    font.setPixelSize(16);
    return font;
}

void StyleAccountButton(TNaxSuperButton* button, const QString& caption, bool grayDis, const QFont& captionFont)
{
    button->SetColorSB(DRed);
    button->SetColorMouse(QColor(0, 255, 0));
    button->SetLightFont(true);
    button->SetLightRect(true);
    button->SetKontur(true);
    button->SetGrayDis(grayDis);
    button->SetFontColor(kAccountYellow);
    button->setFont(captionFont);
    button->setCursor(Qt::PointingHandCursor);
    button->setText(caption);
}

void FillVerticalGradient(const QColor& from, const QColor& to, int x1, int y1, int x2, int y2, QPainter& canvas)
{
    // One 1-pixel row per step from y1 to y2 - 1. When y2 <= y1 nothing is drawn. GradientRow gets
    // the row number and the row count to pick each row's colour.
    const int rows = y2 - y1;
    const TRgbColour a{from.red(), from.green(), from.blue()};
    const TRgbColour b{to.red(), to.green(), to.blue()};
    for (int i = 0; i < rows; ++i) {
        const TRgbColour c = GradientRow(a, b, i, rows);
        canvas.fillRect(x1, y1 + i, x2 - x1, 1, QColor(c.Red, c.Green, c.Blue));
    }
}

void OutlineRect(QPainter& canvas, int x1, int y1, int x2, int y2)
{
    canvas.save();
    canvas.setBrush(Qt::NoBrush);
    // With antialiasing off, a 1-pixel pen on drawRect(x, y, w, h) covers x .. x + w. Passing x2 -
    // x1 - 1 therefore lands on the last pixel x2 - 1.
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.drawRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
    canvas.restore();
}

void PaintPageBackground(QImage& page)
{
    QPainter p(&page);
    // Painter coordinates on a picture with a pixel ratio are logical, so the logical size is used
    // to fill the whole picture.
    const QSize size = page.deviceIndependentSize().toSize();
    FillVerticalGradient(kPageTop, kPageBottom, 0, 0, size.width(), size.height(), p);
}

void DrawEditionPictures(QPainter& canvas)
{
    static const QImage windows = ResourceImage(QStringLiteral("GWindows"));
    static const QImage android = ResourceImage(QStringLiteral("Android"));
    canvas.drawImage(30, 400, windows);
    canvas.drawImage(622, 400, android);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.setPen(QPen(kAccountRed, 2));
    canvas.setBrush(Qt::NoBrush);
    // Each frame starts 2 pixels above and left of its picture's corner, with a 2-pixel red pen.
    canvas.drawRoundedRect(QRect(28, 398, 52, 52), 3.5, 3.5);
    canvas.drawRoundedRect(QRect(620, 398, 52, 52), 3.5, 3.5);
    canvas.restore();
}

QFont AccountFont(int height, bool italic)
{
    return WindowFont(QStringLiteral("Comic Sans MS"), height, true, italic);
}

std::string CheckableText(const QString& text)
{
    std::string bytes;
    // toUcs4 makes a surrogate pair one code point, so a character outside the basic plane becomes
    // one unmapped byte rather than two.
    for (const char32_t cp : text.toUcs4()) {
        const int b = CodePointToCp1251(cp);
        bytes += b < 0 ? kUnmappedChar : static_cast<char>(b);
    }
    return bytes;
}

void DrawFramedPhoto(QPainter& canvas, int x, int y, const QImage& photo, bool loaded, char sex)
{
    static const QImage man = ResourceImage(QStringLiteral("GAcNoM"));
    static const QImage woman = ResourceImage(QStringLiteral("GAcNoF"));
    static const QImage frame = ResourceImage(QStringLiteral("GAcFrame"));
    canvas.save();
    canvas.setClipRect(x + 20, y + 20, 200, 250);  // a photo of another size stays inside the frame
    // Any sex other than 'M' gets the woman's picture.
    canvas.drawImage(x + 20, y + 20, loaded ? photo : (sex == 'M' ? man : woman));
    canvas.restore();
    // The frame is drawn last, so it lies over the photo's edges.
    canvas.drawImage(x, y, frame);
}

const QImage& SmallProfileIcon(int row)
{
    // Built once on first call from kProfileRows, one icon per row in table order.
    static const std::vector<QImage> icons = [] {
        std::vector<QImage> scaled;
        for (const TProfileRow& r : kProfileRows) {
            QImage icon = ResourceImage(QString::fromLatin1(r.Icon)).convertToFormat(QImage::Format_ARGB32);
            ResizePng(icon, 27, 27);
            scaled.push_back(icon);
        }
        return scaled;
    }();
    // A row outside 1..14 falls back to row 1's icon instead of indexing out of range.
    return icons[(row >= 1 && row <= 14 ? row : 1) - 1];
}

}  // namespace zandrel
