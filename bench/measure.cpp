// Runs commands side by side, one run of each in turn so that a change in the
// machine's load falls on all of them alike, with their output discarded:
//   measure RUNS -- PROGRAM [ARGUMENT...] [-- PROGRAM [ARGUMENT...]]...
// prints one line per command, "cpu_ms wall_ms peak_rss_kib": the medians of
// CPU time (user + system) and wall time, and the largest resident-memory
// high-water mark. Fails when a run fails, so a broken benchmark cannot pass
// for a fast one.
//   measure once FILE [SECONDS] -- PROGRAM [ARGUMENT...]
// runs one command once with its output in FILE, for a caller that checks
// what it printed; after SECONDS it is sent SIGINT, as a user ends a
// follower. Prints "cpu_ms wall_ms peak_rss_kib exit_status" whatever the
// status.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <csignal>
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

pid_t runningChild = 0;

void interruptChild(int)
{
    kill(runningChild, SIGINT);
}

Run runOnce(char **command, const char *output = "/dev/null", unsigned seconds = 0)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        execvp(command[0], command);
        _exit(127);
    }
    if (seconds > 0) {
        runningChild = child;
        std::signal(SIGALRM, interruptChild);
        alarm(seconds);
    }
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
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

int runAlone(int argc, char **argv)
{
    int first = 3;
    unsigned seconds = 0;
    if (argc > 4 && std::string(argv[3]) != "--")
        seconds = unsigned(std::atoi(argv[first++]));
    if (argc < first + 2 || std::string(argv[first]) != "--") {
        std::fprintf(stderr, "usage: %s once FILE [SECONDS] -- PROGRAM [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    std::vector<char *> command(argv + first + 1, argv + argc);
    command.push_back(nullptr);
    const Run run = runOnce(command.data(), argv[2], seconds);
    std::printf("%.1f %.1f %ld %d\n", run.cpuMs, run.wallMs, run.peakKib,
                WIFEXITED(run.status) ? WEXITSTATUS(run.status) : 128 + WTERMSIG(run.status));
    return 0;
}

int main(int argc, char **argv)
{
    if (argc > 2 && std::string(argv[1]) == "once")
        return runAlone(argc, argv);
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
