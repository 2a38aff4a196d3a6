/*
 * Keeps a token bucket per key behind one mutex. Take, Has and Wait lock it and call Find, which
 * first refills the bucket for the time since its last update, capped at Count. A new key starts
 * full. When the table holds maxKeys, Prune drops buckets that would be full again, and if none
 * can go the key stays untracked.
 */
#include "server/rate_limit.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>

namespace zandrel {

TRateLimiter::TRateLimiter(TRateLimit limit, std::size_t maxKeys)
    : FLimit(limit), FPerSecond(limit.Seconds > 0 ? double(limit.Count) / limit.Seconds : 0), FMaxKeys(maxKeys)
{}

TRateLimiter::TBucket* TRateLimiter::Find(const std::string& key, double now, bool create)
{
    auto found = FBuckets.find(key);
    if (found == FBuckets.end()) {
        if (!create)
            return nullptr;
        if (FBuckets.size() >= FMaxKeys)
            Prune(now);
        if (FBuckets.size() >= FMaxKeys)
            return nullptr;
        found = FBuckets.emplace(key, TBucket{double(FLimit.Count), now}).first;
    }
    TBucket& bucket = found->second;
    // Only a later time refills, so a clock that steps back neither drains tokens nor moves
    // Updated back.
    if (now > bucket.Updated) {
        bucket.Tokens = std::min<double>(FLimit.Count, bucket.Tokens + (now - bucket.Updated) * FPerSecond);
        bucket.Updated = now;
    }
    return &bucket;
}

void TRateLimiter::Prune(double now)
{
    // A scan of the whole table, so at most once a second however many new keys arrive.
    if (now - FLastPrune < 1)
        return;
    FLastPrune = now;
    for (auto it = FBuckets.begin(); it != FBuckets.end();) {
        // A bucket refilled to Count is the same as a new one, so dropping it loses nothing.
        const double tokens = it->second.Tokens + (now - it->second.Updated) * FPerSecond;
        it = tokens >= FLimit.Count ? FBuckets.erase(it) : std::next(it);
    }
}

bool TRateLimiter::Take(const std::string& key, double nowSeconds)
{
    if (FLimit.Count <= 0)
        return true;
    std::lock_guard lock(FMutex);
    TBucket* bucket = Find(key, nowSeconds, true);
    // The table is full of busy keys, so this key is not limited.
    if (bucket == nullptr)
        return true;
    if (bucket->Tokens < 1)
        return false;
    bucket->Tokens -= 1;
    return true;
}

bool TRateLimiter::Has(const std::string& key, double nowSeconds)
{
    return Wait(key, nowSeconds) == 0;
}

double TRateLimiter::Wait(const std::string& key, double nowSeconds)
{
    if (FLimit.Count <= 0)
        return 0;
    std::lock_guard lock(FMutex);
    // An unknown key counts as full and is not added, so Has and Wait never grow the table.
    TBucket* bucket = Find(key, nowSeconds, false);
    if (bucket == nullptr || bucket->Tokens >= 1)
        return 0;
    // For example, 0.25 tokens at 0.5 a second means 1.5 seconds.
    return (1 - bucket->Tokens) / FPerSecond;
}

std::string RateKeyOfAddress(std::string_view address)
{
    const std::string text(address);
    unsigned char bytes[16];
    if (text.find(':') == std::string::npos || inet_pton(AF_INET6, text.c_str(), bytes) != 1)
        return text;
    char network[40];
    // The first eight bytes form the /64 prefix, so 2001:db8:1:2::5 gives
    // "2001:0db8:0001:0002::/64".
    std::snprintf(network, sizeof network, "%02x%02x:%02x%02x:%02x%02x:%02x%02x::/64", bytes[0], bytes[1], bytes[2],
                  bytes[3], bytes[4], bytes[5], bytes[6], bytes[7]);
    return network;
}

}  // namespace zandrel
