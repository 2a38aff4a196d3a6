/*
 * A modal window that collects a player's name, password and password confirmation and hands them
 * to AcceptPlayerEntry when Ok or Enter is pressed. The opener calls SetClub and then one of the
 * three Prepare methods, and then shows the dialog. Those calls set FPlayerSlot and which fields
 * are enabled. showEvent resets FAccepted and the fonts, texts and focus on every show.
 * OnOkClicked either shows an error in the yellow warning line and keeps the dialog open, or
 * stores the produced fields and accepts. The opener then reads Accepted, Fields and PlayerSlot.
 */
#include "club/gui/player_dialog.h"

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
#include "ui/gui/window_font.h"
#include "ui/program_state.h"

namespace zandrel {

namespace {

// Heights are character cells, as in every other window.
QFont ComicBold(int height)
{
    // Every label, field and button in the dialog takes its font from here, bold, at the
    // character-cell height given.
    return WindowFont(QStringLiteral("Comic Sans MS"), height, true);
}

// The text is centred horizontally, so when FitLabel widens a label about its centre the text
// stays where the design put it.
QLabel* MakeLabel(QWidget* parent, int x, int y, int width, int height)
{
    auto* label = new QLabel(parent);
    label->setGeometry(x, y, width, height);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

// The height is fixed at 21 and only the width varies. maxLength limits how many characters can be
// typed, so the name and password cannot grow past the club fields' lengths.
QLineEdit* MakeEdit(QWidget* parent, int x, int y, int width, int maxLength, bool secret)
{
    auto* edit = new QLineEdit(parent);
    edit->setGeometry(x, y, width, 21);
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
    // The width is the larger of the design width and the text's pixel width plus a 4-pixel
    // margin, and the centre stays fixed. Example: design left 56 and width 185 with a text 200
    // pixels wide give width 204 and centre 148, so the label runs from 46. The height grows to
    // the font's line height when that is taller.
    int width = std::max(designWidth, label->fontMetrics().horizontalAdvance(label->text()) + 4);
    int centre = designLeft + designWidth / 2;
    label->setGeometry(centre - width / 2, label->y(), width, std::max(label->height(), label->fontMetrics().height()));
}

// The entry logic works on UTF-8 std::string, so the typed QString texts pass through here.
std::string ToUtf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

}  // namespace

TPlayerDialog::TPlayerDialog(QWidget* parent) : QDialog(parent)
{
    // The size is fixed because every label and field is placed at absolute design coordinates.
    // FitLabel in showEvent and ShowError is given those same left and width values, so moving a
    // label means changing both places.
    setFixedSize(300, 246);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(128, 0, 128));
    setPalette(palette);

    NameLabel = MakeLabel(this, 56, 8, 185, 20);
    NameEdit = MakeEdit(this, 56, 32, 185, kMemberNameLength, false);
    PasswordLabel = MakeLabel(this, 56, 72, 185, 20);
    // The password fields are narrower but share the centre of the name field: 88 + 121/2 = 148
    // and 56 + 185/2 = 148.
    PasswordEdit = MakeEdit(this, 88, 96, 121, kPasswordLength, true);
    PasswordAgainLabel = MakeLabel(this, 48, 136, 201, 20);
    PasswordAgainEdit = MakeEdit(this, 88, 160, 121, kPasswordLength, true);
    // The warning line stays hidden until ShowError puts a message in it.
    WarningLabel = MakeLabel(this, 48, 224, 201, 13);
    QPalette yellow = WarningLabel->palette();
    yellow.setColor(QPalette::WindowText, QColor(255, 255, 0));
    WarningLabel->setPalette(yellow);

    OkButton = new TNaxSuperButton(this);
    OkButton->SetBounds(23, 190, 120, 30);
    OkButton->setText(QStringLiteral("Ok"));
    CancelButton = new TNaxSuperButton(this);
    CancelButton->SetBounds(158, 190, 120, 30);
    for (TNaxSuperButton* button : {OkButton, CancelButton}) {
        button->SetColorSB(DRed);
        button->SetColorMouse(QColor(0, 255, 255));
        // Without auto-default, Enter does not press either button through the dialog's
        // default-button handling. Enter is handled only by eventFilter in the three fields.
        button->setAutoDefault(false);
    }
    connect(OkButton, &QPushButton::clicked, this, &TPlayerDialog::OnOkClicked);
    connect(CancelButton, &QPushButton::clicked, this, &TPlayerDialog::OnCancelClicked);
    for (QLineEdit* edit : {NameEdit, PasswordEdit, PasswordAgainEdit}) {
        // Each field passes its key presses through eventFilter first, so Return or Enter in any
        // of them runs the accept procedure.
        edit->installEventFilter(this);
    }
    // The name field starts with the translated "Incognito". A later Prepare call overwrites it.
    SetCaptions();
    WarningLabel->hide();
}

void TPlayerDialog::SetClub(int gameMode, const std::filesystem::path& programDir)
{
    FGameMode = gameMode;
    FProgramDir = programDir;
}

void TPlayerDialog::SetCaptions()
{
    NameEdit->setText(Tr(Tx::Incognito));
}

void TPlayerDialog::PrepareForMember(int slot, const std::string& memberName8)
{
    FPlayerSlot = slot;
    // The member's name arrives as Windows-1251 bytes from the club file and is converted for
    // display. It is shown but disabled, because a member cannot rename here. The confirmation is
    // disabled because AcceptPlayerEntry compares it only outside the member slots.
    NameEdit->setText(FromCp1251(memberName8));
    NameEdit->setEnabled(false);
    NameLabel->setEnabled(false);
    PasswordEdit->clear();
    PasswordEdit->setEnabled(true);
    PasswordAgainEdit->clear();
    PasswordAgainEdit->setEnabled(false);
    PasswordAgainLabel->setEnabled(false);
}

void TPlayerDialog::PrepareForNewPlayer()
{
    // One past the last member slot is the value AcceptPlayerEntry treats as a new player.
    FPlayerSlot = kMemberSlots + 1;
    // The name text must be set before the call below, because PrepareForChangeName leaves the
    // name field's text as it finds it.
    NameEdit->setText(FromCp1251(TrimName(PlayerName)));
    PrepareForChangeName();
}

void TPlayerDialog::PrepareForChangeName()
{
    // The same new-player slot is used, so the typed password is checked against its confirmation
    // and not against a club line.
    FPlayerSlot = kMemberSlots + 1;
    for (QWidget* w :
         std::initializer_list<QWidget*>{NameEdit, NameLabel, PasswordEdit, PasswordAgainEdit, PasswordAgainLabel}) {
        w->setEnabled(true);
    }
    PasswordEdit->clear();
    PasswordAgainEdit->clear();
}

void TPlayerDialog::showEvent(QShowEvent* event)
{
    // Cleared on every show, so reopening the dialog and cancelling does not report an earlier
    // acceptance.
    FAccepted = false;
    QPalette field = NameEdit->palette();
    // The field colour is read from FieldColor at each show, so a change to it takes effect the
    // next time the dialog opens.
    field.setColor(QPalette::Base, QColor(FieldColor.Red, FieldColor.Green, FieldColor.Blue));
    for (QLineEdit* edit : {NameEdit, PasswordEdit, PasswordAgainEdit}) {
        edit->setPalette(field);
        edit->setFont(ComicBold(18));
    }
    for (QLabel* label : {NameLabel, PasswordLabel, PasswordAgainLabel, WarningLabel}) {
        label->setFont(ComicBold(18));
    }
    OkButton->setFont(ComicBold(22));
    CancelButton->setFont(ComicBold(22));
    WarningLabel->hide();
    // The texts are set here in the current language. The FitLabel calls must follow both setFont
    // and setText, because they measure the text with the label's current font.
    setWindowTitle(Tr(Tx::Welcome));
    NameLabel->setText(Tr(Tx::EnterYourName));
    PasswordLabel->setText(Tr(Tx::EnterYourPassword));
    PasswordAgainLabel->setText(Tr(Tx::OnceAgainForCheck));
    CancelButton->setText(Tr(Tx::Cancel));
    FitLabel(NameLabel, 56, 185);
    FitLabel(PasswordLabel, 56, 185);
    FitLabel(PasswordAgainLabel, 48, 201);
    QDialog::showEvent(event);
    (NameEdit->isEnabled() ? NameEdit : PasswordEdit)->setFocus();
}

void TPlayerDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The tiled background covers the whole client area on every paint. The palette colour set in
    // the constructor only shows through where nothing is drawn.
    TileBackground(painter, 0, 0, width(), height());
}

void TPlayerDialog::ShowError(const QString& text)
{
    // The error line keeps the dialog's font unless a text is too wide for the window; it grows about its
    // place like the other labels.
    int height = 18;
    // The font shrinks one step at a time from 18 down to at least 9 until the text plus margin
    // fits the window width. Example: a text 320 pixels wide at 18 and 290 at 16 stops at 16,
    // because 294 is not over 300. At 9 the loop stops even if the text is still too wide.
    while (height > 9 && QFontMetrics(ComicBold(height)).horizontalAdvance(text) + 4 > width())
        --height;
    WarningLabel->setFont(ComicBold(height));
    WarningLabel->setText(text);
    // The design geometry is restored first, because FitLabel keeps the larger of the current and
    // font heights. Without the reset, one tall message would leave the line taller for every
    // later one.
    WarningLabel->setGeometry(48, 224, 201, 13);
    FitLabel(WarningLabel, 48, 201);
    WarningLabel->show();
}

void TPlayerDialog::OnOkClicked()
{
    // FPlayerSlot decides whether the typed password is checked against the club file or against
    // the confirmation. The club file name comes from the mode given to SetClub.
    TPlayerEntry entry = AcceptPlayerEntry(FPlayerSlot, ToUtf8(NameEdit->text()), ToUtf8(PasswordEdit->text()),
                                           ToUtf8(PasswordAgainEdit->text()), FProgramDir, ClubFileName(FGameMode));
    // The name is remembered even when a password check then fails, because AcceptPlayerEntry sets
    // it before any password test.
    if (entry.NameRemembered) {
        PlayerName = entry.RememberedName;
    }
    // Each error leaves the dialog open with the typed texts intact, so the player can correct
    // them and press Ok again.
    switch (entry.Error) {
    case TPlayerEntryError::None: break;
    case TPlayerEntryError::IncorrectName: ShowError(Tr(Tx::IncorrectName)); return;
    case TPlayerEntryError::PasswordsDiffer: ShowError(Tr(Tx::PasswordsDoNotCoincide)); return;
    case TPlayerEntryError::PasswordCharacters: ShowError(ClubText(kPasswordCharactersText)); return;
    case TPlayerEntryError::IncorrectPassword: ShowError(Tr(Tx::IncorrectPassword)); return;
    case TPlayerEntryError::ClubFileUnreadable: ShowError(ClubText(kClubFileNotReadText)); return;
    }
    // The opener reads Fields and Accepted once the modal dialog has closed, so both are set
    // before accept ends it.
    FFields = entry.Fields;
    FAccepted = true;
    accept();
    PlayResourceSound(QStringLiteral("WavClck"), false, SoundOn);
}

void TPlayerDialog::OnCancelClicked()
{
    reject();
}

// This filter is installed only on the three fields. Return or Enter is consumed, so the field
// does not process it further. Every other event takes the normal path.
bool TPlayerDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            OnOkClicked();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TPlayerDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape rejects, just like the Cancel button.
    if (event->key() == Qt::Key_Escape) {
        OnCancelClicked();
        return;
    }
    // Return or Enter pressed while a button has focus is swallowed, so it neither presses that
    // button nor accepts the dialog past the checks in OnOkClicked.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        return;  // Enter acts only in the fields
    }
    QDialog::keyPressEvent(event);
}

}  // namespace zandrel
