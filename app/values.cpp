#include "values.h"

#include <cmath>

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Skips a run of digits from position i; returns how many there were.
int skipDigits(const QString &text, int &i)
{
    const int start = i;
    while (i < text.size() && isDigit(text.at(i)))
        ++i;
    return i - start;
}

void skipSign(const QString &text, int &i)
{
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
}

} // namespace

bool parseInteger(const QString &text, int *value)
{
    int i = 0;
    skipSign(text, i);
    if (skipDigits(text, i) == 0 || i != text.size())
        return false;
    bool ok = false;
    *value = text.toInt(&ok, 10);
    return ok;
}

bool parseNumber(const QString &text, double *value)
{
    int i = 0;
    skipSign(text, i);
    int digits = skipDigits(text, i);
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        ++i;
        digits += skipDigits(text, i);
    }
    if (digits == 0)
        return false;
    if (i < text.size() && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        ++i;
        skipSign(text, i);
        if (skipDigits(text, i) == 0)
            return false;
    }
    if (i != text.size())
        return false;
    bool ok = false;
    *value = text.toDouble(&ok);
    return ok && std::isfinite(*value);
}
