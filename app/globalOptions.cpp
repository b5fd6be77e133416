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
    if (qEnvironmentVariableIsSet(timeoutVariable)) {
        const QString error = setTimeout(*this, QLatin1String(timeoutVariable),
                                         qEnvironmentVariable(timeoutVariable));
        if (!error.isEmpty())
            return error;
    }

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
                return QStringLiteral("--timeout needs a value");
            const QString error = setTimeout(*this, QStringLiteral("--timeout"), value);
            if (!error.isEmpty())
                return error;
        } else if (const int found = valueOf("--format", &value)) {
            if (found < 0)
                return QStringLiteral("--format needs a value");
            format = value;
        } else {
            rest.append(argument);
        }
    }
    arguments = rest;
    return QString();
}
