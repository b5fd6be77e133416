#include "keygen.h"

#include "keyFolder.h"
#include "sessionParameters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <botan/auto_rng.h>
#include <botan/ec_group.h>
#include <botan/ecdsa.h>
#include <botan/ed25519.h>
#include <botan/pkcs8.h>
#include <botan/x509_key.h>

#include <cstdio>

namespace {

const QStringList keyFiles = {QLatin1String(protocol::signingKeyFile),
                              QLatin1String(protocol::verificationKeyFile),
                              QLatin1String(protocol::agreementKeyFile),
                              QLatin1String(protocol::clientPublicKeyFile)};

bool writeFile(const QString &path, const std::string &content, bool secret, QString *error)
{
    QFile file(path);
    const QFileDevice::Permissions mode = secret
        ? QFileDevice::ReadOwner | QFileDevice::WriteOwner
        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
              | QFileDevice::ReadOther;
    // NewOnly: never replace a key, and create it with its final mode.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, mode)
        || file.write(content.data(), qint64(content.size())) != qint64(content.size())) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace

int runKeygen(const QString &directory)
{
    QTextStream err(stderr);
    QTextStream out(stdout);
    QDir dir(directory);
    if (!dir.exists() && !QDir().mkpath(directory)) {
        err << "engine-emulator: cannot create " << directory << Qt::endl;
        return 2;
    }
    for (const QString &name : keyFiles) {
        if (QFileInfo::exists(dir.filePath(name))) {
            err << "engine-emulator: " << dir.filePath(name)
                << " exists; remove the old key set first" << Qt::endl;
            return 2;
        }
    }

    QString error;
    try {
        Botan::AutoSeeded_RNG rng;
        const Botan::Ed25519_PrivateKey serverKey(rng);
        // A standard EC key (id-ecPublicKey, named curve) that any PKCS#8
        // reader takes; both sides use it for ECDH.
        const Botan::ECDSA_PrivateKey clientKey(rng, Botan::EC_Group(protocol::agreementCurve));

        const bool written =
            writeFile(dir.filePath(keyFiles[0]), Botan::PKCS8::PEM_encode(serverKey), true, &error)
            && writeFile(dir.filePath(keyFiles[1]), Botan::X509::PEM_encode(serverKey), false, &error)
            && writeFile(dir.filePath(keyFiles[2]), Botan::PKCS8::PEM_encode(clientKey), true, &error)
            && writeFile(dir.filePath(keyFiles[3]), Botan::X509::PEM_encode(clientKey), false, &error);
        if (!written) {
            err << "engine-emulator: " << error << Qt::endl;
            return 2;
        }
    } catch (const std::exception &e) {
        err << "engine-emulator: key generation failed: " << e.what() << Qt::endl;
        return 2;
    }

    const QString keys = QFileInfo(directory).absoluteFilePath();
    const QString config = protocol::keyFolder();
    const QString engineConfig = protocol::engineKeyFolder(QStringLiteral("NAME"));
    const char *const serverKey = protocol::signingKeyFile;
    const char *const serverPub = protocol::verificationKeyFile;
    const char *const clientKey = protocol::agreementKeyFile;
    const char *const clientPub = protocol::clientPublicKeyFile;
    out << "Wrote a key set to " << keys << ":\n"
        << "  " << serverKey << "  the emulator's " << protocol::signatureScheme
        << " signing key (private)\n"
        << "  " << serverPub << "  its public key, for the client\n"
        << "  " << clientKey << "  the client's " << protocol::agreementCurve
        << " key-agreement key (private), for the client\n"
        << "  " << clientPub << "  its public key, for the emulator\n"
        << "\n"
        << "Give enginectl its two files, either for every engine (" << config << "):\n"
        << "  mkdir -p '" << config << "' && cp -p '" << keys << "/" << serverPub << "' '" << keys
        << "/" << clientKey << "' '" << config << "/'\n"
        << "or for this engine alone (NAME: the host as given to enginectl, without a\n"
        << "port, or the engine's name after @), which then wins over the pair above:\n"
        << "  mkdir -p '" << engineConfig << "' && cp -p '" << keys << "/" << serverPub << "' '"
        << keys << "/" << clientKey << "' '" << engineConfig << "/'\n"
        << "With either in place, enginectl sends nothing to an engine that does not\n"
        << "authenticate with this key set.\n"
        << "Then start the emulator with:\n"
        << "  engine-emulator --keys '" << keys << "'\n";
    out.flush();
    return 0;
}
