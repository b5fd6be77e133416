#include "globalOptions.h"
#include "values.h"

#include <QtGlobal>

#include <climits>
#include <cmath>

namespace {

constexpr char timeoutVariable[] = "ENGINECTL_TIMEOUT";

// A limit beyond what a timer can count (about 24 days) is no limit at all.
QString setTimeout(GlobalOptions &options, const QString &source, const QString &text)
{
    double seconds = 0;
    if (!parseNumber(text, &seconds) || seconds < 0)
        return QStringLiteral("%1: '%2' is not a number of seconds").arg(source, text);
    const double ms = std::ceil(seconds * 1000);
    options.timeoutMs = ms > INT_MAX ? 0 : int(ms);
    options.timeoutText = text;
    return QString();
}

} // namespace

QString GlobalOptions::take(QStringList &arguments)
{
    // Reading goes on after a bad option, so that --json still decides the
    // form of the error; the first error is the one reported.
    QString error;
    const auto keep = [&error](const QString &found) {
        if (error.isEmpty())
            error = found;
    };
    if (qEnvironmentVariableIsSet(timeoutVariable))
        keep(setTimeout(*this, QLatin1String(timeoutVariable),
                        qEnvironmentVariable(timeoutVariable)));
    QStringList rest;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const auto valueOf = [&](const char *name, QString *value) {
            const QLatin1String option(name);
            if (argument == option) {
                if (i + 1 >= arguments.size())
                    return -1;
                *value = arguments.at(++i);
                return 1;
            }
            if (argument.startsWith(option) && argument.at(option.size()) == QLatin1Char('=')) {
                *value = argument.mid(option.size() + 1);
                return 1;
            }
            return 0;
        };
        QString value;
        if (argument == QLatin1String("--json")) {
            json = true;
        } else if (argument == QLatin1String("--insecure")) {
            insecure = true;
        } else if (const int found = valueOf("--timeout", &value)) {
            if (found < 0)
                keep(QStringLiteral("--timeout needs a value"));
            else
                keep(setTimeout(*this, QStringLiteral("--timeout"), value));
        } else if (const int found = valueOf("--output", &value)) {
            if (found < 0)
                keep(QStringLiteral("--output needs a value"));
            else
                output = value;
        } else if (const int found = valueOf("--format", &value)) {
            if (found < 0)
                keep(QStringLiteral("--format needs a value"));
            else
                format = value;
        } else {
            rest.append(argument);
        }
    }
    arguments = rest;
    return error;
}
