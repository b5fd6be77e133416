#include "clControlApplication.h"
#include "commandLine.h"
#include "commandTable.h"
#include "globalOptions.h"
#include "print.h"

#include <QCoreApplication>

#include <clocale>
#include <cstdio>

namespace {

void writeOut(const QByteArray &text)
{
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
}

bool isHelp(const QString &argument)
{
    return argument == QLatin1String("--help") || argument == QLatin1String("-h");
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc <= 1) {
        writeOut(usageText(argv[0]));
        return clControlApplication::ExitUsage;
    }

    // Everything is read and checked before the network is touched.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    GlobalOptions options;
    const QString optionError = options.take(arguments);
    if (!optionError.isEmpty()) {
        print("error: %s", printable(optionError).constData());
        return clControlApplication::ExitUsage;
    }
    if (arguments.isEmpty()) {
        writeOut(usageText(argv[0]));
        return clControlApplication::ExitUsage;
    }
    if (isHelp(arguments.first())) {
        writeOut(helpText(argv[0]));
        return clControlApplication::ExitSuccess;
    }
    if (arguments.first() == QLatin1String("--version")) {
        std::printf("enginectl %s\n", ENGINECTL_VERSION);
        return clControlApplication::ExitSuccess;
    }
    Invocation invocation;
    const CommandLineError error = readCommandLine(arguments, &invocation);
    if (error.status != 0) {
        if (error.usage)
            print("%s", printable(error.message).constData());
        else
            print("error: %s", printable(error.message).constData());
        return error.status;
    }

    QCoreApplication core(argc, argv);
    // The core application adopts the user's locale; printed numbers keep
    // their point whatever it is.
    std::setlocale(LC_NUMERIC, "C");
    clControlApplication application(options);
    application.start(invocation);
    return application.isFinished() ? application.exitStatus() : core.exec();
}
