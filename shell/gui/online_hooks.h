#pragma once
// Where the main window meets the online club. Each step of start-up and each online window the menu
// opens is one function here; the online windows fill them in.

class QWidget;

namespace zandrel {

// Start-up report to the statistics service: a unique start while UniqueStartSent is false (then
// UniqueStartSent := the report succeeded), otherwise an ordinary start. The caller saves the options.
void ReportProgramStart(QWidget* parent);

// Signs the member in from the local user file; a failure leaves the account state signed out.
void AutoSignIn(QWidget* parent);

// The account window, modal. ratedPlayOffered: opened before a round, offering rated play.
void OpenAccountWindow(QWidget* parent, bool ratedPlayOffered);

// The statistics window, modal.
void OpenStatisticsWindow(QWidget* parent);

// The world top ten viewer, modal (only called while the records service is available).
void OpenWorldTopTen(QWidget* parent);

// `StartRound`'s rated-game start in modes 1 and 3: the account window offers rated play; a chosen rated
// game is counted at its start, and a failed start signs the member out with a message.
void StartRatedGame(QWidget* parent);

}  // namespace zandrel
