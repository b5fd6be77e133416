#include "batchedOutputApplication.h"
#include "print.h"

#include <QEvent>

bool BatchedOutputApplication::notify(QObject *receiver, QEvent *event)
{
    // A socket's notifier is activated once for each read the system offers.
    if (event->type() != QEvent::SockAct)
        return QCoreApplication::notify(receiver, event);
    const OutputBlock block;
    return QCoreApplication::notify(receiver, event);
}
