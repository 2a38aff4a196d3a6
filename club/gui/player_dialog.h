#pragma once
// TPlayerDialog, the player dialog: a listed club member gives the password, a new player chooses a
// name and a password, and during a round the player may take another name (Change name). Created once
// at start-up and reused; the opener prepares it for one of the three uses and shows it modally.

#include <QDialog>
#include <filesystem>

#include "club/player_entry.h"

class QLabel;
class QLineEdit;

namespace zandrel {

class TNaxSuperButton;

class TPlayerDialog : public QDialog {
    Q_OBJECT

public:
    // `FormCreate`.
    explicit TPlayerDialog(QWidget* parent = nullptr);

    // The club a listed member's password is checked against: the mode (1 or 3) picks the file, which
    // lives in programDir.
    void SetClub(int gameMode, const std::filesystem::path& programDir);

    // The three uses. A listed member k (1..5): the name is characters 1-20 of the member line (8-bit
    // text), shown and disabled with its label, the confirmation disabled with its label.
    void PrepareForMember(int slot, const std::string& memberName8);
    // A new player: the name field gets `PlayerName` without its trailing spaces, all fields enabled.
    void PrepareForNewPlayer();
    // Change name during a round: the name field keeps its text; all fields enabled; slot 6.
    void PrepareForChangeName();

    // After the dialog: whether it was accepted, and the player fields it produced.
    bool Accepted() const { return FAccepted; }
    const TPlayerFields& Fields() const { return FFields; }
    int PlayerSlot() const { return FPlayerSlot; }

    // `SetCaptions`' part: the name field's "Incognito" in the current language.
    void SetCaptions();

    // The accept procedure (`OkButton` and Enter in any field) and `CancelButton` (and Escape).
    void OnOkClicked();
    void OnCancelClicked();

    QLabel* NameLabel = nullptr;
    QLabel* PasswordLabel = nullptr;
    QLabel* PasswordAgainLabel = nullptr;
    QLabel* WarningLabel = nullptr;
    QLineEdit* NameEdit = nullptr;
    QLineEdit* PasswordEdit = nullptr;
    QLineEdit* PasswordAgainEdit = nullptr;
    TNaxSuperButton* OkButton = nullptr;
    TNaxSuperButton* CancelButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;    // `FormShow`
    void paintEvent(QPaintEvent* event) override;  // `FormPaint`
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowError(const QString& text);

    int FGameMode = 1;
    std::filesystem::path FProgramDir;
    int FPlayerSlot = 6;
    bool FAccepted = false;
    TPlayerFields FFields;
};

}  // namespace zandrel
