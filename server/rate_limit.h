#pragma once
// Token buckets by key (a client address, a nick): each key may do Count things at once, and gets them
// back at Count per Seconds. The time comes from the caller, so the rules are tested without waiting.

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zandrel {

struct TRateLimit {
    int Count = 0;  // 0: no limit
    int Seconds = 60;
};

class TRateLimiter {
public:
    // maxKeys bounds the memory: keys whose bucket is full again are forgotten first, and while the table
    // is full of busy keys a new key goes unlimited rather than evicting a busy one.
    explicit TRateLimiter(TRateLimit limit, std::size_t maxKeys = 200000);

    // Takes one token from key's bucket; false (and nothing taken) when it is empty.
    bool Take(const std::string& key, double nowSeconds);
    // True when key's bucket holds a token; takes none.
    bool Has(const std::string& key, double nowSeconds);
    // Seconds until key's bucket holds a token again (0 when it holds one).
    double Wait(const std::string& key, double nowSeconds);

private:
    struct TBucket {
        double Tokens;
        double Updated;
    };
    TBucket* Find(const std::string& key, double now, bool create);
    void Prune(double now);

    const TRateLimit FLimit;
    const double FPerSecond;
    const std::size_t FMaxKeys;
    std::mutex FMutex;
    std::unordered_map<std::string, TBucket> FBuckets;
    double FLastPrune = -1e18;
};

// The key a client address is limited by: the address itself for IPv4, its /64 network for IPv6 (one
// subscriber usually holds a whole /64).
std::string RateKeyOfAddress(std::string_view address);

}  // namespace zandrel
