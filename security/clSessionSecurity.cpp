#include "clSessionSecurity.h"

#include <botan/auto_rng.h>

// Reseed after this many requests for random bytes.
constexpr size_t rngReseedInterval = 1024;

clSessionSecurity::clSessionSecurity() : sessionKey(std::string())
{
}

Botan::RandomNumberGenerator &clSessionSecurity::random()
{
    if (!rng)
        rng = std::make_unique<Botan::AutoSeeded_RNG>(rngReseedInterval);
    return *rng;
}
