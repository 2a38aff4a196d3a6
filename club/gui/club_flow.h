#pragma once
// The club's steps as the main window runs them: the player dialog before a round, Change name during
// one, the top ten, and the end of a round of mode 1 or 3 (the member line stored, the end-of-game
// window after the tenth round). Each takes what it needs; the main window's hooks call them.

#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "club/club_file.h"
#include "game/game_state.h"

class QWidget;

namespace zandrel {

class TPlayerDialog;
class TTopTenWindow;
class TEndGameWindow;
class TGameView;

// The three club windows the main window opens, each built when first needed.
struct TClubWindows {
    explicit TClubWindows(QWidget* mainWindow);
    ~TClubWindows();
    std::unique_ptr<TPlayerDialog> PlayerDialog;
    std::unique_ptr<TTopTenWindow> TopTenWindow;
    std::unique_ptr<TEndGameWindow> EndGameWindow;
};

// The menu's member and New Player buttons: `GameMode` and `PlayerSlot` into the game state, the dialog
// prepared (a member by slot 1..5 with characters 1-20 of the member line; slot 6 a new player), the
// click, the modal dialog. Accepted: the player's name and password digits are in the game state.
bool OpenPlayerDialog(TPlayerDialog& dialog, TGameState& game, int mode, int slot, const std::string& memberName8,
                      const std::filesystem::path& programDir);

// `OnChangeNameClicked`: slot 6, the dialog as for Change name, the click, the modal dialog; when
// accepted the new name and password go into the game state (the series' round and total stay) and the
// info panels are drawn again.
bool OpenChangeNameDialog(TPlayerDialog& dialog, TGameState& game, TGameView& painter,
                          const std::filesystem::path& programDir);

// `OnTopTenMode1Clicked` / `OnTopTenMode3Clicked`'s window: the top ten of mode 1 or 3, modal.
void OpenTopTen(TTopTenWindow& window, int topTenMode, const std::filesystem::path& programDir);

// `EndGame`'s club step, after the core's FinishRound (FinalScore set), modes 1 and 3: the member line
// into the club file (member list, or the top ten after round 10); a file that could not be written is
// reported through showError; after round 10 the end-of-game window, modal. Mode 2: nothing.
void StoreRoundAndShowEndGame(TEndGameWindow& endGame, const TGameState& game, const std::filesystem::path& programDir,
                              const TClubState& club, const std::function<void(const QString&)>& showError);

}  // namespace zandrel
