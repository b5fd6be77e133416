#ifndef CLCONTROLINTERFACEPROBE_H
#define CLCONTROLINTERFACEPROBE_H

#include "clControlInterface.h"
#include "clSessionSecurity.h"

#include <QUdpSocket>

#include <utility>

// Read and set the interface's private state from tests.
class clControlInterfaceProbe
{
public:
    explicit clControlInterfaceProbe(clControlInterface &target) : interface(target) {}

    bool isAuthenticated() const { return interface.isAuthenticated; }
    void setAuthenticated(bool value) { interface.isAuthenticated = value; }
    const QStringList &elementStack() const { return interface.elementStack; }
    const QString &lastResult() const { return interface.lastResult; }
    const QStringList &playlistNames() const { return interface.playlistNames; }
    int pictureBytesPending() const { return interface.pictureBytesPending; }
    clSessionSecurity &security() { return *interface.security; }
    QUdpSocket &discoverySocket() { return *interface.discoverySocket; }

private:
    clControlInterface &interface;
};

#endif
