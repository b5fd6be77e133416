#ifndef EMULATOR_SETTINGSCATALOG_H
#define EMULATOR_SETTINGSCATALOG_H

#include <QList>
#include <QString>
#include <QStringList>

// The engine's selectable settings. Setters take an index into these lists.
struct Choice
{
    QString name;
    int value; // the engine's own code, reported beside the index
};

namespace catalog {

const QList<Choice> &modes();
const QList<Choice> &filters();
const QList<Choice> &shapers();
// Output rates in Hz; index 0 means "follow the source" and reports 0.
const QList<uint> &rates();
const QStringList &inputs();
const QStringList &matrixProfiles();

// Volume in dB.
constexpr double volumeMin = -60.0;
constexpr double volumeMax = 0.0;
constexpr double volumeStep = 1.0;
constexpr double volumeDefault = -20.0;

// SetDisplay and SetTransport accept these values.
constexpr int displayValues = 4;   // 0 off, 1 dim, 2 normal, 3 bright
constexpr int transportValues = 3; // 0 local, 1 network, 2 removable
constexpr int repeatValues = 3;    // the values of Repeat: off, track, all

} // namespace catalog

#endif
