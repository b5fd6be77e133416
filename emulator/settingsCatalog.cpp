#include "settingsCatalog.h"

namespace catalog {

const QList<Choice> &modes()
{
    static const QList<Choice> list = {
        {QStringLiteral("[source]"), -1},
        {QStringLiteral("PCM"), 0},
        {QStringLiteral("SDM (DSD)"), 1},
    };
    return list;
}

const QList<Choice> &filters()
{
    static const QList<Choice> list = {
        {QStringLiteral("none"), 0},
        {QStringLiteral("linear-phase short"), 1},
        {QStringLiteral("linear-phase long"), 2},
        {QStringLiteral("minimum-phase"), 3},
        {QStringLiteral("gauss-hires"), 4},
        {QStringLiteral("closed-form"), 5},
    };
    return list;
}

const QList<Choice> &shapers()
{
    static const QList<Choice> list = {
        {QStringLiteral("none"), 0},
        {QStringLiteral("RPDF dither"), 1},
        {QStringLiteral("TPDF dither"), 2},
        {QStringLiteral("noise shaping 5th order"), 3},
        {QStringLiteral("noise shaping 7th order"), 4},
    };
    return list;
}

const QList<uint> &rates()
{
    static const QList<uint> list = {0, 44100, 48000, 88200, 96000, 176400, 192000, 352800, 384000};
    return list;
}

const QStringList &inputs()
{
    static const QStringList list = {
        QStringLiteral("Playlist"),
        QStringLiteral("Line in"),
        QStringLiteral("S/PDIF coaxial"),
        QStringLiteral("Network stream"),
    };
    return list;
}

const QStringList &matrixProfiles()
{
    static const QStringList list = {
        QStringLiteral("Default"),
        QStringLiteral("Headphones crossfeed"),
        QStringLiteral("Living room correction"),
        QStringLiteral("Mono"),
    };
    return list;
}

} // namespace catalog
