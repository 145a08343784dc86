// Runs a program and its floor as processes of their own, in turns round by
// round, each going first in every other round, so that both meet the same
// load on the machine, and prints one
// table row each for them: the least, median and most wall and CPU time,
// and the ratio of the medians.
//
//   bench_rounds ROUNDS TITLE GOAL [--frames] -- PROGRAM ARGS... -- FLOOR ARGS...
//
// A process's time runs from just before it is spawned until it ends, its
// CPU time being all that it used. With --frames each process reports its
// own first and last frames instead (the bench's start-up programs do), and
// a row is printed for each.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// One process's times in milliseconds: the whole run, or its first and last frames.
struct Run
{
    double wall[2] = {0, 0};
    double cpu[2] = {0, 0};
};

bool run(std::vector<char *> command, bool frames, Run *times)
{
    command.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (frames)
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    const long long start = monotonicNs();
    setenv("TESSARO_BENCH_SPAWNED", std::to_string(start).c_str(), 1);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, command[0], &actions, nullptr, command.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string said;
    char buffer[256];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, size_t(got));
    close(out[0]);
    if (spawned != 0)
        return false;
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const long long end = monotonicNs();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    if (!frames) {
        times->wall[0] = (end - start) / 1e6;
        times->cpu[0] = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
                + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
        return true;
    }
    long long firstWall = 0, firstCpu = 0, lastWall = 0, lastCpu = 0;
    if (std::sscanf(said.c_str(), "frames %lld %lld %lld %lld", &firstWall, &firstCpu, &lastWall, &lastCpu) != 4)
        return false;
    *times = {{firstWall / 1e3, lastWall / 1e3}, {firstCpu / 1e3, lastCpu / 1e3}};
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string spread(const std::vector<double> &values)
{
    char text[96];
    std::snprintf(text, sizeof text, "%.1f / %.1f / %.1f ms", *std::min_element(values.begin(), values.end()),
                  median(values), *std::max_element(values.begin(), values.end()));
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 6)
        return 2;
    const int rounds = std::max(1, std::atoi(argv[1]));
    const std::string title = argv[2];
    const char *goal = argv[3];
    int next = 4;
    const bool frames = std::strcmp(argv[next], "--frames") == 0;
    if (frames)
        ++next;
    std::vector<char *> commands[2];
    int side = -1;
    for (; next < argc; ++next) {
        if (std::strcmp(argv[next], "--") == 0 && side < 1)
            ++side;
        else if (side >= 0)
            commands[side].push_back(argv[next]);
    }
    if (commands[0].empty() || commands[1].empty())
        return 2;

    // [program or floor][first frame or whole run, last frame]
    std::vector<double> wall[2][2], cpu[2][2];
    for (int round = 0; round < rounds; ++round) {
        // The sides take turns at going first, so that neither always
        // meets the caches and the load the other leaves.
        for (int turn = 0; turn < 2; ++turn) {
            const int which = (turn + round) % 2;
            Run times;
            if (!run(commands[which], frames, &times)) {
                std::fprintf(stderr, "%s failed\n", commands[which][0]);
                return 1;
            }
            for (int part = 0; part < 2; ++part) {
                wall[which][part].push_back(times.wall[part]);
                cpu[which][part].push_back(times.cpu[part]);
            }
        }
    }
    const char *parts[2] = {frames ? ", to the first frame" : "", ", to the last frame"};
    for (int part = 0; part < (frames ? 2 : 1); ++part) {
        std::printf("| %s%s | %s | %s | %s | %s | %.2f | %s |\n", title.c_str(), parts[part],
                    spread(wall[0][part]).c_str(), spread(cpu[0][part]).c_str(), spread(wall[1][part]).c_str(),
                    spread(cpu[1][part]).c_str(), median(wall[0][part]) / median(wall[1][part]), goal);
    }
    return 0;
}
