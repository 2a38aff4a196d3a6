/*
 * A modal dialog for a player's name and password typed twice. PrepareForMember fixes a member's
 * name and enables only the first password field; PrepareForNewPlayer and PrepareForChangeName
 * enable all three fields with slot 6. showEvent resets the accepted flag, fonts, texts and focus.
 * Button1Click hands the three texts as UTF-8, with the slot and the mode's club file, to
 * AcceptPlayerEntry; it then either shows the error on the yellow bottom line and stays open, or
 * stores the fields and accepts. Enter in any field submits and Escape cancels.
 */
#include "club/gui/form_password.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <algorithm>

#include "club/club_format.h"
#include "club/gui/club_texts.h"
#include "ui/gui/drawing.h"
#include "ui/gui/sound.h"
#include "ui/gui/super_button.h"
#include "ui/gui/text8_qt.h"
#include "ui/gui/texts_qt.h"
#include "ui/program_state.h"

namespace zandrel {

namespace {

QFont ComicBold(int height)
{
    QFont font(QStringLiteral("Comic Sans MS"));
    // The height is a pixel size, not a point size.
    font.setPixelSize(height);
    font.setBold(true);
    return font;
}

QLabel* MakeLabel(QWidget* parent, int x, int y, int width, int height)
{
    auto* label = new QLabel(parent);
    label->setGeometry(x, y, width, height);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, int x, int y, int width, int maxLength, bool secret)
{
    auto* edit = new QLineEdit(parent);
    edit->setGeometry(x, y, width, 21);
    // The limit counts characters: 20 for the name, 5 for a password.
    edit->setMaxLength(maxLength);
    if (secret) {
        edit->setEchoMode(QLineEdit::Password);
        // The fields show "#" for every character, as they always did.
        edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 35; }"));
    }
    return edit;
}

// A label keeps its design centre but grows to its text, as the platform's auto-sized labels did: the
// bundled fonts are wider than the ones the design was measured with.
void FitLabel(QLabel* label, int designLeft, int designWidth)
{
    // The label never gets narrower than its design width; text is given 4 pixels of margin. For
    // example, design left 56 and width 185 give centre 148, so a 200-pixel text yields width 204
    // starting at x 46.
    int width = std::max(designWidth, label->fontMetrics().horizontalAdvance(label->text()) + 4);
    int centre = designLeft + designWidth / 2;
    // The height grows to the font's line height when that is larger than the label.
    label->setGeometry(centre - width / 2, label->y(), width, std::max(label->height(), label->fontMetrics().height()));
}

std::string ToUtf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

}  // namespace

TFormPassword::TFormPassword(QWidget* parent) : QDialog(parent)
{
    setFixedSize(300, 246);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(128, 0, 128));
    setPalette(palette);

    Label1 = MakeLabel(this, 56, 8, 185, 20);
    Edit1 = MakeEdit(this, 56, 32, 185, kMemberNameLength, false);
    Label2 = MakeLabel(this, 56, 72, 185, 20);
    Edit2 = MakeEdit(this, 88, 96, 121, kPasswordLength, true);
    Label3 = MakeLabel(this, 48, 136, 201, 20);
    Edit3 = MakeEdit(this, 88, 160, 121, kPasswordLength, true);
    // The error line may need the whole width: its longer texts are wider than the design's 201 pixels.
    Label4 = MakeLabel(this, 0, 224, 300, 20);
    QPalette yellow = Label4->palette();
    yellow.setColor(QPalette::WindowText, QColor(255, 255, 0));
    Label4->setPalette(yellow);

    Button1 = new TNaxSuperButton(this);
    Button1->SetBounds(23, 190, 120, 30);
    Button1->setText(QStringLiteral("Ok"));
    Button2 = new TNaxSuperButton(this);
    Button2->SetBounds(158, 190, 120, 30);
    for (TNaxSuperButton* button : {Button1, Button2}) {
        button->SetColorSB(DRed);
        button->SetColorMouse(QColor(0, 255, 255));
        // With autoDefault off, Enter presses no button by itself; the event filter and
        // keyPressEvent decide what Enter does.
        button->setAutoDefault(false);
    }
    connect(Button1, &QPushButton::clicked, this, &TFormPassword::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFormPassword::Button2Click);
    for (QLineEdit* edit : {Edit1, Edit2, Edit3}) {
        // Through the filter, Return in any of the three fields runs Button1Click.
        edit->installEventFilter(this);
    }
    // Only the name field gets its text here; the labels are filled in each showEvent.
    SetCaptions();
    Label4->hide();
}

void TFormPassword::SetClub(int gameMode, const std::filesystem::path& programDir)
{
    FGameMode = gameMode;
    FProgramDir = programDir;
}

void TFormPassword::SetCaptions()
{
    Edit1->setText(Tr(Tx::Incognito));
}

void TFormPassword::PrepareForMember(int slot, const std::string& memberName8)
{
    FPlayerSlot = slot;
    // A member's name comes from the club file as Windows-1251 bytes and cannot be edited.
    Edit1->setText(FromCp1251(memberName8));
    Edit1->setEnabled(false);
    Label1->setEnabled(false);
    Edit2->clear();
    Edit2->setEnabled(true);
    Edit3->clear();
    // A member only proves the stored password, so the confirmation field is disabled.
    Edit3->setEnabled(false);
    Label3->setEnabled(false);
}

void TFormPassword::PrepareForNewPlayer()
{
    FPlayerSlot = kMemberSlots + 1;
    // The remembered player name, without trailing spaces, is offered in the name field.
    Edit1->setText(QString::fromStdString(TrimName(PlayerName)));
    PrepareForChangeName();
}

void TFormPassword::PrepareForChangeName()
{
    FPlayerSlot = kMemberSlots + 1;
    // Change name keeps whatever the name field already holds and clears only the two passwords.
    for (QWidget* w : std::initializer_list<QWidget*>{Edit1, Label1, Edit2, Edit3, Label3}) {
        w->setEnabled(true);
    }
    Edit2->clear();
    Edit3->clear();
}

void TFormPassword::showEvent(QShowEvent* event)
{
    // Reset on every show, so that a dialog closed by Cancel or Escape reports not accepted.
    FAccepted = false;
    QPalette field = Edit1->palette();
    field.setColor(QPalette::Base, QColor(FieldColor.Red, FieldColor.Green, FieldColor.Blue));
    for (QLineEdit* edit : {Edit1, Edit2, Edit3}) {
        edit->setPalette(field);
        edit->setFont(ComicBold(18));
    }
    for (QLabel* label : {Label1, Label2, Label3, Label4}) {
        label->setFont(ComicBold(18));
    }
    Button1->setFont(ComicBold(22));
    Button2->setFont(ComicBold(22));
    Label4->hide();
    setWindowTitle(Tr(Tx::Welcome));
    Label1->setText(Tr(Tx::EnterYourName));
    Label2->setText(Tr(Tx::EnterYourPassword));
    Label3->setText(Tr(Tx::OnceAgainForCheck));
    Button2->setText(Tr(Tx::Cancel));
    // Fitted after the texts and fonts are set, since the width is measured from them.
    FitLabel(Label1, 56, 185);
    FitLabel(Label2, 56, 185);
    FitLabel(Label3, 48, 201);
    QDialog::showEvent(event);
    (Edit1->isEnabled() ? Edit1 : Edit2)->setFocus();
}

void TFormPassword::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    TileBackground(painter, 0, 0, width(), height());
}

void TFormPassword::ShowError(const QString& text)
{
    // The error line keeps the dialog's font unless a text is too wide for the window.
    QFont font = ComicBold(18);
    // The font shrinks one pixel at a time, never below 9: a 340-pixel text at 18 shrinks until it
    // fits the 300-pixel line or reaches 9.
    while (font.pixelSize() > 9 && QFontMetrics(font).horizontalAdvance(text) > Label4->width()) {
        font.setPixelSize(font.pixelSize() - 1);
    }
    Label4->setFont(font);
    Label4->setText(text);
    Label4->show();
}

void TFormPassword::Button1Click()
{
    TPlayerEntry entry = AcceptPlayerEntry(FPlayerSlot, ToUtf8(Edit1->text()), ToUtf8(Edit2->text()),
                                           ToUtf8(Edit3->text()), FProgramDir, ClubFileName(FGameMode));
    // The name is remembered even when an error follows and the dialog stays open.
    if (entry.NameRemembered) {
        PlayerName = entry.RememberedName;
    }
    // Each error shows its text and returns, leaving the dialog open with the typed fields
    // unchanged.
    switch (entry.Error) {
    case TPlayerEntryError::None: break;
    case TPlayerEntryError::IncorrectName: ShowError(Tr(Tx::IncorrectName)); return;
    case TPlayerEntryError::PasswordsDiffer: ShowError(Tr(Tx::PasswordsDoNotCoincide)); return;
    case TPlayerEntryError::PasswordCharacters: ShowError(ClubText(kPasswordCharactersText)); return;
    case TPlayerEntryError::IncorrectPassword: ShowError(Tr(Tx::IncorrectPassword)); return;
    case TPlayerEntryError::ClubFileUnreadable: ShowError(ClubText(kClubFileNotReadText)); return;
    }
    // The fields are stored before accept, so the opener can read them once exec returns.
    FFields = entry.Fields;
    FAccepted = true;
    accept();
    PlayResourceSound(QStringLiteral("WavClck"), false, SoundOn);
}

void TFormPassword::Button2Click()
{
    reject();
}

bool TFormPassword::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Button1Click();
            // Returning true swallows the key, so the field does not handle it as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormPassword::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Button2Click();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter that reaches the dialog outside the fields does nothing.
        return;  // Enter acts only in the fields
    }
    QDialog::keyPressEvent(event);
}

}  // namespace zandrel
