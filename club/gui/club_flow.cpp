/*
 * Runs the club's modal steps for the main window. Each opener writes the mode or slot into the
 * game state or the window, prepares the window, plays the click and blocks in exec; only an
 * accepted dialog's fields are copied into the game state. StoreRoundAndShowEndGame stores the
 * round for modes 1 and 3 only, reports a failed write through the callback, and opens the
 * end-of-game window with the stored place and total once the series is finished.
 */
#include "club/gui/club_flow.h"

#include "club/gui/club_texts.h"
#include "club/gui/club_windows.h"
#include "club/gui/player_dialog.h"
#include "club/round_club.h"
#include "game/game_view.h"
#include "ui/gui/sound.h"

namespace zandrel {

// All three windows are built here at once, parented to the main window.
TClubWindows::TClubWindows(QWidget* mainWindow)
    : PlayerDialog(std::make_unique<TPlayerDialog>(mainWindow)),
      TopTenWindow(std::make_unique<TTopTenWindow>(mainWindow)),
      EndGameWindow(std::make_unique<TEndGameWindow>(mainWindow))
{}

// Defined here, not in the header, because the unique_ptr members need the three window types
// complete, and they are only included in this file.
TClubWindows::~TClubWindows() = default;

bool OpenPlayerDialog(TPlayerDialog& dialog, TGameState& game, int mode, int slot, const std::string& memberName8,
                      const std::filesystem::path& programDir)
{
    game.GameMode = mode;
    game.PlayerSlot = slot;
    dialog.SetClub(mode, programDir);
    // Slots 1..5 are members whose name is fixed; any other slot, such as 6, takes the new-player
    // path.
    if (slot >= 1 && slot <= kMemberSlots) {
        dialog.PrepareForMember(slot, memberName8);
    } else {
        dialog.PrepareForNewPlayer();
    }
    PlayResourceSound(QStringLiteral("WavClck"), false, SoundOn);
    // exec's return value is ignored; only the dialog's own Accepted flag decides.
    dialog.exec();
    if (!dialog.Accepted()) {
        return false;
    }
    ApplyPlayerFields(game, dialog.Fields());
    return true;
}

bool OpenChangeNameDialog(TPlayerDialog& dialog, TGameState& game, TGameView& painter,
                          const std::filesystem::path& programDir)
{
    // The slot is set before the dialog runs, so it stays 6 even when the dialog is cancelled.
    game.PlayerSlot = kNewPlayerSlot;
    dialog.SetClub(game.GameMode, programDir);
    dialog.PrepareForChangeName();
    PlayResourceSound(QStringLiteral("WavClck"), false, SoundOn);
    dialog.exec();
    if (!dialog.Accepted()) {
        return false;
    }
    ApplyPlayerFields(game, dialog.Fields());
    // The panels are drawn again only on acceptance, so that the new name shows.
    painter.DrawInfoPanels(game);
    return true;
}

void OpenTopTen(TTopTenWindow& window, int topTenMode, const std::filesystem::path& programDir)
{
    window.SetTopTen(topTenMode, programDir);
    window.exec();
}

void StoreRoundAndShowEndGame(TEndGameWindow& endGame, const TGameState& game, const std::filesystem::path& programDir,
                              const TClubState& club, const std::function<void(const QString&)>& showError)
{
    // Any other mode, such as 2, leaves the club files untouched and shows nothing.
    if (game.GameMode != 1 && game.GameMode != 3) {
        return;
    }
    TStoreOutcome out = StoreRoundResult(game, programDir, club);
    // showError may be an empty function, so it is tested before being called.
    if (!out.Write.Ok && showError) {
        // The old file is whole (the rewrite is atomic); the player learns the round was not saved.
        showError(ClubText(kClubFileNotSavedText));
    }
    // Rounds before the series ends are stored silently.
    if (SeriesFinished(game)) {
        endGame.SetResult(out.LastPlace, out.LastTotal);
        endGame.exec();
    }
}

}  // namespace zandrel
