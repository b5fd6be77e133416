#include "privateNetwork.h"

#include <QProcess>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <QFile>

#include <sched.h>
#include <sys/mount.h>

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

namespace {

QString enterPrivateMounts()
{
    if (unshare(CLONE_NEWNS) != 0)
        return QStringLiteral("unshare: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    // Keeps the mounts from propagating back to the machine's namespace.
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return QStringLiteral("private /: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    return QString();
}

} // namespace

QString bindFile(const QString &file, const QString &path)
{
    const QString failure = enterPrivateMounts();
    if (!failure.isEmpty())
        return failure;
    if (mount(QFile::encodeName(file).constData(), QFile::encodeName(path).constData(), nullptr,
              MS_BIND, nullptr) != 0)
        return QStringLiteral("mount: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    return QString();
}

QString mountSmallTmpfs(const QString &path, int kib)
{
    const QString failure = enterPrivateMounts();
    if (!failure.isEmpty())
        return failure;
    const QByteArray options = "size=" + QByteArray::number(kib) + "k";
    if (mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, options.constData()) != 0)
        return QStringLiteral("mount: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    return QString();
}
