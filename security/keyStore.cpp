#include "clSessionSecurity.h"
#include "print.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <botan/data_src.h>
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

static std::string nativePath(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

// Library messages about a malformed file can quote its content, so none of
// them is passed on.
static std::unique_ptr<Botan::Public_Key> readPublicKey(const QString &path)
{
    try {
        Botan::DataSource_Stream source(nativePath(path));
        return std::unique_ptr<Botan::Public_Key>(Botan::X509::load_key(source));
    } catch (...) {
        ignoreKeyFile(path, "not a readable public key");
        return nullptr;
    }
}

static std::unique_ptr<Botan::Private_Key> readPrivateKey(const QString &path)
{
    if (QFileInfo(path).permissions() & foreignAccess) {
        ignoreKeyFile(path, "group or others have access to it");
        return nullptr;
    }
    try {
        Botan::DataSource_Stream source(nativePath(path));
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
    const QString folder = chooseKeyFolder(engineName);
    keysProvisioned = holdsKeyFile(folder);
    const QString verificationPath = keyPath(folder, verificationKeyFile);
    if (QFileInfo::exists(verificationPath))
        verificationKey = readPublicKey(verificationPath);
    const QString agreementPath = keyPath(folder, agreementKeyFile);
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
