#include "online/online_steps.h"

#include "online/rating.h"
#include "online/user_file.h"
#include "shell/texts.h"
#include "ui/codec.h"

namespace zandrel {

void SendStartStatistics(TOnlineClient& client, bool& uniqueStartSent)
{
    if (uniqueStartSent) {
        client.SrvSendStart(kStatsGame, "1", "0");
    } else {
        // a unique start that did not reach the service is sent again at the next start
        uniqueStartSent = client.SrvSendStart(kStatsGame, "1", "1");
    }
}

void AutoSignIn(TOnlineClient& client, TOnlineState& state, const std::string& programDir)
{
    state.AccountState = kSignedOut;
    state.UserFileSaved = false;
    const TUserFile file = ReadUserFile(UserFilePath(programDir));
    if (!file.Ok)
        return;
    state.UserFileSaved = true;
    state.User.Nick = file.Nick;
    state.User.PwC = file.PwC;
    std::string pw = DecipherText(file.PwC, AccountKey);
    // these characters separate the fields of the replies
    for (char& c : pw)
        if (c == ' ' || c == '#' || c == '$')
            c = '-';
    const TSrvResult<TNaxUser> login = client.SrvLogin(state.User.Nick, pw);
    state.User = login.Value;
    state.User.PwC = EncipherText(pw, AccountKey);
    if (login.Ok)
        state.AccountState = kSignedIn;
}

bool RatedGameStart(TOnlineClient& client, TOnlineState& state, TOnlineUi& ui, int gameMode)
{
    if (gameMode != 1 && gameMode != 3)
        return false;
    bool ratedGameActive = false;
    ui.OpenAccountWindow(true);
    if (state.AccountState != kPlayingRated)
        return false;
    const TSrvResult<TNaxGame> read = client.SrvReadGame(state.User.Nick, state.User.Pw);
    if (read.Ok) {
        state.Game = read.Value;
        const int oldKon = state.Game.Kon;
        const double oldRating = state.Game.Rating;
        if (RatingAtStart(state.Game))
            ratedGameActive = client.SrvSaveGame(state.User.Nick, state.User.Pw, state.Game);
        if (!ratedGameActive) {
            state.Game.Kon = oldKon;
            state.Game.Rating = oldRating;
        }
    }
    if (!ratedGameActive) {
        ui.ShowAttention(Text(Tx::CouldNotConnect), Text(Tx::GameNotOnRating));
        state.AccountState = kSignedOut;
    }
    return ratedGameActive;
}

std::array<int, 12> GameStatFlags(int gameMode, int lines1, int roundNo, int finalScore)
{
    std::array<int, 12> f{};
    const bool lastRound = roundNo == 10;
    if (gameMode == 1) {
        f[0] = lines1 >= 0 && lines1 <= 99;
        f[1] = lines1 >= 100 && lines1 <= 199;
        f[2] = lines1 >= 200;
        f[3] = lastRound && finalScore >= 0 && finalScore <= 999;
        f[4] = lastRound && finalScore >= 1000;
    } else if (gameMode == 3) {
        f[5] = lines1 >= 0 && lines1 <= 49;
        f[6] = lines1 >= 50 && lines1 <= 99;
        f[7] = lines1 >= 100;
        f[8] = lastRound && finalScore >= 0 && finalScore <= 499;
        f[9] = lastRound && finalScore >= 500;
    }
    return f;
}

void SendGameStatistics(TOnlineClient& client, const std::array<int, 12>& flags)
{
    client.SrvSendGameStats(kStatsGame, flags);
}

void RatedGameEnd(TOnlineClient& client, TOnlineState& state, TOnlineUi& ui, int gameMode, int lines1,
                  bool& ratedGameActive)
{
    if (state.AccountState != kPlayingRated || !ratedGameActive || (gameMode != 1 && gameMode != 3))
        return;
    while (true) {
        bool stored = false;
        const TSrvResult<TNaxGame> read = client.SrvReadGame(state.User.Nick, state.User.Pw);
        if (read.Ok) {
            state.Game = read.Value;
            const int oldBest = state.Game.Best;
            const int oldBest5 = state.Game.Best5;
            const double oldRating = state.Game.Rating;
            if (RatingAtEnd(state.Game, RatingPoints(gameMode, lines1))) {
                if (gameMode == 1 && state.Game.Best < lines1)
                    state.Game.Best = lines1;
                if (gameMode == 3 && state.Game.Best5 < lines1)
                    state.Game.Best5 = lines1;
                stored = client.SrvSaveGame(state.User.Nick, state.User.Pw, state.Game);
            }
            if (!stored) {
                state.Game.Best = oldBest;
                state.Game.Best5 = oldBest5;
                state.Game.Rating = oldRating;
            }
        }
        if (stored || !ui.AskYesNo(Text(Tx::CouldNotConnect), Text(Tx::Repeat)))
            break;
    }
    ratedGameActive = false;
}

bool QualifiesForWorldRecords(int gameMode, int lines1)
{
    return (gameMode == 1 && lines1 >= 100) || (gameMode == 3 && lines1 >= 50);
}

int WorldRecordAward(int place)
{
    if (place == 1)
        return 25;
    if (place >= 2 && place <= 10)
        return 10;
    return 0;
}

void OfferWorldRecord(TOnlineClient& client, TOnlineState& state, TOnlineUi& ui, int gameMode, int lines1)
{
    if (!QualifiesForWorldRecords(gameMode, lines1))
        return;
    ui.PlayClick();
    state.SubmitScore = lines1;
    state.SubmitPlace = -1;
    ui.OpenSubmitWindow(state);
    const int award = WorldRecordAward(state.SubmitPlace);
    if (state.AccountState != kPlayingRated || award == 0)
        return;
    if (!client.SrvAddPoints(state.User.Nick, award, state.User.Pw))
        return;
    ui.ShowAttention(std::string(Text(Tx::YouGet)) + " " + std::to_string(award) + " Naxs!!!", "");
    const TSrvResult<int> balance = client.SrvReadPoints(state.User.Nick);
    if (balance.Ok)
        state.User.R04 = balance.Value;
}

void EndRatedPlay(TOnlineState& state)
{
    if (state.AccountState == kPlayingRated)
        state.AccountState = kSignedIn;
}

}  // namespace zandrel
