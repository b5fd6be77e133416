#ifndef PLAYLISTFILE_H
#define PLAYLISTFILE_H

#include <QByteArray>
#include <QString>

// Reads the local playlist that "--playlist-upload" sends. False, with the
// reason, when it cannot be read: uploading nothing over the engine's copy
// would lose the stored playlist.
bool readPlaylistFile(const QString &path, QByteArray *content, QString *reason);

#endif
