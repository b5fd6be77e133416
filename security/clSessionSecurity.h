#ifndef CLSESSIONSECURITY_H
#define CLSESSIONSECURITY_H

#include <QString>

#include <botan/ecc_key.h>
#include <botan/pubkey.h>
#include <botan/rng.h>
#include <botan/symkey.h>

#include <memory>

// Key material of the control interface; outlives every connection.
struct clSessionSecurity
{
    clSessionSecurity();

    // The generator is seeded on first use: seeding costs more than a whole
    // run that never encrypts anything.
    Botan::RandomNumberGenerator &random();

    // Reads the key files once: those of the engine of this name (the host as
    // typed, or the discovered name) when it has a folder of its own, else the
    // default pair. Unusable files are skipped.
    void loadKeys(const QString &engineName = QString());
    void loadAgreementKey(const QString &path);

    // Null until first use.
    std::unique_ptr<Botan::RandomNumberGenerator> rng;
    Botan::SymmetricKey sessionKey;
    std::unique_ptr<Botan::EC_PrivateKey> agreementKey;
    std::unique_ptr<Botan::PK_Key_Agreement> keyAgreement;
    std::unique_ptr<Botan::Public_Key> publicKey;
    std::unique_ptr<Botan::Public_Key> verificationKey;
    // server.pub held a key, but not one the engine signs with.
    bool verificationKeyWrongType = false;
    bool keysLoaded = false;
    // A key file exists for the engine, whether or not it loaded: the engine
    // must then prove itself before anything is sent.
    bool keysProvisioned = false;
};

#endif
