/*
 * Waits for the last frame, then prints both frames relative to the spawn time, dividing by 1000;
 * without that time or a valid last frame it prints nothing and returns 1.
 */
#include "startupclock.h"

#include <cstdio>
#include <cstdlib>

int runStartUp(FrameApplication *app)
{
    // the spawning bench's clock, just before it started this process
    const char *spawned = std::getenv("TESSARO_BENCH_SPAWNED");
    const long long start = spawned ? std::atoll(spawned) : 0;
    const Instant last = app->lastFrameAfter(Instant());
    const Instant first = app->firstFrame();
    if (!last.valid() || start == 0)
        return 1;
    std::printf("frames %lld %lld %lld %lld\n", (first.wall - start) / 1000, first.cpu / 1000,
                (last.wall - start) / 1000, last.cpu / 1000);
    return 0;
}
