#ifndef QUIETAPPLICATION_H
#define QUIETAPPLICATION_H

#include <QCoreApplication>

// The sockets of the interface want a core application; the messages the code
// under test logs (every rejected discovery answer, for one) would bury the
// fuzzer's own report, so they are formatted as usual and then dropped.
inline void startQuietApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

#endif
