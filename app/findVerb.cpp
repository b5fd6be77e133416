// --find: the library listing, filtered on the client's side.
#include "clControlInterface.h"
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
        directory = DirectoryReport{path, hash, rate, bits, channels, bitrate, artist,
                                    composer, performer, album, genre, date, cover};
        directoryPrinted = false;
    }

    void onLibraryFile(QString name, QString hash, QString song, QString artist,
                       QString composer, QString performer, QString genre, QString date,
                       double length, uint number, QString cover)
    {
        const DirectoryReport &d = directory;
        // The directory's tags are the album's: its artist is the album artist.
        if (!matchesEveryWord(words, {song, artist, d.artist, composer, performer, d.album, genre,
                                      date, name, d.path}))
            return;
        if (!directoryPrinted) {
            directoryPrinted = true;
            printDirectory(d);
        }
        // Found files say where they lie.
        printFile(FileReport{name, hash, song, artist, composer, performer, genre, date, length,
                             number, cover, QString(), d.path + QLatin1Char('/') + name});
    }

private:
    QStringList words;
    DirectoryReport directory{};
    bool directoryPrinted = false;
};

} // namespace

namespace verbs {

Verb *find(clControlApplication &application, const CommandValues &values)
{
    return new Find(application, values.words);
}

} // namespace verbs

#include "findVerb.moc"
