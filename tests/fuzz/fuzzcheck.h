#pragma once

// What the fuzz targets share: the check that ends the run loudly, so that
// the fuzzer keeps the input, when an invariant breaks, and the clock and
// yardstick that bound a reading's time.

#include <QByteArray>

#include <cstdio>
#include <cstdlib>
#include <ctime>

inline void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
        std::abort();
    }
}

// The processor time this thread has used: what another process on the
// machine does not change, unlike the clock on the wall.
inline qint64 threadNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A pass over the bytes that does a multiplication on each, one after the
// other: linear in the size by construction, whatever the bytes hold, and
// so the yardstick that reading a file must stay within a multiple of.
// (A reader is no yardstick: on a hostile file it is as slow as the
// reading that calls it.)
inline qint64 byteScanNanoseconds(const QByteArray &bytes)
{
    const qint64 start = threadNanoseconds();
    quint32 hash = 2166136261u;
    for (const char byte : bytes)
        hash = (hash ^ uchar(byte)) * 16777619u;
    volatile quint32 kept = hash;
    (void)kept;
    return threadNanoseconds() - start;
}

// Reads with read, which starts afresh each time, and says whether that took
// at most scans byte scans of the bytes and slack nanoseconds more, both
// timed in this thread's processor time, so that a busy machine cannot
// raise a false alarm; the least of three readings counts.
template <typename Read>
bool readInLinearTime(const QByteArray &bytes, qint64 scans, qint64 slackNanoseconds, Read read)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const qint64 start = threadNanoseconds();
        read();
        const qint64 reading = threadNanoseconds() - start;
        if (reading <= scans * byteScanNanoseconds(bytes) + slackNanoseconds)
            return true;
    }
    return false;
}
