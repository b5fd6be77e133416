#ifndef EMULATOR_LOG_H
#define EMULATOR_LOG_H

#include <QString>

// Diagnostics of the emulator: one line each on standard error.
namespace emulog {

void setVerbose(bool on);
bool verbose();

// Always printed: start-up facts, warnings and failures.
void info(const QString &line);
// Printed only with --verbose: one line per request and similar detail.
void detail(const QString &line);

} // namespace emulog

#endif
