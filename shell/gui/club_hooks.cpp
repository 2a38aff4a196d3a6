/*
 * Joins the main window to the local club code, each call passing ProgramDir as a path and, where
 * a call needs it, the program-wide club state. Windows are reached through the form's club
 * windows; the top-ten and end-of-game windows are released after each use.
 */
#include "shell/gui/club_hooks.h"

#include <QMessageBox>
#include <QWidget>

#include "club/club_file.h"
#include "club/gui/club_flow.h"
#include "club/gui/club_texts.h"
#include "club/gui/club_windows.h"
#include "club/gui/player_dialog.h"
#include "club/round_club.h"
#include "game/gui/game_screen.h"
#include "shell/gui/main_window.h"
#include "ui/gui/texts_qt.h"
#include "ui/program_state.h"

namespace zandrel {

namespace {

// Returns false after a critical message for a missing or incorrect file; a wrong-attributes
// message is shown but the file still passes.
bool VerifyOne(QWidget* parent, std::string_view fileName)
{
    TClubState& state = ProgramClubState();
    const TClubCheck check = VerifyClubFile(std::filesystem::path(ProgramDir), fileName, state);
    const QString quoted =
        QStringLiteral(" \"") + QString::fromUtf8(fileName.data(), int(fileName.size())) + QStringLiteral("\"!");
    const QString title = parent ? parent->windowTitle() : QString();
    switch (check.Result) {
    case TClubCheckResult::Missing: QMessageBox::critical(parent, title, Tr(Tx::CannotFindFile) + quoted); return false;
    case TClubCheckResult::Incorrect:
        QMessageBox::critical(parent, title, Tr(Tx::IncorrectFile) + quoted);
        return false;
    case TClubCheckResult::Ok: break;
    }
    if (check.ShowAttributeMessage) {
        QMessageBox::critical(parent, title, Tr(Tx::IncorrectAttributes));
    }
    return true;
}

}  // namespace

bool VerifyClubFilesAtStart(QWidget* parent)
{
    // The second file is checked only when the first passes, so at most one missing-or-incorrect
    // message appears.
    return VerifyOne(parent, kClubFileMode3) && VerifyOne(parent, kClubFileMode1);
}

bool RunPlayerDialog(TMainWindow& form, int mode, int slot, const std::string& memberName8)
{
    return OpenPlayerDialog(*form.ClubWindows().PlayerDialog, form.Game(), mode, slot, memberName8,
                            std::filesystem::path(ProgramDir));
}

void ShowTopTenWindow(TMainWindow& form, int mode)
{
    TClubWindows& windows = form.ClubWindows();
    OpenTopTen(*windows.TopTenWindow, mode, std::filesystem::path(ProgramDir));
    // Its table and animations (~4 MB) would stay for the rest of the run; the next opening builds it again.
    windows.TopTenWindow.reset();
}

bool ChangeNameDuringRound(TMainWindow& form)
{
    // Without a game screen there is no painter to hand over, so no dialog opens.
    if (form.GameScreen() == nullptr)
        return false;
    return OpenChangeNameDialog(*form.ClubWindows().PlayerDialog, form.Game(), form.GameScreen()->Painter(),
                                std::filesystem::path(ProgramDir));
}

void ResetPlayerDialogName(TMainWindow& form)
{
    form.ClubWindows().PlayerDialog->SetCaptions();
}

bool TakeOutPlayingMember(TMainWindow& form)
{
    const TMemberLoad taken = LoadMemberForRound(form.Game(), std::filesystem::path(ProgramDir), ProgramClubState());
    // An unreadable file stops the round; a file read but not rewritten is only reported.
    // ShowError may be empty and is then skipped.
    if (!taken.Read) {
        if (form.ShowError)
            form.ShowError(ClubText(kClubFileNotReadText));
        return false;
    }
    if (!taken.Ok && form.ShowError)
        form.ShowError(ClubText(kClubFileNotSavedText));
    return true;
}

void StoreRoundResultAndShowEndGame(TMainWindow& form)
{
    TClubWindows& windows = form.ClubWindows();
    StoreRoundAndShowEndGame(*windows.EndGameWindow, form.Game(), std::filesystem::path(ProgramDir), ProgramClubState(),
                             form.ShowError);
    // Shown once in ten rounds: built again when next needed.
    windows.EndGameWindow.reset();
}

}  // namespace zandrel
