#include "log.h"

#include <cstdio>

namespace emulog {

namespace {
bool verboseOn = false;

void write(const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    std::fprintf(stderr, "engine-emulator: %s\n", bytes.constData());
    std::fflush(stderr);
}
} // namespace

void setVerbose(bool on) { verboseOn = on; }
bool verbose() { return verboseOn; }

void info(const QString &line) { write(line); }

void detail(const QString &line)
{
    if (verboseOn)
        write(line);
}

} // namespace emulog
