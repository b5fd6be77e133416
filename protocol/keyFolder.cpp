#include "keyFolder.h"

#include <QDir>

namespace protocol {

namespace {
constexpr char keyFolderName[] = "enginectl";
constexpr char engineFolders[] = "engines";
} // namespace

QString keyFolder()
{
    // A relative path in the variable is invalid by the XDG rules and ignored.
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString base =
        QDir::isAbsolutePath(configured) ? configured : QDir::homePath() + QLatin1String("/.config");
    return base + QLatin1Char('/') + QLatin1String(keyFolderName);
}

QString engineKeyFolder(const QString &engineName)
{
    // The name comes from the command line or from the network: it must not
    // lead anywhere but one folder below engines/.
    const bool plainName = !engineName.isEmpty() && engineName != QLatin1String(".")
        && engineName != QLatin1String("..") && !engineName.contains(QLatin1Char('/'))
        && !engineName.contains(QChar(0));
    if (!plainName)
        return QString();
    return engineFoldersParent() + QLatin1Char('/') + engineName;
}

QString engineFoldersParent()
{
    return keyFolder() + QLatin1Char('/') + QLatin1String(engineFolders);
}

} // namespace protocol
