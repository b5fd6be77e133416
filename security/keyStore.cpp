#include "clSessionSecurity.h"
#include "keyFolder.h"
#include "sessionKeys.h"
#include "sessionParameters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <botan/data_src.h>
#include <botan/ed25519.h>
#include <botan/ecdh.h>
#include <botan/pkcs8.h>
#include <botan/x509_key.h>

// The keys live in the key folder, or in the engine's own folder, which then
// wins (keyFolder.h):
//   server.pub  the engine's Ed25519 public key (SubjectPublicKeyInfo PEM)
//   client.key  the client's EC key-agreement private key (unencrypted PKCS#8 PEM)
// The engine is given the matching client public key. How it signs and derives
// the session key is in sessionParameters.h.
using protocol::agreementKeyFile;
using protocol::verificationKeyFile;

// A private key that anyone but its owner may touch is not trusted, the rule
// ssh applies to its identity files.
constexpr mode_t foreignAccess = S_IRWXG | S_IRWXO;

// A PEM key is well under a kilobyte; a larger file is not a key, and reading
// it (or a device that never ends) would only cost time and memory.
constexpr off_t maxKeyFileBytes = 64 * 1024;

// Whoever may write the public key, or swap files in a folder on its way,
// could make the client trust an engine of their choosing.
constexpr mode_t foreignWrite = S_IWGRP | S_IWOTH;

static QString keyPath(const QString &folder, const char *name)
{
    return folder + QLatin1Char('/') + QLatin1String(name);
}

static bool holdsKeyFile(const QString &folder)
{
    return QFileInfo::exists(keyPath(folder, verificationKeyFile))
        || QFileInfo::exists(keyPath(folder, agreementKeyFile));
}

// The engines' folders that hold a key file, in name order.
static QStringList engineFolders()
{
    const QDir parent(protocol::engineFoldersParent());
    QStringList folders;
    for (const QString &name : parent.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                                QDir::Name)) {
        if (holdsKeyFile(parent.filePath(name)))
            folders.append(parent.filePath(name));
    }
    return folders;
}

// The engine's own folder: the name as typed in any case, since host names
// and engine names are compared without it elsewhere too; the exact
// spelling wins over another. Empty when there is none.
static QString engineFolderFor(const QString &engineName, const QStringList &folders)
{
    if (protocol::engineKeyFolder(engineName).isEmpty())
        return QString();
    for (Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        for (const QString &folder : folders) {
            if (QFileInfo(folder).fileName().compare(engineName, sensitivity) == 0)
                return folder;
        }
    }
    return QString();
}

// Who may own a key file or a folder on its way: the user, or the system.
static bool trustedOwner(uid_t owner)
{
    return owner == 0 || owner == ::getuid();
}

// Why this folder could let someone else put a key file of their choosing in
// place; empty when it cannot. Above a key's own folder, one that others may
// write to is allowed where the sticky bit keeps them from renaming or
// removing what is not theirs and root owns it, as /tmp.
static QString folderProblem(const QString &folder, bool keyFolder, const QString &named)
{
    struct stat status{};
    const QString name = folder == named ? QStringLiteral("its folder") : folder;
    if (::stat(QFile::encodeName(folder).constData(), &status) != 0)
        return QStringLiteral("%1 cannot be examined").arg(name);
    if (!trustedOwner(status.st_uid))
        return QStringLiteral("%1 is owned by another user").arg(name);
    const bool foreignWritable = (status.st_mode & foreignWrite) != 0;
    const bool stickyRoot = (status.st_mode & S_ISVTX) && status.st_uid == 0;
    if (foreignWritable && (keyFolder || !stickyRoot))
        return QStringLiteral("group or others may write to %1").arg(name);
    return QString();
}

// Checks the folders on the way to a key file, both those it is named
// through and those its links lead to, up to the root.
static QString pathProblem(const QString &path)
{
    const QFileInfo file(path);
    const QString named = QFileInfo(file.absolutePath()).canonicalFilePath();
    const QString target = file.canonicalFilePath();
    const QString resolved = target.isEmpty() ? QString() : QFileInfo(target).absolutePath();
    for (const QString &start : {named, resolved}) {
        QString folder = start;
        for (bool keyFolder = true; !folder.isEmpty(); keyFolder = false) {
            const QString problem = folderProblem(folder, keyFolder, named);
            if (!problem.isEmpty())
                return problem;
            const QString parent = QFileInfo(folder).absolutePath();
            folder = parent == folder ? QString() : parent;
        }
    }
    return QString();
}

// The file's bytes, or false with the reason it is not used. Only a regular
// file of bounded size is read; opening does not wait on a pipe.
static bool readKeyFile(const QString &path, mode_t forbiddenMode, const char *forbiddenReason,
                        std::vector<uint8_t> &content, QString *problem)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *problem = QStringLiteral("not readable");
        return false;
    }
    struct stat status{};
    const char *reason = nullptr;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        reason = "not a regular file";
    else if (!trustedOwner(status.st_uid))
        reason = "owned by another user";
    else if (status.st_mode & forbiddenMode)
        reason = forbiddenReason;
    else if (status.st_size > maxKeyFileBytes)
        reason = "larger than 65536 bytes";
    // One byte beyond the limit tells a file that grew since fstat.
    content.resize(size_t(maxKeyFileBytes) + 1);
    size_t length = 0;
    while (!reason && length < content.size()) {
        const ssize_t n = ::read(fd, content.data() + length, content.size() - length);
        if (n == 0)
            break;
        if (n < 0 && errno != EINTR)
            reason = "not readable";
        else if (n > 0)
            length += size_t(n);
    }
    ::close(fd);
    if (!reason && length > size_t(maxKeyFileBytes))
        reason = "larger than 65536 bytes";
    if (reason) {
        *problem = QString::fromLatin1(reason);
        return false;
    }
    content.resize(length);
    return true;
}

// The engine's public key from the bytes of a file, or null with the reason.
// Library messages about malformed bytes can quote them, so none of them is
// passed on.
static std::unique_ptr<Botan::Public_Key> decodeVerificationKey(const std::vector<uint8_t> &content,
                                                                const char **problem)
{
    std::unique_ptr<Botan::Public_Key> key;
    try {
        Botan::DataSource_Memory source(content);
        key.reset(Botan::X509::load_key(source));
    } catch (...) {
        *problem = "not a readable public key";
        return nullptr;
    }
    // The engine signs with Ed25519; any other key would fail inside the
    // library with a message of its own.
    if (!dynamic_cast<const Botan::Ed25519_PublicKey *>(key.get())) {
        *problem = "not an Ed25519 public key";
        return nullptr;
    }
    return key;
}

static std::unique_ptr<Botan::Public_Key> readPublicKey(const QString &path, QString *problem)
{
    std::vector<uint8_t> content;
    if (!readKeyFile(path, foreignWrite, "group or others may write to it", content, problem))
        return nullptr;
    const char *reason = nullptr;
    std::unique_ptr<Botan::Public_Key> key = decodeVerificationKey(content, &reason);
    if (!key)
        *problem = QString::fromLatin1(reason);
    return key;
}

static std::unique_ptr<Botan::Private_Key> readPrivateKey(const QString &path, QString *problem)
{
    std::vector<uint8_t> content;
    if (!readKeyFile(path, foreignAccess, "group or others have access to it", content, problem))
        return nullptr;
    try {
        Botan::DataSource_Memory source(content);
        return Botan::PKCS8::load_key(source);
    } catch (...) {
        *problem = QStringLiteral("not a readable unencrypted private key");
        return nullptr;
    }
}

void clSessionSecurity::loadKeys(const QString &engineName)
{
    if (keys->keysLoaded)
        return;
    keys->keysLoaded = true;
    // The engine's own folder wins over the default one. The two pairs are
    // never mixed: half of one with half of the other cannot work.
    const QStringList folders = engineFolders();
    const QString engineFolder = engineFolderFor(engineName, folders);
    const QString folderPath = engineFolder.isEmpty() ? protocol::keyFolder() : engineFolder;
    keys->keysProvisioned = holdsKeyFile(folderPath);
    keys->otherEnginesOnly = !keys->keysProvisioned && !folders.isEmpty();
    keys->folder = folderPath;
    keys->verificationPath = keyPath(folderPath, verificationKeyFile);
    keys->agreementPath = keyPath(folderPath, agreementKeyFile);
    keys->verificationProblem = keys->agreementProblem = QStringLiteral("no such file");
    // Files owned by someone else, or in reach of someone else through a
    // folder on their way, are ignored: the keys decide whom the client trusts.
    if (QFileInfo::exists(keys->verificationPath)) {
        QString problem = pathProblem(keys->verificationPath);
        if (problem.isEmpty())
            keys->verificationKey = readPublicKey(keys->verificationPath, &problem);
        if (!keys->verificationKey)
            ignoreKeyFile(keys->verificationPath, problem, &keys->verificationProblem);
        else
            keys->verificationProblem.clear();
    }
    if (QFileInfo::exists(keys->agreementPath)) {
        const QString problem = pathProblem(keys->agreementPath);
        if (!problem.isEmpty())
            ignoreKeyFile(keys->agreementPath, problem, &keys->agreementProblem);
        else
            loadAgreementKey(keys->agreementPath);
    }
}

void clSessionSecurity::loadAgreementKey(const QString &path)
{
    QString *problem = &keys->agreementProblem;
    problem->clear();
    QString reason;
    const std::unique_ptr<Botan::Private_Key> stored = readPrivateKey(path, &reason);
    if (!stored) {
        ignoreKeyFile(path, reason, problem);
        return;
    }
    // A standard EC key loads as a signature key, which refuses key agreement;
    // the same curve and private value make the agreement key.
    const auto *ecKey = dynamic_cast<const Botan::EC_PrivateKey *>(stored.get());
    if (!ecKey) {
        ignoreKeyFile(path, QStringLiteral("not an elliptic-curve private key"), problem);
        return;
    }
    try {
        keys->agreementKey = std::make_unique<Botan::ECDH_PrivateKey>(
            keys->random(), ecKey->domain(), ecKey->private_value());
        keys->keyAgreement = std::make_unique<Botan::PK_Key_Agreement>(
            *keys->agreementKey, keys->random(), protocol::agreementKdf);
    } catch (...) {
        keys->keyAgreement.reset();
        keys->agreementKey.reset();
        ignoreKeyFile(path, QStringLiteral("not usable for key agreement"), problem);
    }
}

void clSessionSecurity::ignoreKeyFile(const QString &path, const QString &reason, QString *problem)
{
    note(QStringLiteral("ignoring key file %1: %2").arg(path, reason));
    *problem = reason;
}

bool clSessionSecurity::useVerificationKey(const QByteArray &encoded)
{
    const char *problem = nullptr;
    keys->verificationKey =
        decodeVerificationKey(std::vector<uint8_t>(encoded.cbegin(), encoded.cend()), &problem);
    keys->keysLoaded = true;
    keys->keysProvisioned = true;
    keys->verificationPath = QStringLiteral("the verification key given");
    keys->verificationProblem = QLatin1String(problem);
    return keys->verificationKey != nullptr;
}
