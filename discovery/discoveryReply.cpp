// The engines' answers to the discovery query.
#include "clControlInterface.h"

#include <QMessageLogger>
#include <QXmlStreamReader>

namespace {

// The word every discovery document carries; any other text marks a stranger.
const QLatin1String discoveryWord("mirotone");

void logDebug(const char *format, const QString &text)
{
    QMessageLogger(nullptr, 0, nullptr).debug(format, text.toUtf8().constData());
}

} // namespace

// Reads one datagram. Emits hostDiscovered for an acceptable answer and returns
// false for one that is rejected.
bool clControlInterface::parseDiscoveryDatagram(const QByteArray &payload, const QString &sender)
{
    QXmlStreamReader reader(payload);
    QString name;
    QString version;

    for (;;) {
        switch (reader.readNext()) {
        case QXmlStreamReader::NoToken:
            QMessageLogger(nullptr, 0, nullptr).debug("empty discovery response!");
            return false;
        case QXmlStreamReader::Invalid:
            logDebug("invalid discovery response: %s", reader.errorString());
            return false;
        case QXmlStreamReader::StartElement:
            if (reader.name() == QLatin1String("discover")) {
                const QXmlStreamAttributes attributes = reader.attributes();
                if (attributes.value(QLatin1String("result")) != QLatin1String("OK"))
                    return false;
                name = attributes.value(QLatin1String("name")).toString();
                version = attributes.value(QLatin1String("version")).toString();
            }
            break;
        case QXmlStreamReader::Characters:
            if (reader.text() != discoveryWord) {
                logDebug("wrong content in discovery message '%s'", reader.text().toString());
                return false;
            }
            break;
        case QXmlStreamReader::EndDocument:
            emit hostDiscovered(sender, name, version);
            return true;
        default:
            break;
        }
    }
}
