/*
 * Asks the club for a round seed on a worker thread per request. Each Start creates a TPending
 * shared with its thread, and FPending points at the newest one. FThreads keeps each thread until
 * it has finished and been joined. Take reads the newest result under the mutex, and the
 * destructor abandons and joins whatever is still running.
 */
#include "online/gui/round_seed.h"

#include <atomic>
#include <chrono>
#include <mutex>

#include "net/http_client.h"
#include "online/gui/net_sender.h"

namespace zandrel {

struct TClubSeedRequest::TPending {
    std::mutex Mutex;
    std::optional<std::uint64_t> Seed;
    std::atomic<bool> Finished{false};
    std::atomic<bool> Abandoned{false};
};

TClubSeedRequest::~TClubSeedRequest()
{
    // A closing window gives up on the seed rather than wait out a silent club.
    for (auto& [pending, thread] : FThreads)
        pending->Abandoned = true;
    for (auto& [pending, thread] : FThreads)
        if (thread.joinable())
            thread.join();
}

void TClubSeedRequest::JoinFinished()
{
    // Only threads that have set Finished are joined; those still running stay in the list.
    std::erase_if(FThreads, [](auto& entry) {
        if (!entry.first->Finished)
            return false;
        entry.second.join();
        return true;
    });
}

void TClubSeedRequest::Start(int mode, const TEndpoints& endpoints)
{
    JoinFinished();
    auto pending = std::make_shared<TPending>();
    // Replacing FPending orphans any earlier request: its thread still runs, but nothing reads its
    // seed.
    FPending = pending;
    // A client of its own: the shared client serves the window's requests meanwhile.
    std::thread worker([pending, mode, endpoints] {
        const TAbandonScope abandon(pending->Abandoned);
        THttpClient http(
            TNetTimeouts{std::chrono::milliseconds(kConnectTimeoutMs), std::chrono::milliseconds(kTotalTimeoutMs)});
        TNetRequestSender sender(http, false);
        TOnlineClient client(sender, [endpoints] { return endpoints; });
        const TSrvResult<std::uint64_t> seed = client.SrvNewSeed(mode);
        if (seed.Ok) {
            std::lock_guard lock(pending->Mutex);
            pending->Seed = seed.Value;
        }
        // Finished is set only after the seed is stored under the lock, so once Waiting is false
        // the seed is final.
        pending->Finished = true;
    });
    FThreads.emplace_back(pending, std::move(worker));
}

bool TClubSeedRequest::Waiting() const
{
    return FPending && !FPending->Finished;
}

std::optional<std::uint64_t> TClubSeedRequest::Take()
{
    if (!FPending)
        return std::nullopt;
    std::optional<std::uint64_t> seed;
    {
        std::lock_guard lock(FPending->Mutex);
        seed = FPending->Seed;
    }
    // Dropping FPending makes a second Take return nothing. If the answer had not arrived yet, it
    // is lost.
    FPending.reset();
    JoinFinished();
    return seed;
}

}  // namespace zandrel
