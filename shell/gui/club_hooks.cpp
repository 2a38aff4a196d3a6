#include "shell/gui/club_hooks.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "club/club_file.h"
#include "club/gui/club_windows.h"
#include "shell/gui/form1.h"
#include "shell/gui/texts_qt.h"
#include "shell/program_state.h"

// The start-up check, the member steps and the top ten use the club's files and windows directly. The
// player dialog and the change of name join with the round's start and end; until then the dialog
// accepts nobody (so only mode 2 starts from the menu) and the change of name opens nothing.

namespace zandrel {

namespace {

bool VerifyOne(QWidget* parent, std::string_view fileName)
{
    TClubState& state = ProgramClubState();
    const TClubCheck check = VerifyClubFile(std::filesystem::path(ProgramDir), fileName, state);
    const QString quoted = QStringLiteral(" \"") + QString::fromUtf8(fileName.data(), int(fileName.size())) +
                           QStringLiteral("\"!");
    const QString title = parent ? parent->windowTitle() : QString();
    switch (check.Result) {
    case TClubCheckResult::Missing:
        QMessageBox::critical(parent, title, Tr(Tx::CannotFindFile) + quoted);
        return false;
    case TClubCheckResult::Incorrect:
        QMessageBox::critical(parent, title, Tr(Tx::IncorrectFile) + quoted);
        return false;
    case TClubCheckResult::Ok:
        break;
    }
    if (check.ShowAttributeMessage) {
        QMessageBox::critical(parent, title, Tr(Tx::IncorrectAttributes));
    }
    return true;
}

}  // namespace

bool VerifyClubFilesAtStart(QWidget* parent)
{
    return VerifyOne(parent, kClubFileMode3) && VerifyOne(parent, kClubFileMode1);
}

bool RunPlayerDialog(TForm1&, int, int, const std::string&)
{
    return false;
}

void ShowTopTenWindow(TForm1& form, int mode)
{
    // Made once and kept for the whole run, like the program's other lasting windows.
    static QPointer<TFormTopTen> window;
    if (window.isNull() || window->parent() != &form)
        window = new TFormTopTen(&form);
    window->SetTopTen(mode, std::filesystem::path(ProgramDir));
    window->exec();
}

void ChangeNameDuringRound(TForm1&) {}

void ResetPlayerDialogName() {}

void TakeOutPlayingMember(TForm1& form)
{
    TGameState& game = form.Game();
    const std::string_view file = ClubFileName(game.GameMode);
    const auto member = ReadMemberLine(std::filesystem::path(ProgramDir), file, game.PlayerSlot);
    if (!member)
        return;
    game.MemberName = member->Name;
    game.MemberPassword = member->PasswordDigits;
    game.RoundNo = member->RoundNo;
    game.TotalScore = member->TotalScore;
    TakeOutMember(std::filesystem::path(ProgramDir), file, game.PlayerSlot, ProgramClubState());
}

}  // namespace zandrel
