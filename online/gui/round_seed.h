#pragma once
// The seed of a round from the club, asked for in the background while the player gets ready: the window
// never waits for it. A round whose seed has not arrived when it begins is played on a local seed.

#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "online/client.h"

namespace zandrel {

class TClubSeedRequest {
public:
    TClubSeedRequest() = default;
    // Abandons the requests still running and waits for them to give up (about a second at most).
    ~TClubSeedRequest();
    TClubSeedRequest(const TClubSeedRequest&) = delete;
    TClubSeedRequest& operator=(const TClubSeedRequest&) = delete;

    // Asks the club at `endpoints` for a seed of `mode` (1 or 3). An answer still due to an earlier call is
    // dropped.
    void Start(int mode, const TEndpoints& endpoints);
    // The club's seed when it has arrived, once; otherwise nothing, and a late answer is dropped.
    std::optional<std::uint64_t> Take();
    // A request has been started and not yet answered or given up.
    bool Waiting() const;

    // The time-outs of one request: a club that does not answer within them is as good as unreachable.
    static constexpr int kConnectTimeoutMs = 2000;
    static constexpr int kTotalTimeoutMs = 4000;

private:
    struct TPending;
    void JoinFinished();

    std::shared_ptr<TPending> FPending;
    std::vector<std::pair<std::shared_ptr<TPending>, std::thread>> FThreads;
};

}  // namespace zandrel
