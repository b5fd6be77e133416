// Runs commands side by side, one run of each in turn so that a change in the
// machine's load falls on all of them alike, with their output discarded:
//   measure RUNS -- PROGRAM [ARGUMENT...] [-- PROGRAM [ARGUMENT...]]...
// prints one line per command, "cpu_ms wall_ms peak_rss_kib": the medians of
// CPU time (user + system) and wall time, and the largest resident-memory
// high-water mark. Fails when a run fails, so a broken benchmark cannot pass
// for a fast one.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Run
{
    double cpuMs;
    double wallMs;
    long peakKib;
    int status;
};

double milliseconds(const timeval &time)
{
    return double(time.tv_sec) * 1e3 + double(time.tv_usec) / 1e3;
}

Run runOnce(char **command)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execv(command[0], command);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    return {milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime),
            std::chrono::duration<double, std::milli>(end - start).count(), usage.ru_maxrss,
            status};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Command
{
    std::vector<char *> argv;
    std::vector<double> cpu;
    std::vector<double> wall;
    long peak = 0;
};

// Splits the arguments after RUNS at each "--".
std::vector<Command> parseCommands(int argc, char **argv)
{
    std::vector<Command> commands;
    for (int i = 2; i < argc; ++i) {
        if (std::string(argv[i]) == "--")
            commands.emplace_back();
        else if (!commands.empty())
            commands.back().argv.push_back(argv[i]);
    }
    for (Command &command : commands)
        command.argv.push_back(nullptr);
    return commands;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<Command> commands = parseCommands(argc, argv);
    const bool valid = argc > 3 && !commands.empty()
                       && std::all_of(commands.begin(), commands.end(),
                                      [](const Command &c) { return c.argv.size() > 1; });
    if (!valid) {
        std::fprintf(stderr, "usage: %s RUNS -- PROGRAM [ARGUMENT...] [-- PROGRAM ...]...\n",
                     argv[0]);
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    for (int i = 0; i < runs; ++i) {
        for (Command &command : commands) {
            const Run run = runOnce(command.argv.data());
            if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) {
                std::fprintf(stderr, "%s failed (status %d)\n", command.argv[0], run.status);
                return 1;
            }
            command.cpu.push_back(run.cpuMs);
            command.wall.push_back(run.wallMs);
            command.peak = std::max(command.peak, run.peakKib);
        }
    }
    for (const Command &command : commands)
        std::printf("%.1f %.1f %ld\n", median(command.cpu), median(command.wall), command.peak);
    return 0;
}
