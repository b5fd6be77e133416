#ifndef DECODERRIG_H
#define DECODERRIG_H

#include "clControlInterface.h"
#include "scriptedPeer.h"
#include "signalRecorder.h"

#include <QStringList>

// A fresh interface on a scripted connection; its signals are recorded from
// just after connected on.
struct DecoderRig
{
    clControlInterface client;
    ScriptedPeer peer{client};
    SignalRecorder recorder{&client};

    bool start()
    {
        if (!peer.connectClient())
            return false;
        recorder.clear();
        return true;
    }
};

// The signals that the bytes give on a fresh connection, sent in one piece
// (pieceSize 0) or in pieces of pieceSize bytes; a failed send shows as the
// last entry "send failed".
inline QStringList decodedSignals(const QByteArray &bytes, int pieceSize = 0)
{
    DecoderRig rig;
    if (!rig.start())
        return {QStringLiteral("connection failed")};
    const bool sent = pieceSize > 0 ? rig.peer.sendInPieces(bytes, pieceSize) : rig.peer.send(bytes);
    QStringList signalTexts = rig.recorder.rendered();
    if (!sent)
        signalTexts.append(QStringLiteral("send failed"));
    return signalTexts;
}

// The bytes must give the expected signals both in one piece and byte by byte.
#define CL_COMPARE_DECODING(bytes, expected)                                                       \
    do {                                                                                           \
        QCOMPARE(decodedSignals(bytes), expected);                                                 \
        QCOMPARE(decodedSignals(bytes, 1), expected);                                              \
    } while (false)

// A response document on one line, with the declaration the engine sends.
inline QByteArray document(const QByteArray &body)
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + body + '\n';
}

#endif
