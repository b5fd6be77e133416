// --find: the library listing, filtered on the client's side.
#include "clControlInterface.h"
#include "jsonPrinter.h"
#include "librarySearch.h"
#include "verb.h"
#include "verbs.h"

namespace {

// A directory is printed just before its first matching file, and not at all
// without one; the listing's end ends the run as usual.
class Find : public Verb
{
    Q_OBJECT

public:
    Find(clControlApplication &application, const QStringList &words) : Verb(application)
    {
        for (const QString &word : words)
            this->words.append(searchFolded(word));
    }

    void begin() override
    {
        takeOver(SIGNAL(libraryDirectory(QString,QString,uint,uint,uint,uint,QString,QString,QString,QString,QString,QString,QString)),
                 SLOT(onLibraryDirectory(QString,QString,uint,uint,uint,uint,QString,QString,QString,QString,QString,QString,QString)));
        takeOver(SIGNAL(libraryFile(QString,QString,QString,QString,QString,QString,QString,QString,double,uint,QString)),
                 SLOT(onLibraryFile(QString,QString,QString,QString,QString,QString,QString,QString,double,uint,QString)));
        engine().libraryGet(false);
    }

private slots:
    void onLibraryDirectory(QString path, QString hash, uint rate, uint bits, uint channels,
                            uint bitrate, QString artist, QString composer, QString performer,
                            QString album, QString genre, QString date, QString cover)
    {
        directory = Directory{path, hash, rate, bits, channels, bitrate, artist, composer,
                              performer, album, genre, date, cover, false};
    }

    void onLibraryFile(QString name, QString hash, QString song, QString artist,
                       QString composer, QString performer, QString genre, QString date,
                       double length, uint number, QString cover)
    {
        const Directory &d = directory;
        // The directory's tags are the album's: its artist is the album artist.
        if (!matchesEveryWord(words, {song, artist, d.artist, composer, performer, d.album, genre,
                                      date, name, d.path}))
            return;
        if (!d.printed) {
            directory.printed = true;
            printDirectory(d.path, d.hash, d.rate, d.bits, d.channels, d.bitrate, d.artist,
                           d.composer, d.performer, d.album, d.genre, d.date, d.cover);
        }
        if (JsonPrinter *printer = json())
            printer->file(name, hash, song, artist, composer, performer, genre, date, length,
                          number, cover, d.path + QLatin1Char('/') + name);
        else
            printFile(name, hash, song, artist, composer, performer, genre, date, length, number,
                      cover);
    }

private:
    struct Directory
    {
        QString path, hash;
        uint rate = 0, bits = 0, channels = 0, bitrate = 0;
        QString artist, composer, performer, album, genre, date, cover;
        bool printed = false;
    };

    QStringList words;
    Directory directory;
};

} // namespace

namespace verbs {

Verb *find(clControlApplication &application, const CommandValues &values)
{
    return new Find(application, values.words);
}

} // namespace verbs

#include "findVerb.moc"
