#pragma once
// What every fuzz target shares: a broken promise stops the run like a crash, so libFuzzer keeps the
// input that broke it.

namespace zandrel::fuzz {

inline void Check(bool promise)
{
    if (!promise)
        __builtin_trap();
}

}  // namespace zandrel::fuzz
