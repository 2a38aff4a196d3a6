/*
 * Carries out the online steps against the client, reading and writing the shared TOnlineState and
 * reaching windows only through TOnlineUi. AccountState ties the steps together: AutoSignIn leaves
 * it signed out or signed in, only the account window opened by RatedGameStart can raise it to
 * kPlayingRated, RatedGameEnd and OfferWorldRecord act only at that value, and EndRatedPlay drops
 * it back, so it must come after them. Each step that saves a changed record first keeps the
 * fields it changes and puts them back when the save fails, so state.Game stays as the server last
 * gave it.
 */
#include "online/online_steps.h"

#include "game/round_end.h"
#include "online/rating.h"
#include "online/user_file.h"
#include "ui/codec.h"
#include "ui/texts.h"

namespace zandrel {

void SendStartStatistics(TOnlineClient& client, bool& uniqueStartSent)
{
    // Once a unique start has reached the service, every later start is reported as an ordinary
    // one.
    if (uniqueStartSent) {
        client.SrvSendStart(kStatsGame, "1", "0");
    } else {
        // a unique start that did not reach the service is sent again at the next start
        uniqueStartSent = client.SrvSendStart(kStatsGame, "1", "1");
    }
}

void AutoSignIn(TOnlineClient& client, TOnlineState& state, const std::string& userFileDir)
{
    // Clearing first means every early return below leaves the member signed out and the file
    // marked missing.
    state.AccountState = kSignedOut;
    state.UserFileSaved = false;
    const TUserFile file = ReadUserFile(userFileDir + kUserFileName);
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
    // The whole user record comes from the reply, so PwC is set again afterwards from the cleaned
    // password that was actually sent.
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
    // Rated play is chosen inside this window; the round is rated only if the window leaves
    // AccountState at kPlayingRated.
    ui.OpenAccountWindow(true);
    if (state.AccountState != kPlayingRated)
        return false;
    const TSrvResult<TNaxGame> read = client.SrvReadGame(state.User.Nick, state.User.Pw);
    if (read.Ok) {
        state.Game = read.Value;
        // Kept so a failed rating step or save leaves the record as read from the server.
        const int oldKon = state.Game.Kon;
        const double oldRating = state.Game.Rating;
        if (RatingAtStart(state.Game))
            ratedGameActive = client.SrvSaveGame(state.User.Nick, state.User.Pw, state.Game);
        if (!ratedGameActive) {
            state.Game.Kon = oldKon;
            state.Game.Rating = oldRating;
        }
    }
    // A failed read, rating step or save all end here: the member is told and signed out.
    if (!ratedGameActive) {
        ui.ShowAttention(Text(Tx::CouldNotConnect), Text(Tx::GameNotOnRating));
        state.AccountState = kSignedOut;
    }
    return ratedGameActive;
}

void SendGameStatistics(TOnlineClient& client, const std::array<bool, 12>& flags)
{
    client.SrvSendGameStats(kStatsGame, flags);
}

void RatedGameEnd(TOnlineClient& client, TOnlineState& state, TOnlineUi& ui, int gameMode, int lines1,
                  bool& ratedGameActive)
{
    if (state.AccountState != kPlayingRated || !ratedGameActive || (gameMode != 1 && gameMode != 3))
        return;
    // Each try reads the record afresh, so a retry adds the points to the server's current record
    // rather than to a stale copy.
    while (true) {
        bool stored = false;
        const TSrvResult<TNaxGame> read = client.SrvReadGame(state.User.Nick, state.User.Pw);
        if (read.Ok) {
            state.Game = read.Value;
            const int oldBest = state.Game.Best;
            const int oldBest5 = state.Game.Best5;
            const double oldRating = state.Game.Rating;
            if (RatingAtEnd(state.Game, RatedRoundPoints(gameMode, lines1))) {
                // Only the best of the round's own mode is raised, and only when this round beats
                // it.
                if (gameMode == 1 && state.Game.Best < lines1)
                    state.Game.Best = lines1;
                if (gameMode == 3 && state.Game.Best5 < lines1)
                    state.Game.Best5 = lines1;
                // The round goes with the record: the club plays it again and computes the same record.
                stored = client.SrvSaveGame(state.User.Nick, state.User.Pw, state.Game, state.RoundReplay);
            }
            if (!stored) {
                state.Game.Best = oldBest;
                state.Game.Best5 = oldBest5;
                state.Game.Rating = oldRating;
            }
        }
        // The loop ends on a stored record or on No; ratedGameActive is cleared either way.
        if (stored || !ui.AskYesNo(Text(Tx::CouldNotConnect), Text(Tx::Repeat)))
            break;
    }
    ratedGameActive = false;
}

void OfferWorldRecord(TOnlineClient& client, TOnlineState& state, TOnlineUi& ui, int gameMode, int lines1)
{
    // Only a round on the club's seed can be played again by the club, so only such a round is offered.
    if (!QualifiesForWorldTopTen(gameMode, lines1) || state.RoundReplay.empty())
        return;
    ui.PlayClick();
    state.SubmitScore = lines1;
    // Reset so a place left from an earlier round is never taken for this one; the window sets it
    // only when a record is written.
    state.SubmitPlace = -1;
    ui.OpenSubmitWindow(state);
    // A member playing rated sent the record signed, and the club credited the award of its place with it.
    const int award = ClubPointsForPlace(state.SubmitPlace);
    if (state.AccountState != kPlayingRated || award == 0)
        return;
    ui.ShowAttention(std::string(Text(Tx::YouGet)) + " " + std::to_string(award) + " Naxs!!!", "");
    // A failed read leaves R04 at the balance last read.
    const TSrvResult<int> balance = client.SrvReadPoints(state.User.Nick);
    if (balance.Ok)
        state.User.R04 = balance.Value;
}

void EndRatedPlay(TOnlineState& state)
{
    // A signed-out member stays signed out.
    if (state.AccountState == kPlayingRated)
        state.AccountState = kSignedIn;
}

}  // namespace zandrel
