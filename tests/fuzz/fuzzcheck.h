#pragma once

// The check the two fuzz targets share: it ends the run loudly, so that the
// fuzzer keeps the input, when an invariant breaks.

#include <cstdio>
#include <cstdlib>

inline void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
        std::abort();
    }
}
