#include "signalRecorder.h"

#include <QMetaMethod>
#include <QVariantHash>

#include <algorithm>

SignalRecorder::SignalRecorder(QObject *target)
{
    const QMetaObject *meta = target->metaObject();
    for (int index = QObject::staticMetaObject.methodCount(); index < meta->methodCount(); ++index) {
        if (meta->method(index).methodType() != QMetaMethod::Signal)
            continue;
        // The arrival of bytes is no decoded item, and its count depends on
        // how the bytes were split; notes for the user are none either, and
        // discovery counts them over the interface's whole life.
        const QByteArray name = meta->method(index).name();
        if (name == "received" || name == "diagnostic")
            continue;
        // Our slot number k stands for the k-th recorded signal; qt_metacall maps it back.
        const int slot = QObject::staticMetaObject.methodCount() + int(methodIndices.size());
        methodIndices.append(index);
        QMetaObject::connect(target, index, this, slot, Qt::DirectConnection, nullptr);
    }
    targetMeta = meta;
}

int SignalRecorder::qt_metacall(QMetaObject::Call call, int id, void **arguments)
{
    id = QObject::qt_metacall(call, id, arguments);
    if (id < 0 || call != QMetaObject::InvokeMetaMethod)
        return id;
    if (id < methodIndices.size()) {
        const QMetaMethod method = targetMeta->method(methodIndices.at(id));
        Event event{method.name(), {}};
        for (int i = 0; i < method.parameterCount(); ++i)
            event.arguments.append(QVariant(method.parameterMetaType(i), arguments[i + 1]));
        recorded.append(event);
    }
    return -1;
}

QStringList SignalRecorder::rendered() const
{
    QStringList texts;
    for (const Event &event : recorded)
        texts.append(render(event));
    return texts;
}

QList<SignalRecorder::Event> SignalRecorder::named(const QByteArray &name) const
{
    QList<Event> found;
    for (const Event &event : recorded)
        if (event.name == name)
            found.append(event);
    return found;
}

QString SignalRecorder::render(const QVariant &value, bool keepNull)
{
    switch (value.metaType().id()) {
    case QMetaType::QString: {
        const QString text = value.toString();
        return text.isNull() && keepNull ? QStringLiteral("null") : QLatin1Char('"') + text + QLatin1Char('"');
    }
    case QMetaType::QByteArray:
        return QStringLiteral("0x") + QString::fromLatin1(value.toByteArray().toHex());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', 12);
    case QMetaType::QStringList: {
        QStringList items;
        for (const QString &item : value.toStringList())
            items.append(render(QVariant(item)));
        return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case QMetaType::QVariantHash: {
        const QVariantHash hash = value.toHash();
        QStringList keys = hash.keys();
        std::sort(keys.begin(), keys.end());
        QStringList items;
        for (const QString &key : keys)
            items.append(key + QLatin1Char(':') + QString::fromLatin1(hash.value(key).typeName())
                         + QLatin1Char('=') + render(hash.value(key)));
        return QLatin1Char('{') + items.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    default:
        return value.toString();
    }
}

QString SignalRecorder::render(const Event &event)
{
    const bool keepNull = event.name == "response" || event.name == "libraryPicture";
    QStringList arguments;
    for (const QVariant &argument : event.arguments)
        arguments.append(render(argument, keepNull));
    return QString::fromLatin1(event.name) + QLatin1Char('(') + arguments.join(QStringLiteral(", "))
        + QLatin1Char(')');
}
