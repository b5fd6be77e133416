#ifndef CHECKEDCONNECT_H
#define CHECKEDCONNECT_H

#include <QObject>
#include <QtGlobal>

#include <type_traits>
#include <utility>

// QObject::connect, in any of its forms, for connections the program cannot
// do without. One that fails (a signature string with a typo, a null object)
// is a programming error that fails the same way on every run, so it ends
// the program at once in every build, the tests' included, instead of
// leaving a signal that silently reaches nobody.
template <typename Sender, typename Signal, typename... Rest>
QMetaObject::Connection checkedConnect(Sender &&sender, Signal &&signal, Rest &&...rest)
{
    QMetaObject::Connection connection =
        QObject::connect(std::forward<Sender>(sender), signal, std::forward<Rest>(rest)...);
    if (!connection) {
        // A SIGNAL() string starts with a code digit before the signature.
        if constexpr (std::is_convertible_v<Signal, const char *>)
            qFatal("cannot connect the signal %s", static_cast<const char *>(signal) + 1);
        else
            qFatal("cannot connect a signal");
    }
    return connection;
}

#endif
