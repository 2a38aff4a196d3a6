#pragma once
// Where the main window meets the online club: each step of a round, and each online window the menu
// opens, is one function here. The start-up's requests run off the window's thread
// (SendStartStatisticsTo and AutoSignInTo of online/gui/online_session.h).

class QWidget;

namespace zandrel {

// The account window, modal. ratedPlayOffered: opened before a round, offering rated play. While a game
// is in progress (the main window's game state) its account fields only show.
void OpenAccountWindow(QWidget* parent, bool ratedPlayOffered);

// The flags of the game in the main window that `parent` belongs to (none for another window); the
// account window reads them through GameFlagsOfWindow.
struct TAccountGameFlags;
TAccountGameFlags MainWindowGameFlags(QWidget* parent);

// The statistics window, modal.
void OpenStatisticsWindow(QWidget* parent);

// The world top ten viewer, modal (only called while the records service is available).
void OpenWorldTopTen(QWidget* parent);

// `StartRound`'s rated-game start in modes 1 and 3: the account window offers rated play; a chosen rated
// game is counted at its start, and a failed start signs the member out with a message. Returns
// `RatedGameActive`; mode 2 opens nothing and returns false.
bool StartRatedGame(QWidget* parent, int gameMode);

// `EndGame`'s online steps that come before the club file (after FinalScore is set): the game statistics
// and the rated-game end, which clears ratedGameActive.
void ReportGameEnd(QWidget* parent, int gameMode, int lines1, int roundNo, int finalScore, bool& ratedGameActive);

// `EndGame`'s online steps after the club file: a qualifying result offered to the world records with
// the points award, then the rated play is over.
void OfferRecordAndEndRatedPlay(QWidget* parent, int gameMode, int lines1);

}  // namespace zandrel
