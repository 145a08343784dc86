#pragma once

#include <ctime>

// A moment: the monotonic clock and the CPU time that the calling thread
// has used by then, both in nanoseconds.
struct Instant
{
    long long wall = 0;
    long long cpu = 0;

    static Instant now()
    {
        timespec clock{};
        timespec thread{};
        clock_gettime(CLOCK_MONOTONIC, &clock);
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &thread);
        return {clock.tv_sec * 1000000000LL + clock.tv_nsec, thread.tv_sec * 1000000000LL + thread.tv_nsec};
    }

    bool valid() const { return wall != 0; }
};
