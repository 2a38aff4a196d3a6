/*
 * A modal dialog for choosing the key of each player move and of pause. Clicking a field puts it
 * in capture, and while a capture is on an application-wide event filter sends this dialog's key
 * presses to OnKeyPressed, which cancels on Escape, warns about unusable, menu or already-used
 * keys, and otherwise stores the key in FKeys. Refresh redraws every field from FKeys and the
 * capture; texts are set again on each showing, so the current language appears.
 */
#include "shell/gui/keys_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "game/gui/game_keys.h"
#include "ui/gui/drawing.h"
#include "ui/gui/sound.h"
#include "ui/gui/super_button.h"
#include "ui/gui/texts_qt.h"
#include "ui/gui/window_font.h"
#include "ui/program_state.h"

namespace zandrel {

namespace {

// Pixel layout of the fixed-size window: rows 38 apart from y 42, two field columns at x 112 and
// 220.
constexpr int kWidth = 330;
constexpr int kHeight = 270;
constexpr int kRowTop = 42;
constexpr int kRowStep = 38;
constexpr int kFieldLeft[2] = {112, 220};
constexpr int kFieldWidth = 98;
constexpr int kFieldHeight = 30;
const QColor kYellow(255, 255, 0);

// The function keys of the other menu items: a game key there would never reach the game.
constexpr const char* kMenuKeys[] = {"F1", "F2", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};

QFont ComicBold(int height)
{
    return WindowFont(QStringLiteral("Comic Sans MS"), height, true);
}

QLabel* MakeLabel(QWidget* parent, const QRect& geometry, Qt::Alignment alignment)
{
    auto* label = new QLabel(parent);
    label->setGeometry(geometry);
    label->setAlignment(alignment | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kYellow);
    label->setPalette(palette);
    return label;
}

// FieldColor is the program-wide field colour.
QString FieldStyle(bool waiting)
{
    // The input fields' colour of every dialog; yellow while the field waits for its key.
    const QColor back = waiting ? kYellow : QColor(FieldColor.Red, FieldColor.Green, FieldColor.Blue);
    return QStringLiteral("QPushButton { background: %1; color: black; border: 2px inset gray; }").arg(back.name());
}

}  // namespace

TKeysWindow::TKeysWindow(QWidget* parent) : QDialog(parent)
{
    setFixedSize(kWidth, kHeight);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(128, 0, 128));
    setPalette(palette);

    // Each player label is 6 pixels wider than its field on either side, centred above its column.
    Player1Label = MakeLabel(this, QRect(kFieldLeft[0] - 6, 8, kFieldWidth + 12, 26), Qt::AlignHCenter);
    Player2Label = MakeLabel(this, QRect(kFieldLeft[1] - 6, 8, kFieldWidth + 12, 26), Qt::AlignHCenter);
    QLabel** rowLabels[] = {&LeftLabel, &RightLabel, &DropLabel, &PauseLabel};
    for (int row = 0; row < 4; ++row)
        *rowLabels[row] = MakeLabel(this, QRect(4, kRowTop + row * kRowStep, 102, kFieldHeight), Qt::AlignRight);
    for (TKeyAction action : kAllKeyActions) {
        const int i = static_cast<int>(action);
        // Actions 0-2 fill column 0 and 3-5 column 1, by row i % 3; Pause always sits in row 3 of
        // column 0. Index 4, for example, gives row 1, column 1.
        const int row = action == TKeyAction::Pause ? 3 : i % 3;
        const int column = i >= 3 && action != TKeyAction::Pause ? 1 : 0;
        auto* field = new QPushButton(this);
        field->setGeometry(kFieldLeft[column], kRowTop + row * kRowStep, kFieldWidth, kFieldHeight);
        field->setAutoDefault(false);
        connect(field, &QPushButton::clicked, this, [this, action] { Capture(action); });
        KeyFields[i] = field;
    }
    // Below the pause row: y = 42 + 4 * 38 - 4 = 190.
    WarningLabel = MakeLabel(this, QRect(4, kRowTop + 4 * kRowStep - 4, kWidth - 8, 24), Qt::AlignHCenter);

    DefaultsButton = new TNaxSuperButton(this);
    DefaultsButton->SetBounds(8, 228, 128, 30);
    OkButton = new TNaxSuperButton(this);
    OkButton->SetBounds(144, 228, 86, 30);
    OkButton->setText(QStringLiteral("Ok"));
    CancelButton = new TNaxSuperButton(this);
    CancelButton->SetBounds(236, 228, 86, 30);
    for (TNaxSuperButton* button : {DefaultsButton, OkButton, CancelButton}) {
        button->SetColorSB(DRed);
        button->SetColorMouse(QColor(0, 255, 255));
        button->setAutoDefault(false);
    }
    connect(DefaultsButton, &QPushButton::clicked, this, &TKeysWindow::OnDefaultsClicked);
    connect(OkButton, &QPushButton::clicked, this, [this] {
        PlayResourceSound(QStringLiteral("WavClck"), false, SoundOn);
        accept();
    });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Every key of the window passes here first while a field waits, so Tab, Space or a function key is
    // taken as the choice rather than moving the focus, pressing a button or opening a menu.
    qApp->installEventFilter(this);
    Refresh();
}

void TKeysWindow::SetKeys(const TKeyMap& keys)
{
    FKeys = keys;
    // Any capture under way is dropped along with its warning.
    FCapturing.reset();
    WarningLabel->clear();
    Refresh();
}

void TKeysWindow::Capture(TKeyAction action)
{
    FCapturing = action;
    WarningLabel->clear();
    Refresh();
}

QString TKeysWindow::KeyText(const std::string& place)
{
    // Space gets the translated name; a known place its label; anything else its raw name.
    if (place == "Space")
        return Tr(Tx::KeySpace);
    const TKeyPlace* p = FindKeyPlace(place);
    return p != nullptr ? QString::fromUtf8(p->Label) : QString::fromStdString(place);
}

QString TKeysWindow::ActionText(TKeyAction action)
{
    const Tx moves[] = {Tx::KeyLeft, Tx::KeyRight, Tx::KeyDrop};
    const int i = static_cast<int>(action);
    if (action == TKeyAction::Pause)
        return Tr(Tx::Pause);
    // Index 4, for example, reads Player 2 followed by the right-move text.
    return Tr(i < 3 ? Tx::Player1 : Tx::Player2) + QStringLiteral(" - ") + Tr(moves[i % 3]);
}

void TKeysWindow::Refresh()
{
    for (TKeyAction action : kAllKeyActions) {
        QPushButton* field = KeyFields[static_cast<int>(action)];
        const bool waiting = FCapturing == action;
        field->setText(waiting ? Tr(Tx::PressAKey) : KeyText(FKeys.Of(action)));
        field->setStyleSheet(FieldStyle(waiting));
        // A long text ("Press a key...", "Right Shift") shrinks to its field.
        int height = 18;
        // Steps down from 18 to no less than 9 until the text plus an 8-pixel margin fits the
        // field.
        while (height > 9 && QFontMetrics(ComicBold(height)).horizontalAdvance(field->text()) + 8 > kFieldWidth)
            --height;
        field->setFont(ComicBold(height));
    }
}

void TKeysWindow::ShowWarning(const QString& text)
{
    int height = 16;
    // Same search from 16, with a 4-pixel margin against the label's width.
    while (height > 9 && QFontMetrics(ComicBold(height)).horizontalAdvance(text) + 4 > WarningLabel->width())
        --height;
    WarningLabel->setFont(ComicBold(height));
    WarningLabel->setText(text);
}

void TKeysWindow::OnKeyPressed(const QKeyEvent& event)
{
    // Called only while a capture is on, so the optional holds a value.
    const TKeyAction action = *FCapturing;
    // Escape ends the capture and keeps the old key.
    if (event.key() == Qt::Key_Escape) {
        FCapturing.reset();
        Refresh();
        return;
    }
    const TKeyPlace* place = KeyPlaceOfEvent(event);
    if (place == nullptr) {
        ShowWarning(Tr(Tx::KeyNotUsable));
        return;
    }
    for (const char* menuKey : kMenuKeys) {
        if (std::string_view(place->Name) == menuKey) {
            ShowWarning(Tr(Tx::KeyTakenByMenu));
            return;
        }
    }
    const std::optional<TKeyAction> other = ActionOfPlace(FKeys, place->Name);
    // Pressing the key the action already has is accepted.
    if (other && *other != action) {
        ShowWarning(Tr(Tx::KeyTaken) + QLatin1Char(' ') + ActionText(*other));
        return;
    }
    FKeys.Of(action) = place->Name;
    FCapturing.reset();
    WarningLabel->clear();
    Refresh();
    PlayResourceSound(QStringLiteral("WavClck"), false, SoundOn);
}

void TKeysWindow::OnDefaultsClicked()
{
    PlayResourceSound(QStringLiteral("WavClck"), false, SoundOn);
    SetKeys(DefaultKeyMap());
}

bool TKeysWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Only key presses and shortcut overrides for this dialog or its children are taken; accepting
    // the override keeps application shortcuts from firing, and repeats are swallowed without
    // effect.
    if (FCapturing && (type == QEvent::KeyPress || type == QEvent::ShortcutOverride)) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget != nullptr && (widget == this || isAncestorOf(widget))) {
            auto* key = static_cast<QKeyEvent*>(event);
            key->accept();
            if (type == QEvent::KeyPress && !key->isAutoRepeat())
                OnKeyPressed(*key);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TKeysWindow::keyPressEvent(QKeyEvent* event)
{
    // Return would press no button of its own here (none is a default); Escape closes as Cancel does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

void TKeysWindow::showEvent(QShowEvent* event)
{
    // Set on every showing so a language changed since the last one is used; the Defaults button
    // gets 16 instead of 20 when Language is 1.
    setWindowTitle(Tr(Tx::KeysTitle));
    Player1Label->setText(Tr(Tx::Player1));
    Player2Label->setText(Tr(Tx::Player2));
    LeftLabel->setText(Tr(Tx::KeyLeft));
    RightLabel->setText(Tr(Tx::KeyRight));
    DropLabel->setText(Tr(Tx::KeyDrop));
    PauseLabel->setText(Tr(Tx::Pause));
    for (QLabel* label : {Player1Label, Player2Label, LeftLabel, RightLabel, DropLabel, PauseLabel})
        label->setFont(ComicBold(18));
    DefaultsButton->setText(Tr(Tx::KeyDefaults));
    CancelButton->setText(Tr(Tx::Cancel));
    for (TNaxSuperButton* button : {DefaultsButton, OkButton, CancelButton})
        button->setFont(ComicBold(button == DefaultsButton && Language == 1 ? 16 : 20));
    Refresh();
    QDialog::showEvent(event);
    // After the base show, so the focus lands on Ok rather than on a key field.
    OkButton->setFocus();
}

void TKeysWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    TileBackground(painter, 0, 0, width(), height());
}

}  // namespace zandrel
