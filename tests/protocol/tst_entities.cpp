// The second level of attribute escaping, as a value travels: the engine
// escapes it, its XML writer escapes it once more, the client's XML reader
// resolves that level and the client unescapes the rest.
#include "entities.h"

#include <QBuffer>
#include <QTest>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

class tst_entities : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
};

void tst_entities::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");  // what escapeEntities makes of it
    QTest::addColumn<QString>("received"); // what the client ends up with

    QTest::newRow("plain") << "Blue Hour" << "Blue Hour" << "Blue Hour";
    QTest::newRow("each character") << "&<>\"'" << "&amp;&lt;&gt;&quot;&apos;" << "&<>\"'";
    QTest::newRow("ampersand in a name") << "Rain & Snow" << "Rain &amp; Snow"
                                         << "Rain & Snow";
    QTest::newRow("entity text stays text") << "&lt;&amp;" << "&amp;lt;&amp;amp;" << "&lt;&amp;";
    QTest::newRow("non-ASCII") << "Чайковский – 交响曲" << "Чайковский – 交响曲"
                               << "Чайковский – 交响曲";
    QTest::newRow("empty") << "" << "" << "";
    // The fixed order of the unescaping steps cannot tell a quote or
    // apostrophe entity written as text from an escaped quote: both arrive as
    // the character.
    QTest::newRow("quote entity as text") << "&quot;" << "&amp;quot;" << "\"";
    QTest::newRow("apostrophe entity as text") << "&apos;x" << "&amp;apos;x" << "'x";
}

void tst_entities::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QFETCH(QString, received);
    QCOMPARE(protocol::escapeEntities(text), escaped);

    QByteArray document;
    QXmlStreamWriter writer(&document);
    writer.writeStartDocument();
    writer.writeEmptyElement(QStringLiteral("Item"));
    writer.writeAttribute(QStringLiteral("artist"), protocol::escapeEntities(text));
    writer.writeEndDocument();

    QXmlStreamReader reader(document);
    while (!reader.atEnd() && !reader.isStartElement())
        reader.readNext();
    QVERIFY(!reader.hasError());
    QCOMPARE(reader.attributes().value(QStringLiteral("artist")).toString(), escaped);
    QCOMPARE(protocol::unescapeEntities(escaped), received);
}

QTEST_GUILESS_MAIN(tst_entities)
#include "tst_entities.moc"
