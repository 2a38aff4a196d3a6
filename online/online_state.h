#pragma once
// The program-wide values of the online club: the signed-in member, the member's record for this game,
// the account state, whether the user file exists, and the score and place shared by the end of a round
// and the world records submit window. They live for the whole run; every run starts signed out.

#include <cstdint>
#include <string>

#include "online/records.h"

namespace zandrel {

struct TOnlineState {
    TNaxUser User;
    TNaxGame Game;
    std::uint8_t AccountState = kSignedOut;
    bool UserFileSaved = false;
    int SubmitScore = 0;   // the score offered to the world records
    int SubmitPlace = -1;  // the place it reached; -1 until a record is written
    // The replay of the round that just ended, as text (online/replay_text.h), when it was played on a seed
    // from the club; empty for a round on a local seed, whose result stays local.
    std::string RoundReplay;
};

// The one instance the windows share.
inline TOnlineState Online;

}  // namespace zandrel
