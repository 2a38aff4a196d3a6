#pragma once
// Watching a world record: the round of a record, fetched from the records service by the record's id (the
// second field of a records reply) and read back into a replay the game screen can play.

#include <string_view>

#include "game/replay.h"
#include "online/request.h"

namespace zandrel {

enum class TReplayFetch {
    Replay,    // the record's round, read and ready to play
    NoReplay,  // the club keeps no round for the record (written before replays), or what it sent is no replay
    Failed,    // no answer, or one that is no reply to this request
};

struct TRecordReplay {
    TReplayFetch Outcome = TReplayFetch::Failed;
    TReplay Replay;
};

// The field list "watch=<rid>".
TRequest BuildReadReplay(int rid);

// The mode whose rounds a records table keeps (3: 1, 81: 3); 0 for the phone table, whose rounds this game
// cannot play.
int ModeOfRecordsTable(int gid);

// Reads a reply to BuildReadReplay: "$<base64url>$" is the replay, which must be a round of `mode` (0: any);
// "no:replay …" says the club has none.
TRecordReplay ReadReplayReply(std::string_view reply, int mode);

}  // namespace zandrel
