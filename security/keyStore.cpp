#include "clSessionSecurity.h"
#include "print.h"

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

// The keys live in this folder of the user's configuration directory, or in
// its engines/NAME/ folder for the engine NAME, which then wins:
//   server.pub  the engine's Ed25519 public key (SubjectPublicKeyInfo PEM)
//   client.key  the client's EC key-agreement private key (unencrypted PKCS#8 PEM)
// The engine is given the matching client public key. It signs the SHA-256
// digest of the raw bytes of its key-agreement value (an uncompressed point)
// with Ed25519, and derives the session key from the shared secret with
// HKDF-SHA-256, empty salt and empty info, as the client does.
static const char *const keyFolder = "enginectl";
static const char *const engineFolders = "engines";
static const char *const verificationKeyFile = "server.pub";
static const char *const agreementKeyFile = "client.key";

// HKDF gives exactly the 32 bytes the session cipher needs from an empty salt.
static const char *const agreementKdf = "HKDF(SHA-256)";

// A private key that anyone but its owner may touch is not trusted, the rule
// ssh applies to its identity files.
static const QFile::Permissions foreignAccess = QFile::ReadGroup | QFile::WriteGroup
    | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

// A PEM key is well under a kilobyte; a larger file is not a key, and reading
// it (or a device that never ends) would only cost time and memory.
constexpr off_t maxKeyFileBytes = 64 * 1024;

// Whoever may write the public key, or swap files in its folder, could make
// the client trust an engine of their choosing; ssh refuses such files too.
static const QFile::Permissions foreignWrite = QFile::WriteGroup | QFile::WriteOther;

static QString configurationDirectory()
{
    // A relative path in the variable is invalid by the XDG rules and ignored.
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (QDir::isAbsolutePath(configured))
        return configured;
    return QDir::homePath() + QLatin1String("/.config");
}

static QString keyPath(const QString &folder, const char *name)
{
    return folder + QLatin1Char('/') + QLatin1String(name);
}

static bool holdsKeyFile(const QString &folder)
{
    return QFileInfo::exists(keyPath(folder, verificationKeyFile))
        || QFileInfo::exists(keyPath(folder, agreementKeyFile));
}

// The engine's own folder when it holds a key file, else the default one. The
// two pairs are never mixed: half of one with half of the other cannot work.
// A name that is no plain file name (it comes from the command line) has no
// folder of its own.
static QString chooseKeyFolder(const QString &engineName)
{
    const QString folder = configurationDirectory() + QLatin1Char('/') + QLatin1String(keyFolder);
    const bool plainName = !engineName.isEmpty() && engineName != QLatin1String(".")
        && engineName != QLatin1String("..") && !engineName.contains(QLatin1Char('/'))
        && !engineName.contains(QChar(0));
    if (!plainName)
        return folder;
    const QString engineFolder =
        folder + QLatin1Char('/') + QLatin1String(engineFolders) + QLatin1Char('/') + engineName;
    return holdsKeyFile(engineFolder) ? engineFolder : folder;
}

static void ignoreKeyFile(const QString &path, const char *reason)
{
    print("ignoring key file %s: %s", printable(path).constData(), reason);
}

// The file's bytes, or false with the key file named in a debug line. Only a
// regular file of bounded size is read; opening does not wait on a pipe.
static bool readKeyFile(const QString &path, std::vector<uint8_t> &content)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        ignoreKeyFile(path, "not readable");
        return false;
    }
    struct stat status{};
    const char *problem = nullptr;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        problem = "not a regular file";
    else if (status.st_size > maxKeyFileBytes)
        problem = "larger than 65536 bytes";
    // One byte beyond the limit tells a file that grew since fstat.
    content.resize(size_t(maxKeyFileBytes) + 1);
    size_t length = 0;
    while (!problem && length < content.size()) {
        const ssize_t n = ::read(fd, content.data() + length, content.size() - length);
        if (n == 0)
            break;
        if (n < 0 && errno != EINTR)
            problem = "not readable";
        else if (n > 0)
            length += size_t(n);
    }
    ::close(fd);
    if (!problem && length > size_t(maxKeyFileBytes))
        problem = "larger than 65536 bytes";
    if (problem) {
        ignoreKeyFile(path, problem);
        return false;
    }
    content.resize(length);
    return true;
}

// Library messages about a malformed file can quote its content, so none of
// them is passed on.
static std::unique_ptr<Botan::Public_Key> readPublicKey(const QString &path, bool &wrongType)
{
    const QFileInfo file(path);
    if (!file.isFile()) {
        ignoreKeyFile(path, "not a regular file");
        return nullptr;
    }
    if (file.permissions() & foreignWrite) {
        ignoreKeyFile(path, "group or others may write to it");
        return nullptr;
    }
    std::vector<uint8_t> content;
    if (!readKeyFile(path, content))
        return nullptr;
    std::unique_ptr<Botan::Public_Key> key;
    try {
        Botan::DataSource_Memory source(content);
        key.reset(Botan::X509::load_key(source));
    } catch (...) {
        ignoreKeyFile(path, "not a readable public key");
        return nullptr;
    }
    // The engine signs with Ed25519; any other key would fail inside the
    // library with a message of its own.
    if (!dynamic_cast<const Botan::Ed25519_PublicKey *>(key.get())) {
        ignoreKeyFile(path, "not an Ed25519 public key");
        wrongType = true;
        return nullptr;
    }
    return key;
}

static std::unique_ptr<Botan::Private_Key> readPrivateKey(const QString &path)
{
    if (QFileInfo(path).permissions() & foreignAccess) {
        ignoreKeyFile(path, "group or others have access to it");
        return nullptr;
    }
    std::vector<uint8_t> content;
    if (!readKeyFile(path, content))
        return nullptr;
    try {
        Botan::DataSource_Memory source(content);
        return Botan::PKCS8::load_key(source);
    } catch (...) {
        ignoreKeyFile(path, "not a readable unencrypted private key");
        return nullptr;
    }
}

void clSessionSecurity::loadKeys(const QString &engineName)
{
    if (keysLoaded)
        return;
    keysLoaded = true;
    const QString folderPath = chooseKeyFolder(engineName);
    keysProvisioned = holdsKeyFile(folderPath);
    const QString verificationPath = keyPath(folderPath, verificationKeyFile);
    const QString agreementPath = keyPath(folderPath, agreementKeyFile);
    const QFileInfo folder(folderPath);
    if (folder.exists() && (folder.permissions() & foreignWrite)) {
        for (const QString &path : {verificationPath, agreementPath}) {
            if (QFileInfo::exists(path))
                ignoreKeyFile(path, "group or others may write to its folder");
        }
        return;
    }
    if (QFileInfo::exists(verificationPath))
        verificationKey = readPublicKey(verificationPath, verificationKeyWrongType);
    if (QFileInfo::exists(agreementPath))
        loadAgreementKey(agreementPath);
}

void clSessionSecurity::loadAgreementKey(const QString &path)
{
    const std::unique_ptr<Botan::Private_Key> stored = readPrivateKey(path);
    if (!stored)
        return;
    // A standard EC key loads as a signature key, which refuses key agreement;
    // the same curve and private value make the agreement key.
    const auto *ecKey = dynamic_cast<const Botan::EC_PrivateKey *>(stored.get());
    if (!ecKey) {
        ignoreKeyFile(path, "not an elliptic-curve private key");
        return;
    }
    try {
        agreementKey = std::make_unique<Botan::ECDH_PrivateKey>(random(), ecKey->domain(),
                                                                ecKey->private_value());
        keyAgreement = std::make_unique<Botan::PK_Key_Agreement>(*agreementKey, random(),
                                                                 agreementKdf);
    } catch (...) {
        keyAgreement.reset();
        agreementKey.reset();
        ignoreKeyFile(path, "not usable for key agreement");
    }
}
