#ifndef SESSIONKEYS_H
#define SESSIONKEYS_H

#include "clSessionSecurity.h"

#include <botan/ecc_key.h>
#include <botan/pubkey.h>
#include <botan/rng.h>
#include <botan/symkey.h>

#include <memory>

// The key material behind clSessionSecurity; only its own sources see it.
struct clSessionSecurity::Keys
{
    // The generator is seeded on first use: seeding costs more than a whole
    // run that never encrypts anything.
    Botan::RandomNumberGenerator &random();

    // Null until first use.
    std::unique_ptr<Botan::RandomNumberGenerator> rng;
    Botan::SymmetricKey sessionKey{std::string()};
    std::unique_ptr<Botan::EC_PrivateKey> agreementKey;
    std::unique_ptr<Botan::PK_Key_Agreement> keyAgreement;
    std::unique_ptr<Botan::Public_Key> publicKey;
    std::unique_ptr<Botan::Public_Key> verificationKey;
    // server.pub held a key, but not one the engine signs with.
    bool verificationKeyWrongType = false;
    bool keysLoaded = false;
    bool keysProvisioned = false;
};

#endif
