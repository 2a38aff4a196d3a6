/*
 * Hashes and checks members' passwords with libsodium's Argon2id string functions, letting only
 * `parallel` of them run at once through a counting semaphore. The constructor starts libsodium
 * and rejects a cost outside its limits before any hashing can happen. Hash and Verify each hold a
 * TSlot for the whole libsodium call. Verify reads the cost and salt from the stored string, not
 * from FCost, so hashes made under an earlier cost setting still verify.
 */
#include "server/password_hash.h"

#include <sodium.h>

#include <stdexcept>

namespace zandrel {

namespace {

// Releases a hashing slot however the hashing ends.
class TSlot {
public:
    // The constructor blocks until a slot is free, and the destructor gives it back, so a throw
    // from hashing still releases it.
    explicit TSlot(std::counting_semaphore<>& slots) : FSlots(slots) { FSlots.acquire(); }
    ~TSlot() { FSlots.release(); }
    TSlot(const TSlot&) = delete;
    TSlot& operator=(const TSlot&) = delete;

private:
    std::counting_semaphore<>& FSlots;
};

}  // namespace

TPasswordCost InteractivePasswordCost()
{
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

TPasswordCost MinimalPasswordCost()
{
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

std::vector<std::string> PasswordCostProblems(TPasswordCost cost)
{
    std::vector<std::string> problems;
    // Each limit is checked on its own, so one cost can report a problem for both its ops and its
    // memory; the constructor throws only the first one.
    if (cost.OpsLimit < crypto_pwhash_OPSLIMIT_MIN)
        problems.push_back("password_opslimit " + std::to_string(cost.OpsLimit) +
                           " is below libsodium's minimum for Argon2id, " + std::to_string(crypto_pwhash_OPSLIMIT_MIN));
    if (cost.OpsLimit > crypto_pwhash_OPSLIMIT_MAX)
        problems.push_back("password_opslimit " + std::to_string(cost.OpsLimit) + " is above libsodium's maximum");
    if (cost.MemLimit < crypto_pwhash_MEMLIMIT_MIN)
        problems.push_back("password_memlimit " + std::to_string(cost.MemLimit) +
                           " bytes is below libsodium's minimum for Argon2id, " +
                           std::to_string(crypto_pwhash_MEMLIMIT_MIN) + " bytes");
    if (cost.MemLimit > crypto_pwhash_MEMLIMIT_MAX)
        problems.push_back("password_memlimit " + std::to_string(cost.MemLimit) +
                           " bytes is above libsodium's maximum");
    return problems;
}

TPasswordHasher::TPasswordHasher(TPasswordCost cost, int parallel)
    : FCost(cost), FSlots(std::make_unique<std::counting_semaphore<>>(parallel < 1 ? 1 : parallel))
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot start");
    if (const auto problems = PasswordCostProblems(cost); !problems.empty())
        throw std::runtime_error(problems.front());
}

std::string TPasswordHasher::Hash(std::string_view password)
{
    char out[crypto_pwhash_STRBYTES];
    TSlot slot(*FSlots);
    if (crypto_pwhash_str(out, password.data(), password.size(), FCost.OpsLimit, FCost.MemLimit) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    // crypto_pwhash_str ends the string in `out` with a NUL, so the return copies exactly the hash
    // text.
    return out;
}

bool TPasswordHasher::Verify(std::string_view hash, std::string_view password)
{
    // crypto_pwhash_str_verify reads a NUL-terminated C string, and a string_view need not end in
    // one; the copy adds it.
    const std::string terminated(hash);
    TSlot slot(*FSlots);
    return crypto_pwhash_str_verify(terminated.c_str(), password.data(), password.size()) == 0;
}

}  // namespace zandrel
