#include "online/record_replay.h"

#include "online/records.h"
#include "online/replay_text.h"

namespace zandrel {

TRequest BuildReadReplay(int rid)
{
    TRequest r;
    r.Service = TService::Records;
    r.Form = TBodyForm::FieldList;
    r.Fields = {{"watch", std::to_string(rid)}};
    return r;
}

int ModeOfRecordsTable(int gid)
{
    if (gid == kRecordsMode1)
        return 1;
    if (gid == kRecordsMode3)
        return 3;
    return 0;
}

TRecordReplay ReadReplayReply(std::string_view reply, int mode)
{
    TRecordReplay r;
    if (reply.substr(0, 9) == "no:replay") {
        r.Outcome = TReplayFetch::NoReplay;
        return r;
    }
    if (reply.size() < 2 || reply.front() != '$' || reply.back() != '$')
        return r;
    const auto bytes = ReplayFromText(reply.substr(1, reply.size() - 2));
    std::string reason;
    // A record the club kept passed its checks when written; one that does not read now (a newer format, a
    // damaged row) cannot be played all the same.
    r.Outcome = bytes && ReadReplay(*bytes, mode, r.Replay, reason) ? TReplayFetch::Replay : TReplayFetch::NoReplay;
    return r;
}

}  // namespace zandrel
