#ifndef STDERRCAPTURE_H
#define STDERRCAPTURE_H

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <unistd.h>

// Catches what the code under test writes to standard error, where the
// client prints its lines, while the capture lives.
class StderrCapture
{
public:
    StderrCapture()
    {
        std::fflush(stderr);
        saved = ::dup(STDERR_FILENO);
        file = std::tmpfile();
        if (file)
            ::dup2(fileno(file), STDERR_FILENO);
    }
    ~StderrCapture()
    {
        restore();
        if (file)
            std::fclose(file);
    }
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;

    // Every complete line written so far.
    QStringList lines() const
    {
        std::fflush(stderr);
        QByteArray text;
        if (file) {
            char buffer[4096];
            ssize_t size;
            off_t offset = 0;
            while ((size = ::pread(fileno(file), buffer, sizeof buffer, offset)) > 0) {
                text.append(buffer, size);
                offset += size;
            }
        }
        QStringList split = QString::fromUtf8(text).split(QLatin1Char('\n'));
        split.removeLast();
        return split;
    }

    void restore()
    {
        if (saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
        saved = -1;
    }

private:
    int saved = -1;
    std::FILE *file = nullptr;
};

#endif
