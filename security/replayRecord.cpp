#include "replayRecord.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The record's name in the key folder.
constexpr char recordFileName[] = "seen-authentications";

constexpr qsizetype digestBytes = 32; // SHA-256
// Years of runs for anyone; the file stays at 3.2 MB at most, read and
// rewritten once per authentication.
constexpr qsizetype maxDigests = 100000;
constexpr qsizetype maxRecordBytes = maxDigests * digestBytes;

// The file as the folder is: readable by whom the folder lets read, never
// executable.
constexpr QFile::Permissions recordPermissionMask = QFile::ReadOwner | QFile::WriteOwner
    | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;

} // namespace

ReplayRecord::ReplayRecord(const QString &keyFolder)
    : folder(keyFolder), filePath(keyFolder + QLatin1Char('/') + QLatin1String(recordFileName))
{
}

QByteArray ReplayRecord::digestOf(const QByteArray &value)
{
    return QCryptographicHash::hash(value, QCryptographicHash::Sha256);
}

void ReplayRecord::load()
{
    if (loaded)
        return;
    loaded = true;
    // Opening does not wait on a pipe put in the record's place.
    const int fd = ::open(QFile::encodeName(filePath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat status{};
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        // Only the newest whole digests count, however large the file grew.
        const off_t whole = status.st_size - status.st_size % digestBytes;
        const off_t start = std::max<off_t>(0, whole - maxRecordBytes);
        digests.resize(qsizetype(whole - start));
        qsizetype length = 0;
        while (length < digests.size()) {
            const ssize_t n = ::pread(fd, digests.data() + length, size_t(digests.size() - length),
                                      start + length);
            if (n == 0 || (n < 0 && errno != EINTR))
                break;
            if (n > 0)
                length += n;
        }
        digests.truncate(length - length % digestBytes);
    }
    ::close(fd);
}

bool ReplayRecord::contains(const QByteArray &digest)
{
    load();
    for (qsizetype at = 0; at + digestBytes <= digests.size(); at += digestBytes) {
        if (std::memcmp(digests.constData() + at, digest.constData(), size_t(digestBytes)) == 0)
            return true;
    }
    return false;
}

std::optional<QString> ReplayRecord::add(const QByteArray &digest)
{
    load();
    digests.append(digest.left(digestBytes));
    if (digests.size() > maxRecordBytes)
        digests.remove(0, digests.size() - maxRecordBytes);
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    file.setPermissions(QFileInfo(folder).permissions() & recordPermissionMask);
    if (file.write(digests) != digests.size() || !file.commit())
        return file.errorString();
    return std::nullopt;
}
