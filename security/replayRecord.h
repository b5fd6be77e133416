#ifndef REPLAYRECORD_H
#define REPLAYRECORD_H

#include <QByteArray>
#include <QString>

#include <optional>

// The engine key values a key folder's keys have accepted, as SHA-256
// digests in a file of that folder. The engine signs only its key value, so
// an authentication recorded on the wire and played back later would pass
// as new; a value seen before is refused instead.
class ReplayRecord
{
public:
    explicit ReplayRecord(const QString &keyFolder);

    static QByteArray digestOf(const QByteArray &value);

    // Reads the record; a missing or unreadable one holds nothing.
    bool contains(const QByteArray &digest);
    // Adds the digest, dropping the oldest beyond the bound, and replaces the
    // file at once (a temporary file renamed over it). The reason on failure.
    std::optional<QString> add(const QByteArray &digest);

    const QString &path() const { return filePath; }

private:
    void load();

    QString folder;
    QString filePath;
    QByteArray digests;
    bool loaded = false;
};

#endif
