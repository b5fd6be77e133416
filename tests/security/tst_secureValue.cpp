#include "clControlInterface.h"
#include "clControlInterfaceProbe.h"
#include "scriptedPeer.h"
#include "sessionParameters.h"

#include <QSignalSpy>
#include <QTest>
#include <QXmlStreamReader>

#include <botan/aead.h>
#include <botan/auto_rng.h>

#include <memory>

// Known answer: ChaCha20-Poly1305 with the key and nonce of the AEAD example
// in RFC 8439 (section 2.8.2), its plaintext and no associated data. The value
// was made once with OpenSSL's EVP_chacha20_poly1305 in a small C program and
// confirmed with the Python cryptography package; neither is needed to run the test.
static const char *const knownText = "Ladies and Gentlemen of the class of '99: If I could offer "
                                     "you only one tip for the future, sunscreen would be it.";
static const char *const knownValue =
    "0xqNNGSOYNt7hq+8U+9+wqSt7VEpbgj+qeK1pzbuYtY9vqRejKlnEoL6+2naknKLGnHeCp4GCykF1qW2fs07NpLd"
    "vX8td4uMmAOu4ygJG1j6syTk+tZ1lFWFgItIMde8P/Te8I5Lep3ldtJlhs7GS2EWaiOkaB/VlFauodKfgkdyFg==";
static const char *const knownNonce = "BwAAAEBBQkNERUZH";

static QByteArray knownKey()
{
    QByteArray bytes(32, 0);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(0x80 + i);
    return bytes;
}

static QByteArray toBytes(const Botan::secure_vector<uint8_t> &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

// Opens a secure value with the cipher directly, apart from the client's pipes.
static QByteArray openSealed(const QByteArray &key, const QString &value,
                             const QString &nonce)
{
    const QByteArray sealed = QByteArray::fromBase64(value.toLatin1());
    const QByteArray iv = QByteArray::fromBase64(nonce.toLatin1());
    auto cipher = Botan::AEAD_Mode::create_or_throw(protocol::cipherName, Botan::DECRYPTION);
    cipher->set_key(reinterpret_cast<const uint8_t *>(key.constData()), size_t(key.size()));
    cipher->start(reinterpret_cast<const uint8_t *>(iv.constData()), size_t(iv.size()));
    Botan::secure_vector<uint8_t> buffer(sealed.cbegin(), sealed.cend());
    cipher->finish(buffer);
    return toBytes(buffer);
}

// The attributes of a request document's root element, in their order.
static QXmlStreamAttributes rootAttributes(const QByteArray &request)
{
    QXmlStreamReader reader(request);
    while (!reader.atEnd() && !reader.isStartElement())
        reader.readNext();
    return reader.attributes();
}

static QStringList names(const QXmlStreamAttributes &attributes)
{
    QStringList list;
    for (const QXmlStreamAttribute &attribute : attributes)
        list << attribute.name().toString();
    return list;
}

class SecureValueTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void knownAnswerOpens();
    void knownAnswerIsProduced();
    void unopenableValuesThrow_data();
    void unopenableValuesThrow();
    void secureRequestsCarryThePairFirst_data();
    void secureRequestsCarryThePairFirst();
    void emptyUriSealsToTheTagAlone();
    void everyRequestHasItsOwnNonce();
    void failedSealingSendsNoUri();
    void responseUrisFollowTheSession_data();
    void responseUrisFollowTheSession();

private:
    // Connects and marks the session authenticated under a fresh random key.
    void authenticate();
    clControlInterfaceProbe probe() { return clControlInterfaceProbe(*client); }

    std::unique_ptr<clControlInterface> client;
    std::unique_ptr<ScriptedPeer> peer;
    QByteArray key;
};

void SecureValueTest::init()
{
    client = std::make_unique<clControlInterface>();
    peer = std::make_unique<ScriptedPeer>(*client);
}

void SecureValueTest::cleanup()
{
    peer.reset();
    client.reset();
}

void SecureValueTest::authenticate()
{
    QVERIFY(peer->connectClient());
    Botan::AutoSeeded_RNG rng;
    key = toBytes(rng.random_vec(32));
    probe().security().setSessionKey(key);
    probe().setAuthenticated(true);
}

void SecureValueTest::knownAnswerOpens()
{
    probe().security().setSessionKey(knownKey());
    QCOMPARE(probe().security().decrypt(knownValue, knownNonce), QString::fromLatin1(knownText));
}

void SecureValueTest::knownAnswerIsProduced()
{
    probe().security().setSessionKey(knownKey());
    const auto [value, nonce] =
        probe().security().encrypt(knownText, QByteArray::fromBase64(knownNonce));
    QCOMPARE(value, QString::fromLatin1(knownValue));
    QCOMPARE(nonce, QString::fromLatin1(knownNonce));
}

void SecureValueTest::unopenableValuesThrow_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("nonce");
    QTest::addColumn<bool>("wrongKey");

    QString flippedText = knownValue;
    flippedText[5] = flippedText[5] == 'A' ? 'B' : 'A';
    QString flippedTag = knownValue;
    flippedTag[flippedTag.size() - 4] = flippedTag[flippedTag.size() - 4] == 'A' ? 'B' : 'A';
    QTest::newRow("altered ciphertext") << flippedText << knownNonce << false;
    QTest::newRow("altered tag") << flippedTag << knownNonce << false;
    QTest::newRow("other key") << QString(knownValue) << knownNonce << true;
    QTest::newRow("other nonce") << QString(knownValue) << "AAAAAEBBQkNERUZH" << false;
    QTest::newRow("nonce of 10 bytes") << QString(knownValue) << "BwAAAEBBQkNERQ==" << false;
    QTest::newRow("no nonce") << QString(knownValue) << "" << false;
    QTest::newRow("not Base64") << QString(knownValue).insert(8, '*') << knownNonce << false;
    QTest::newRow("shorter than the tag") << "AAECAwQFBgcICQoLDA0O" << knownNonce << false;
}

void SecureValueTest::unopenableValuesThrow()
{
    QFETCH(QString, value);
    QFETCH(QString, nonce);
    QFETCH(bool, wrongKey);
    probe().security().setSessionKey(wrongKey ? QByteArray(32, 7) : knownKey());
    QVERIFY_THROWS_EXCEPTION(std::exception, probe().security().decrypt(value, nonce));
}

void SecureValueTest::secureRequestsCarryThePairFirst_data()
{
    QTest::addColumn<bool>("playNext");
    QTest::addColumn<QStringList>("order");

    QTest::newRow("PlaylistAdd")
        << false << QStringList{"secure_uri", "nonce", "queued", "clear", "start", "freewheel"};
    QTest::newRow("PlayNextURI") << true << QStringList{"secure_value", "nonce", "freewheel"};
}

void SecureValueTest::secureRequestsCarryThePairFirst()
{
    QFETCH(bool, playNext);
    QFETCH(QStringList, order);
    authenticate();
    const QString uri = QStringLiteral("file:/música/Чайковский – 交响曲.flac");
    if (playNext)
        client->playNextUri(uri, {}, false);
    else
        client->playlistAdd(uri, true, false, {}, false, false);

    const QXmlStreamAttributes attributes = rootAttributes(peer->nextRequest());
    QCOMPARE(names(attributes), order);
    const QByteArray opened = openSealed(key, attributes.value(order.first()).toString(),
                                   attributes.value("nonce").toString());
    QCOMPARE(opened, uri.toUtf8());
}

void SecureValueTest::emptyUriSealsToTheTagAlone()
{
    authenticate();
    client->playlistAdd(QString(), false, false, {}, false, false);
    const QXmlStreamAttributes attributes = rootAttributes(peer->nextRequest());
    QCOMPARE(attributes.value("secure_uri").size(), 24);
    QCOMPARE(attributes.value("nonce").size(), 16);
    QCOMPARE(openSealed(key, attributes.value("secure_uri").toString(),
                  attributes.value("nonce").toString()),
             QByteArray());
}

void SecureValueTest::everyRequestHasItsOwnNonce()
{
    authenticate();
    const QString uri = QStringLiteral("http://host/same.flac");
    client->playlistAdd(uri, false, false, {}, false, false);
    client->playlistAdd(uri, false, false, {}, false, false);
    const QXmlStreamAttributes first = rootAttributes(peer->nextRequest());
    const QXmlStreamAttributes second = rootAttributes(peer->nextRequest());
    QVERIFY(first.value("nonce") != second.value("nonce"));
    QVERIFY(first.value("secure_uri") != second.value("secure_uri"));
}

void SecureValueTest::failedSealingSendsNoUri()
{
    authenticate();
    probe().security().setSessionKey(QByteArray(16, 1));
    QSignalSpy errors(client.get(), &clControlInterface::error);
    client->playlistAdd(QStringLiteral("http://host/a.flac"), false, false, {}, false, false);

    QCOMPARE(errors.count(), 1);
    QVERIFY(!errors.first().first().toString().isEmpty());
    const QByteArray request = peer->nextRequest();
    QVERIFY(request.endsWith("/>"));
    QCOMPARE(names(rootAttributes(request)),
             (QStringList{"queued", "clear", "start", "freewheel"}));
}

void SecureValueTest::responseUrisFollowTheSession_data()
{
    QTest::addColumn<bool>("authenticated");
    QTest::addColumn<QString>("secure"); // "sealed": the URI sealed under the session key
    QTest::addColumn<QString>("uri");
    QTest::addColumn<int>("errors");

    const QString sealed = QStringLiteral("sealed");
    QTest::newRow("authenticated: secure form wins") << true << sealed << "plain" << 0;
    QTest::newRow("not authenticated: plain form") << false << sealed << "plain" << 0;
    QTest::newRow("empty secure form: plain form") << true << "" << "plain" << 0;
    QTest::newRow("unopenable: reported, empty URI") << true << "AAAAAAAAAAAAAAAAAAAAAAAA" << ""
                                                     << 1;
}

// Each case runs through a playlist item and through status metadata; the
// decoder must go on with the element after the one that could not be opened.
void SecureValueTest::responseUrisFollowTheSession()
{
    QFETCH(bool, authenticated);
    QFETCH(QString, secure);
    QFETCH(QString, uri);
    QFETCH(int, errors);
    authenticate();
    probe().setAuthenticated(authenticated);
    const QString secret = QStringLiteral("http://host/é.flac");
    const QString expected = secure == "sealed" && authenticated ? secret : uri;
    QString secureAttributes;
    if (secure == "sealed") {
        const auto [value, nonce] = probe().security().encrypt(secret);
        secureAttributes = QString(" secure_uri=\"%1\" nonce=\"%2\"").arg(value, nonce);
    } else if (!secure.isEmpty()) {
        secureAttributes = QString(" secure_uri=\"%1\" nonce=\"AAAAAAAAAAAAAAAA\"").arg(secure);
    } else {
        secureAttributes = " secure_uri=\"\"";
    }
    const QString plain = uri.isEmpty() ? QString() : QString(" uri=\"%1\"").arg(uri);

    QSignalSpy errorSpy(client.get(), &clControlInterface::error);
    QSignalSpy items(client.get(), &clControlInterface::playlistItem);
    QSignalSpy metadata(client.get(), &clControlInterface::statusMetadata);
    QVERIFY(peer->respond(QString("<PlaylistGet><PlaylistItem index=\"1\"%1%2/>"
                                  "<PlaylistItem index=\"2\" uri=\"next\"/></PlaylistGet>")
                              .arg(secureAttributes, plain)
                              .toUtf8()));
    QVERIFY(peer->respond(QString("<Status state=\"1\"><metadata%1%2/></Status>")
                              .arg(secureAttributes, plain)
                              .toUtf8()));

    QCOMPARE(items.count(), 2);
    QCOMPARE(items.at(0).at(5).toString(), expected);
    QCOMPARE(items.at(1).at(5).toString(), QStringLiteral("next"));
    QCOMPARE(metadata.count(), 1);
    QCOMPARE(metadata.first().first().toHash().value("uri").toString(), expected);
    QCOMPARE(errorSpy.count(), 2 * errors);
    for (const QList<QVariant> &error : errorSpy)
        QCOMPARE(error.first().toString(), QStringLiteral("failed to decrypt secure value"));
}

QTEST_GUILESS_MAIN(SecureValueTest)
#include "tst_secureValue.moc"
