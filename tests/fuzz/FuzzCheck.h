#pragma once

#include <cstdio>
#include <cstdlib>

/// Ends the run with `what` on stderr when `condition` does not hold; libFuzzer then keeps the
/// input that caused it.
inline void FuzzCheck(bool condition, const char* what) {
    if (condition)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}
