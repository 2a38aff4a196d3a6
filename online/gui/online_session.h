#pragma once
// The online club as the main window and the online windows use it: the shared HTTP client, the requests
// on it, and the online steps of start-up and of a round with the windows and questions they need.
//
// The main window calls, in this order:
//   first paint, unless the club file carries the developer's marker:
//       OnlineSendStartStatistics(this); then SaveOptions
//   first paint:      Online.AccountState := 1; OnlineAutoSignIn(this)
//   StartRound (modes 1 and 3, step 1):
//       Game().RatedGameActive := OnlineRatedGameStart(this, mode); then DrawMenuAccountIcon
//   EndGame (OnExitToMenuClicked), after FinalScore is set:
//       step 3  OnlineSendGameStatistics(flags of GameStatsFlags)
//       step 4  OnlineRatedGameEnd(this, mode, Lines1, Game().RatedGameActive)
//       steps 5 and 6 (GameInProgress, StoreResult, end-of-game window) are the window's own
//       step 7  OnlineOfferWorldRecord(this, mode, Lines1)
//       step 8  EndRatedPlay(Online)

#include <QImage>
#include <array>
#include <functional>

#include "net/http_client.h"
#include "online/client.h"
#include "online/online_state.h"
#include "online/online_steps.h"

class QWidget;

namespace zandrel {

// The one HTTP client of the account, records and statistics requests: it keeps the cookies and the read
// time-out from request to request. Created on first use, kept for the run.
THttpClient& SharedHttpClient();

// The requests on the shared client, to the installation's current addresses; each exchange keeps the
// window painting.
TOnlineClient& SharedOnlineClient();

// The world records submit window, modal: it reads state.SubmitScore and sets state.SubmitPlace when
// the result entered the world records. Set by that window when it joins the program; while it is empty
// a qualifying round offers nothing and SubmitPlace stays -1.
inline std::function<void(QWidget* parent, TOnlineState& state)> OpenSubmitWindowHook;

// What the online steps need of windows, over `parent`: the attention window, a Yes/No question, the
// account window (ShowAccountWindowForGame), the submit window (OpenSubmitWindowHook)
// and the click sound.
class TQtOnlineUi : public TOnlineUi {
public:
    explicit TQtOnlineUi(QWidget* parent);
    void ShowAttention(const std::string& line1, const std::string& line2) override;
    bool AskYesNo(const std::string& line1, const std::string& line2) override;
    void OpenAccountWindow(bool ratedPlayOffered) override;
    void OpenSubmitWindow(TOnlineState& state) override;
    void PlayClick() override;

private:
    QWidget* FParent;
};

// The steps for the main window (see above); each works on the program-wide values (Online,
// UniqueStartSent, UserFileDir).
void OnlineSendStartStatistics(QWidget* parent);
void OnlineAutoSignIn(QWidget* parent);
bool OnlineRatedGameStart(QWidget* parent, int gameMode);
void OnlineSendGameStatistics(const std::array<bool, 12>& flags);
void OnlineRatedGameEnd(QWidget* parent, int gameMode, int lines1, bool& ratedGameActive);
void OnlineOfferWorldRecord(QWidget* parent, int gameMode, int lines1);

}  // namespace zandrel
