#ifndef CLSESSIONSECURITY_H
#define CLSESSIONSECURITY_H

#include <botan/ecc_key.h>
#include <botan/pubkey.h>
#include <botan/rng.h>
#include <botan/symkey.h>

#include <memory>

class QString;

// Key material of the control interface; outlives every connection.
struct clSessionSecurity
{
    clSessionSecurity();

    // The generator is seeded on first use: seeding costs more than a whole
    // run that never encrypts anything.
    Botan::RandomNumberGenerator &random();

    // Reads the key files once, on the first authentication attempt, so that
    // runs without one never touch them. Unusable files are skipped.
    void loadKeys();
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
};

#endif
