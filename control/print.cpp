#include "print.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Most lines fit; a longer one is formatted again into a buffer of its size.
constexpr int lineBufferSize = 1024;

bool isControl(char16_t c)
{
    return (c < 0x20 && c != u'\t') || (c >= 0x80 && c <= 0x9f);
}

} // namespace

void print(const char *format, ...)
{
    char stackBuffer[lineBufferSize];
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(stackBuffer, sizeof stackBuffer - 1, format, arguments);
    va_end(arguments);
    if (length < 0) {
        va_end(again);
        return;
    }
    if (length < lineBufferSize - 1) {
        va_end(again);
        stackBuffer[length] = '\n';
        std::fwrite(stackBuffer, 1, size_t(length) + 1, stderr);
    } else {
        QByteArray line(length + 1, Qt::Uninitialized);
        std::vsnprintf(line.data(), size_t(length) + 1, format, again);
        va_end(again);
        line[length] = '\n';
        std::fwrite(line.constData(), 1, size_t(length) + 1, stderr);
    }
    // Standard error is unbuffered unless someone changed it; a line must
    // reach a reader as soon as it is complete either way.
    std::fflush(stderr);
}

QByteArray printable(const QString &text)
{
    const char16_t *begin = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *end = begin + text.size();
    const char16_t *control = begin;
    while (control != end && !isControl(*control))
        ++control;
    if (control == end)
        return text.toUtf8();

    QString shown;
    shown.reserve(text.size() + 8);
    for (const char16_t *c = begin; c != end; ++c) {
        if (!isControl(*c))
            shown.append(QChar(*c));
        else if (*c == u'\n')
            shown.append(QLatin1String("\\n"));
        else if (*c == u'\r')
            shown.append(QLatin1String("\\r"));
        else
            shown.append(QStringLiteral("\\x%1").arg(uint(*c), 2, 16, QLatin1Char('0')));
    }
    return shown.toUtf8();
}
