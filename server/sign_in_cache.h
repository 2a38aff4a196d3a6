#pragma once
// Passwords recently proven right, so the game's many requests that carry the password cost
// microseconds instead of an Argon2id hash each. What is kept is a keyed BLAKE2b hash (libsodium's
// generic hash) of nick and password under a random key made when the server starts: the memory holds
// no password, and nothing kept is of use outside this process. One entry per nick, bounded in number and
// in age; only a successful check enters it.

#include <array>
#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zandrel {

class TSignInCache {
public:
    // seconds <= 0 or size 0: remembers nothing. Throws std::runtime_error when libsodium cannot start.
    TSignInCache(int seconds, std::size_t size);

    // True when this nick proved this very password within the time kept.
    bool Knows(std::string_view nick, std::string_view password, double nowSeconds);
    // After a successful check against the stored hash.
    void Remember(std::string_view nick, std::string_view password, double nowSeconds);
    // The member is gone (or the password changed): the next request checks the stored hash again.
    void Forget(std::string_view nick);

    std::size_t Size();

private:
    using TDigest = std::array<unsigned char, 32>;
    struct TEntry {
        TDigest Digest;
        double Expires;
        std::list<std::string>::iterator Age;
    };
    TDigest DigestOf(std::string_view nick, std::string_view password) const;

    const double FSeconds;
    const std::size_t FSize;
    std::array<unsigned char, 32> FKey{};
    std::mutex FMutex;
    std::unordered_map<std::string, TEntry> FEntries;
    std::list<std::string> FOldestFirst;
};

}  // namespace zandrel
