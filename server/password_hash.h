#pragma once
// Members' passwords, kept only as salted Argon2id hashes (libsodium). The cost is a setting: the
// interactive limits for a real club, the lowest ones for tests. Hashing takes memory (64 MiB each at
// the interactive limits), so only a few run at once; the others wait their turn.

#include <cstddef>
#include <memory>
#include <semaphore>
#include <string>
#include <string_view>
#include <vector>

namespace zandrel {

struct TPasswordCost {
    unsigned long long OpsLimit;
    std::size_t MemLimit;
};

// libsodium's interactive limits.
TPasswordCost InteractivePasswordCost();
// The lowest limits libsodium allows: fast, for tests only.
TPasswordCost MinimalPasswordCost();

// What is wrong with a cost, in words fit for the operator (empty when libsodium takes it).
std::vector<std::string> PasswordCostProblems(TPasswordCost cost);

class TPasswordHasher {
public:
    // Throws std::runtime_error when libsodium cannot start or the cost is outside its limits.
    TPasswordHasher(TPasswordCost cost, int parallel);

    // A self-describing hash string (algorithm, cost and salt included); throws std::runtime_error when
    // out of memory.
    std::string Hash(std::string_view password);
    bool Verify(std::string_view hash, std::string_view password);

private:
    TPasswordCost FCost;
    std::unique_ptr<std::counting_semaphore<>> FSlots;
};

}  // namespace zandrel
