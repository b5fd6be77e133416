// The least a listing can cost with our libraries: connect, send the request
// line, feed the response to the XML reader one line at a time as the client
// does, and print every item's line through the same logger in the same format.
// Nothing else: no signals, no attribute readers, no dispatch tables.
//   print-floor REQUEST_LINE
#include "controlProtocol.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QMessageLogger>
#include <QTcpSocket>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

using protocol::controlPort;

template<typename... Args>
void print(const char *format, Args... args)
{
    QMessageLogger(nullptr, 0, nullptr).debug(format, args...);
}

QByteArray utf8(const QXmlStreamAttributes &a, QLatin1String name)
{
    return a.value(name).toUtf8();
}

uint number(const QXmlStreamAttributes &a, QLatin1String name)
{
    return a.value(name).toUInt();
}

void printDirectory(const QXmlStreamAttributes &a)
{
    using L = QLatin1String;
    print("directory %s [%s]:\n\t%s/%s/%s/%s/%s/%s (%u/%u/%u/%u) \"%s\"",
          utf8(a, L("path")).constData(), utf8(a, L("hash")).constData(),
          utf8(a, L("artist")).constData(), utf8(a, L("composer")).constData(),
          utf8(a, L("performer")).constData(), utf8(a, L("album")).constData(),
          utf8(a, L("genre")).constData(), utf8(a, L("date")).constData(), number(a, L("rate")),
          number(a, L("bits")), number(a, L("channels")), number(a, L("bitrate")),
          utf8(a, L("cover")).constData());
}

void printFile(const QXmlStreamAttributes &a)
{
    using L = QLatin1String;
    print("\tfile \"%s\" [%s] (%u):\n\t\t%s/%s/%s/%s/%s/%s (%f) \"%s\"",
          utf8(a, L("name")).constData(), utf8(a, L("hash")).constData(), number(a, L("number")),
          utf8(a, L("song")).constData(), utf8(a, L("artist")).constData(),
          utf8(a, L("composer")).constData(), utf8(a, L("performer")).constData(),
          utf8(a, L("genre")).constData(), utf8(a, L("date")).constData(),
          a.value(L("length")).toDouble(), utf8(a, L("cover")).constData());
}

void printPlaylistItem(const QXmlStreamAttributes &a)
{
    using L = QLatin1String;
    print("[%u] (%u/%u/%u/%u) %s {%s}\n\t%s/%s/%s/%s/%s %.3f (%d) \"%s\"", number(a, L("index")),
          number(a, L("rate")), number(a, L("bits")), number(a, L("channels")),
          number(a, L("bitrate")), utf8(a, L("uri")).constData(), utf8(a, L("mime")).constData(),
          utf8(a, L("artist")).constData(), utf8(a, L("composer")).constData(),
          utf8(a, L("performer")).constData(), utf8(a, L("album")).constData(),
          utf8(a, L("song")).constData(), a.value(L("length")).toDouble(),
          int(QByteArray::fromBase64(a.value(L("picture")).toLatin1()).size()),
          utf8(a, L("cover")).constData());
}

// Returns true at the end of the response document.
bool decodeLine(QXmlStreamReader &reader, QByteArrayView line)
{
    reader.addData(QString::fromUtf8(line));
    for (;;) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            const QStringView name = reader.name();
            if (name == QLatin1String("LibraryDirectory"))
                printDirectory(reader.attributes());
            else if (name == QLatin1String("LibraryFile"))
                printFile(reader.attributes());
            else if (name == QLatin1String("PlaylistItem"))
                printPlaylistItem(reader.attributes());
            break;
        }
        case QXmlStreamReader::EndDocument:
            return true;
        case QXmlStreamReader::Invalid:
            if (reader.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
                print("error: %s", reader.errorString().toUtf8().constData());
                return true;
            }
            return false;
        case QXmlStreamReader::NoToken:
            return false;
        default:
            break;
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2)
        return 1;
    QCoreApplication application(argc, argv);
    const QByteArray request = QByteArray(argv[1]) + '\n';
    QTcpSocket socket;
    QXmlStreamReader reader;
    QByteArray buffer;
    // The front of the buffer already searched for a line feed in vain.
    qsizetype searched = 0;

    QObject::connect(&socket, &QTcpSocket::connected, [&] { socket.write(request); });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, [&] { QCoreApplication::exit(2); });
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
        buffer.append(socket.readAll());
        qsizetype consumed = 0;
        for (qsizetype end; (end = buffer.indexOf('\n', std::max(consumed, searched))) >= 0;
             consumed = end + 1) {
            if (decodeLine(reader, QByteArrayView(buffer).sliced(consumed, end + 1 - consumed))) {
                QCoreApplication::exit(0);
                return;
            }
        }
        buffer.remove(0, consumed);
        searched = buffer.size();
    });
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), controlPort);
    return QCoreApplication::exec();
}
