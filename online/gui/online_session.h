#pragma once
// The online club as the main window and the online windows use it: the shared HTTP client, the requests
// on it, and the online steps of start-up and of a round with the windows and questions they need.
//
// The main window calls, in this order:
//   after the service directory has answered, on a worker thread, unless the club file carries the
//   developer's marker:  SendStartStatisticsTo; then UniqueStartSent and SaveOptions on its own thread
//   then:             Online.AccountState := 1; AutoSignInTo on a worker thread, its result applied after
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

// The same two start-up steps for a worker thread: on the shared HTTP client (so the sign-in's cookies
// stay for later requests), to the addresses given, and reading or writing no program-wide value; the
// caller applies the results on the window's thread. The first returns the new UniqueStartSent; the
// second the signed-in (or signed-out) AccountState, User and UserFileSaved.
bool SendStartStatisticsTo(const TEndpoints& endpoints, bool uniqueStartSent);
TOnlineState AutoSignInTo(const TEndpoints& endpoints, const std::string& userFileDir);
bool OnlineRatedGameStart(QWidget* parent, int gameMode);
void OnlineSendGameStatistics(const std::array<bool, 12>& flags);
void OnlineRatedGameEnd(QWidget* parent, int gameMode, int lines1, bool& ratedGameActive);
void OnlineOfferWorldRecord(QWidget* parent, int gameMode, int lines1);

}  // namespace zandrel
