#ifndef PRINT_H
#define PRINT_H

#include <QMessageLogger>

// Every output line is one debug message without source context; the
// message handler adds the line break.
template<typename... Args>
inline void print(const char *format, Args... args)
{
    QMessageLogger(nullptr, 0, nullptr).debug(format, args...);
}

#endif
