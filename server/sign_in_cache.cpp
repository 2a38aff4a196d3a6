/*
 * Keeps one keyed 32-byte digest per nick, with an expiry time, in a hash map paired with a list
 * of nicks in the order they were remembered. Knows and Remember compute the digest before taking
 * the mutex and touch both structures only under it. Every removal takes a nick out of the map and
 * the list together, so each list item has exactly one matching map entry.
 */
#include "server/sign_in_cache.h"

#include <sodium.h>

#include <stdexcept>

namespace zandrel {

// A non-positive lifetime forces the bound to 0, so Knows and Remember return at once.
TSignInCache::TSignInCache(int seconds, std::size_t size) : FSeconds(seconds), FSize(seconds > 0 ? size : 0)
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot start");
    // The key is new on every start, so digests from an earlier run never match.
    randombytes_buf(FKey.data(), FKey.size());
}

TSignInCache::TDigest TSignInCache::DigestOf(std::string_view nick, std::string_view password) const
{
    // The nick's length first, so no other split of the same bytes into nick and password matches.
    const auto nickLength = static_cast<unsigned char>(nick.size() > 255 ? 255 : nick.size());
    crypto_generichash_state state;
    crypto_generichash_init(&state, FKey.data(), FKey.size(), 32);
    crypto_generichash_update(&state, &nickLength, 1);
    // Both callers reject nicks over 255 bytes, so the cap never cuts a nick short.
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(nick.data()), nickLength);
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(password.data()), password.size());
    TDigest digest;
    crypto_generichash_final(&state, digest.data(), digest.size());
    return digest;
}

bool TSignInCache::Knows(std::string_view nick, std::string_view password, double nowSeconds)
{
    if (FSize == 0 || nick.size() > 255)
        return false;
    const TDigest digest = DigestOf(nick, password);
    std::lock_guard lock(FMutex);
    const auto found = FEntries.find(std::string(nick));
    if (found == FEntries.end())
        return false;
    // For example, remembered at 100 with 60 seconds gives Expires 160, so a check at exactly 160
    // fails and the entry is dropped.
    if (found->second.Expires <= nowSeconds) {
        FOldestFirst.erase(found->second.Age);
        FEntries.erase(found);
        return false;
    }
    // A constant-time comparison, so timing does not show how many leading bytes matched.
    return sodium_memcmp(found->second.Digest.data(), digest.data(), digest.size()) == 0;
}

void TSignInCache::Remember(std::string_view nick, std::string_view password, double nowSeconds)
{
    if (FSize == 0 || nick.size() > 255)
        return;
    const TDigest digest = DigestOf(nick, password);
    const std::string key(nick);
    std::lock_guard lock(FMutex);
    if (const auto found = FEntries.find(key); found != FEntries.end()) {
        FOldestFirst.erase(found->second.Age);
        FEntries.erase(found);
    }
    // Remembering a nick again moves it to the back, giving it a fresh age and expiry.
    FOldestFirst.push_back(key);
    FEntries.emplace(key, TEntry{digest, nowSeconds + FSeconds, std::prev(FOldestFirst.end())});
    // Evicts from the front, oldest first, until the bound holds again.
    while (FEntries.size() > FSize) {
        FEntries.erase(FOldestFirst.front());
        FOldestFirst.pop_front();
    }
}

void TSignInCache::Forget(std::string_view nick)
{
    std::lock_guard lock(FMutex);
    const auto found = FEntries.find(std::string(nick));
    if (found == FEntries.end())
        return;
    FOldestFirst.erase(found->second.Age);
    FEntries.erase(found);
}

std::size_t TSignInCache::Size()
{
    std::lock_guard lock(FMutex);
    return FEntries.size();
}

}  // namespace zandrel
