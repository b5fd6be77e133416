#ifndef EMULATOR_STATUSREPORT_H
#define EMULATOR_STATUSREPORT_H

#include "responseWriter.h"

#include <QByteArray>

struct Engine;

// The Status document: transport, position and the active output format,
// with a `metadata` child for the current track.
QByteArray statusDocument(Engine &engine, ResponseSecurity security);

// The output format the engine runs at, as State and Status report it.
struct ActiveFormat
{
    uint mode = 0; // 0 PCM, 1 SDM
    uint rate = 0;
    uint bits = 0;
    uint channels = 0;
};
ActiveFormat activeFormat(const Engine &engine);

#endif
