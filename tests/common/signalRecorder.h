#ifndef SIGNALRECORDER_H
#define SIGNALRECORDER_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

// Records every signal that one object declares (not those of QObject), in
// emission order, with copies of the arguments. One recorder shows the order
// across signals, which a spy per signal cannot.
class SignalRecorder : public QObject
{
public:
    struct Event
    {
        QByteArray name;
        QVariantList arguments;
    };

    explicit SignalRecorder(QObject *target);

    int qt_metacall(QMetaObject::Call call, int id, void **arguments) override;

    const QList<Event> &events() const { return recorded; }
    // One "name(argument, …)" text per event, see render().
    QStringList rendered() const;
    // The recorded events of one name only.
    QList<Event> named(const QByteArray &name) const;
    void clear() { recorded.clear(); }

    // Strings are quoted, byte arrays are 0x and hex digits, hashes list their
    // keys in order with each value's type name. A null string renders as null
    // only with keepNull; elsewhere it is just an empty string (""). The null
    // is kept for the arguments whose nullness means something: the detail of
    // response and the type of libraryPicture.
    static QString render(const QVariant &value, bool keepNull = false);
    static QString render(const Event &event);

private:
    const QMetaObject *targetMeta = nullptr;
    QList<int> methodIndices;
    QList<Event> recorded;
};

#endif
