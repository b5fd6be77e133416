#ifndef PRINT_H
#define PRINT_H

#include <QByteArray>
#include <QString>

// Writes one line (printf-style, a line feed added) straight to standard
// error: the text form of the answers and of the error messages. Help,
// version and --json lines go to standard output instead. These lines are
// what the user asked for, so they bypass Qt's message logger, whose rules
// and patterns a user's environment may change.
void print(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// A value as UTF-8 that cannot break its line or reach the terminal as a
// control sequence: line feeds and carriage returns become \n and \r, other
// C0 and C1 controls (tab excepted) \xNN.
QByteArray printable(const QString &text);

#endif
