#include "shell/gui/club_hooks.h"

#include <QMessageBox>
#include <QWidget>

#include "club/club_file.h"
#include "shell/gui/form1.h"
#include "shell/gui/texts_qt.h"
#include "shell/program_state.h"

// The start-up check and the member steps use the club files directly. The player dialog, the top-ten
// window and the change of name belong to the club's windows; until they join, the dialog accepts
// nobody (so only mode 2 starts from the menu) and the other two open nothing.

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

void ShowTopTenWindow(TForm1&, int) {}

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
