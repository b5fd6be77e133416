// Runs one command and reports how it ended and the most memory it held:
//   boundedRun RESULT_FILE ADDRESS_SPACE_MB PROGRAM [ARGUMENT...]
// RESULT_FILE receives "peak_rss_kib exit_status signal". With a non-zero
// ADDRESS_SPACE_MB the command may map no more than that, so an allocation
// sized by a number from the network fails at once instead of merely being
// reserved. The exit status is the command's own, or 128 + the signal.
//
// A peak taken from inside the tested program would miss its last moments;
// wait4 reports the child's high-water mark after it has gone.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Exit statuses of the runner itself, outside any status the command uses.
constexpr int usageStatus = 125;
constexpr int execFailedStatus = 127;
constexpr int signalBase = 128;

void runChild(char **command, long addressSpaceMb)
{
    // A runner killed for hanging takes its command with it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (addressSpaceMb > 0) {
        const rlim_t bytes = rlim_t(addressSpaceMb) * 1024 * 1024;
        const rlimit limit{bytes, bytes};
        setrlimit(RLIMIT_AS, &limit);
    }
    execv(command[0], command);
    std::perror(command[0]);
    _exit(execFailedStatus);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s RESULT_FILE ADDRESS_SPACE_MB PROGRAM [ARGUMENT...]\n",
                     argv[0]);
        return usageStatus;
    }
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return usageStatus;
    }
    if (child == 0)
        runChild(argv + 3, std::atol(argv[2]));

    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) {
        std::perror("wait4");
        return usageStatus;
    }
    const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const int signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    if (FILE *result = std::fopen(argv[1], "w")) {
        std::fprintf(result, "%ld %d %d\n", usage.ru_maxrss, exitStatus, signal);
        std::fclose(result);
    }
    return signal ? signalBase + signal : exitStatus;
}
