#ifndef TESTS_NAMESPACESCRIPT_H
#define TESTS_NAMESPACESCRIPT_H

#include <QString>

// Shell scripts run in a private network namespace, so that emulators on
// loopback addresses and the discovery multicast never reach a real network
// nor meet another test's engines.

// Why no such namespace can be made here, or empty.
QString namespaceMissing();

// Runs script under bash in a fresh namespace with the emulator's path as $1
// and the client's as $2; returns standard output then standard error. The
// script sets up its own loopback. deadlineMs bounds a hang only.
QString runInNamespace(const QString &script, int *exitCode, int deadlineMs);

#endif
