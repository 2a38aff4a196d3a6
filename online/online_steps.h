#pragma once
// The online steps of start-up, of the start of a round and of its end, in the order the game takes
// them. They run on the interface thread; the requests block until their reply (the transport keeps the
// window painting meanwhile). What they need of windows comes through TOnlineUi.

#include <array>
#include <string>

#include "online/client.h"
#include "online/online_state.h"

namespace zandrel {

class TOnlineUi {
public:
    virtual ~TOnlineUi() = default;
    // The modal attention window with two lines (UTF-8).
    virtual void ShowAttention(const std::string& line1, const std::string& line2) = 0;
    // A modal question with Yes and No, the second line under the first; true for Yes.
    virtual bool AskYesNo(const std::string& line1, const std::string& line2) = 0;
    // The account window, modal; with `ratedPlayOffered` the member may tick "Play global rating".
    virtual void OpenAccountWindow(bool ratedPlayOffered) = 0;
    // The world records submit window, modal; it reads state.SubmitScore and sets state.SubmitPlace
    // when the result entered the world records.
    virtual void OpenSubmitWindow(TOnlineState& state) = 0;
    // The click sound "WavClck".
    virtual void PlayClick() = 0;
};

// Start-up: reports the start to the statistics service (a unique start while uniqueStartSent is false,
// which then becomes the report's success). The caller saves the options file afterwards, whatever the
// outcome.
void SendStartStatistics(TOnlineClient& client, bool& uniqueStartSent);

// Start-up: signs the remembered member in from the user file in `userFileDir` (ending in '/'). Leaves
// the member signed out, silently, when there is no usable file or the login fails.
void AutoSignIn(TOnlineClient& client, TOnlineState& state, const std::string& userFileDir);

// Start of a round of mode 1 or 3: offers rated play in the account window and, when the member chose
// it, counts the game into the rating at once (with 0 points). Returns RatedGameActive. When the game
// cannot be registered the member is told and signed out. Mode 2 returns false and opens nothing.
bool RatedGameStart(TOnlineClient& client, TOnlineState& state, TOnlineUi& ui, int gameMode);

// End of a round: the twelve outcome flags (GameStatsFlags of game/round_end.h; all off in mode 2) go to
// the statistics service; the result is ignored.
void SendGameStatistics(TOnlineClient& client, const std::array<bool, 12>& flags);

// End of a rated round (AccountState 3, ratedGameActive, mode 1 or 3): adds the round's points to the
// rating and raises the best round, asking "Repeat?" while the record cannot be stored. The record goes
// with the round's replay (state.RoundReplay), from which the club computes it again. Clears
// ratedGameActive. Does nothing when the conditions do not hold.
void RatedGameEnd(TOnlineClient& client, TOnlineState& state, TOnlineUi& ui, int gameMode, int lines1,
                  bool& ratedGameActive);

// End of a round: offers a qualifying result of a round on the club's seed (state.RoundReplay) to the world
// records. In a rated game the submit window writes the record signed by the member, so the club credits the
// club points of the place with it; this then tells the member and reads the new balance.
void OfferWorldRecord(TOnlineClient& client, TOnlineState& state, TOnlineUi& ui, int gameMode, int lines1);

// End of a round, last online step: a rated game is over, so the member plays unrated until ticking
// "Play global rating" again.
void EndRatedPlay(TOnlineState& state);

}  // namespace zandrel
