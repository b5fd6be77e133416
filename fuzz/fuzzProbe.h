#ifndef FUZZPROBE_H
#define FUZZPROBE_H

#include "clControlInterface.h"
#include "clSessionSecurity.h"

#include <QByteArray>

// The interface opens its internals to a class of this name for testing; the
// fuzz targets are the only users of this one. It puts bytes where the control
// socket would and calls the slots as the socket's signals would.
class clControlInterfaceProbe
{
public:
    explicit clControlInterfaceProbe(clControlInterface &target) : interface(target) {}

    // As if a connection had just come up: the reader and writer exist.
    void connect() { interface.onConnected(); }
    void setAuthenticated(bool value) { interface.isAuthenticated = value; }
    clSessionSecurity &security() { return *interface.security; }

    // One read notification that brings these bytes.
    void receive(const char *data, qsizetype size)
    {
        interface.receiveBuffer.append(data, size);
        interface.onReadyRead();
    }
    // Notifications without new bytes until one decodes nothing more. Bytes
    // after a picture wait for the next notification; on a real connection
    // the next read brings it.
    void drain()
    {
        for (;;) {
            const qsizetype buffered = interface.receiveBuffer.size();
            const int pending = interface.pictureBytesPending;
            interface.onReadyRead();
            if (interface.receiveBuffer.size() == buffered
                && interface.pictureBytesPending == pending)
                return;
        }
    }

    bool parseDiscoveryDatagram(const QByteArray &payload, const QString &sender)
    {
        return interface.parseDiscoveryDatagram(payload, sender);
    }

private:
    clControlInterface &interface;
};

#endif
