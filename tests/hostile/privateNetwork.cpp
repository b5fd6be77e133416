#include "privateNetwork.h"

#include <QProcess>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <sched.h>

namespace {

QString runIp(const QStringList &arguments)
{
    QProcess ip;
    ip.start(QStringLiteral("ip"), arguments);
    if (!ip.waitForFinished() || ip.exitStatus() != QProcess::NormalExit || ip.exitCode() != 0)
        return QStringLiteral("ip %1: %2").arg(arguments.join(QLatin1Char(' ')),
                                              QString::fromLocal8Bit(ip.readAllStandardError()));
    return QString();
}

} // namespace

QString enterPrivateNetwork()
{
    if (unshare(CLONE_NEWNET) != 0)
        return QStringLiteral("unshare: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    return runIp({QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"),
                  QStringLiteral("up")});
}

QString routeMulticastOverLoopback()
{
    // Without "src" the datagrams would leave from 0.0.0.0.
    return runIp({QStringLiteral("route"), QStringLiteral("add"), QStringLiteral("224.0.0.0/4"),
                  QStringLiteral("dev"), QStringLiteral("lo"), QStringLiteral("src"),
                  QStringLiteral("127.0.0.1")});
}
