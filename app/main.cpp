#include "clControlApplication.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

namespace {

void printUsage(const char *program)
{
    std::printf("%s <--discover>\n", program);
    std::printf("%s <host> <--get-info|--reset|--configuration-load <file>|--library-load <file>|"
                "--library-get|--library-picture <path>|--playlist-remove <index>|"
                "--playlist-move-up <index>|--playlist-move-down <index>|--playlist-get|"
                "--playlist-get-single <name>|--playlist-get-all|--playlist-list|"
                "--playlist-load <name>|--playlist-save <name>|--playlist-delete <name>|"
                "--playlist-upload <filename>|--playlist-clear|--matrix-list|--get-matrix|"
                "--set-matrix <name>|--select-track <index>|--load-removable|--play|"
                "--play-next-uri <uri>|--pause|--stop|--previous|--next|--backward|--forward|"
                "--seek <position>|--volume-down|--volume-up|--mute|--volume <value>|--state|"
                "--status|--get-status|--set-mode <index>|--get-modes|--set-filter <index>|"
                "--get-filters|--set-shaping <index>|--get-shapers|--set-rate <index>|"
                "--get-rates|--volume-range|--set-invert <value>|--set-adaptive <value>|"
                "--set-repeat <value>|--set-random <value>|--get-display|--set-display <value>|"
                "--get-transport|--set-transport <value>|--get-inputs [arg]|-q|uri>\n",
                program);
}

// No host name begins with "-", so these first arguments cannot shadow a host.
bool isHelp(const char *argument)
{
    return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc <= 1) {
        printUsage(argv[0]);
        return clControlApplication::ExitUsage;
    }
    if (isHelp(argv[1])) {
        printUsage(argv[0]);
        return clControlApplication::ExitSuccess;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("enginectl %s\n", ENGINECTL_VERSION);
        return clControlApplication::ExitSuccess;
    }

    QCoreApplication core(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    int status;
    {
        clControlApplication application;
        arguments.removeFirst();
        arguments.removeFirst();
        application.start(QString::fromLatin1(argv[1]), arguments);
        status = QCoreApplication::exec();
    }
    return status;
}
