#include "playlistFile.h"

#include <QFile>

bool readPlaylistFile(const QString &path, QByteArray *content, QString *reason)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        *content = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        *reason = file.errorString();
        return false;
    }
    return true;
}
