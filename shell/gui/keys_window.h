#pragma once
// TKeysWindow ("Keys…" in the Options menu): each player's Left, Right and Drop and the pause, chosen by
// clicking a key's field and pressing the key. A key that already plays another action, or that belongs
// to a menu item, is refused with a line saying why; "Defaults" brings back the game's own keys. The
// window edits a copy: the caller takes Keys() when it was accepted.

#include <QDialog>
#include <QString>
#include <array>
#include <optional>

#include "game/key_map.h"

class QLabel;
class QPushButton;

namespace zandrel {

class TNaxSuperButton;

class TKeysWindow : public QDialog {
    Q_OBJECT

public:
    explicit TKeysWindow(QWidget* parent = nullptr);

    void SetKeys(const TKeyMap& keys);
    const TKeyMap& Keys() const { return FKeys; }

    // Waits for the key of `action`, as a click on its field does.
    void Capture(TKeyAction action);
    std::optional<TKeyAction> Capturing() const { return FCapturing; }

    // A place as the window shows it ("Z", "←", "Space").
    static QString KeyText(const std::string& place);
    // An action as the refusal names it ("Player 2 - Left", "Pause").
    static QString ActionText(TKeyAction action);

    // --- Controls.
    QLabel* Player1Label = nullptr;
    QLabel* Player2Label = nullptr;
    QLabel* LeftLabel = nullptr;
    QLabel* RightLabel = nullptr;
    QLabel* DropLabel = nullptr;
    QLabel* PauseLabel = nullptr;
    QLabel* WarningLabel = nullptr;  // why a key was refused
    std::array<QPushButton*, kKeyActions> KeyFields{};
    TNaxSuperButton* DefaultsButton = nullptr;
    TNaxSuperButton* OkButton = nullptr;
    TNaxSuperButton* CancelButton = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnKeyPressed(const QKeyEvent& event);
    void OnDefaultsClicked();
    void ShowWarning(const QString& text);
    void Refresh();

    TKeyMap FKeys = DefaultKeyMap();
    std::optional<TKeyAction> FCapturing;
};

}  // namespace zandrel
