#pragma once
// Where the main window meets the local club: the start-up check of the club files, the player dialog
// before a round, the top-ten window and the change of name during a round.

#include <string>

class QWidget;

namespace zandrel {

class TMainWindow;

// `VerifyClubFile` for "Zandrel.cl3" and then "Zandrel.clb" at start-up. A bad or missing file has
// been reported to the user when this returns false; the main window then closes.
bool VerifyClubFilesAtStart(QWidget* parent);

// The player dialog before a round of mode 1 or 3: for member slot 1..5 (`memberName8` is characters
// 1-20 of the member line, 8-bit) or a new player (slot 6). True when the player was accepted.
bool RunPlayerDialog(TMainWindow& form, int mode, int slot, const std::string& memberName8);

// The top-ten window of mode 1 or 3, modal.
void ShowTopTenWindow(TMainWindow& form, int mode);

// `OnChangeNameClicked`'s dialog: another name for the current game. True when it was accepted.
bool ChangeNameDuringRound(TMainWindow& form);

// `SetCaptions`' share of the player dialog: its name field reads "Incognito" in the new language.
void ResetPlayerDialogName(TMainWindow& form);

// `StartRound`'s member steps for modes 1 and 3 with a member slot: read the member line into the game
// state (RoundNo, TotalScore, MemberName, MemberPassword) and take it out of the club file. A file that
// could not be rewritten is reported and the round goes on; a file that could not be read is reported
// and false returned: the round must not start on another player's data.
bool TakeOutPlayingMember(TMainWindow& form);

// `EndGame`'s club step: the member line into the club file (or the top ten after the tenth round) and
// the end-of-game window after a finished series. Mode 2 stores nothing.
void StoreRoundResultAndShowEndGame(TMainWindow& form);

}  // namespace zandrel
