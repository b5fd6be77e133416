#ifndef EMULATOR_CONNECTIONLIMITS_H
#define EMULATOR_CONNECTIONLIMITS_H

// How many clients the engine serves at once, and how many of them may hold
// a status subscription.
namespace connectionLimits {

// More at once is a runaway script, not a user; each costs a descriptor and a
// bounded buffer. When all are taken, the one idle longest that holds no
// subscription makes room.
constexpr int maxClients = 256;
// Places that status subscribers can never take, so that a crowd of them
// cannot lock out a client that wants one answer.
constexpr int reservedForRequests = 32;
constexpr int maxSubscribers = maxClients - reservedForRequests;

} // namespace connectionLimits

#endif
