// The line of each engine that answers a --discover run.
#include "clControlApplication.h"
#include "jsonPrinter.h"
#include "print.h"
#include "runLifecycle.h"

void clControlApplication::onHostDiscovered(QString address, QString name, QString version)
{
    if (!run->listsEngines()) {
        run->engineFound(address, name);
        return;
    }
    if (json) {
        json->engine(address, name, version);
        return;
    }
    print("[%s] '%s' - %s", printable(address).constData(), printable(name).constData(),
          printable(version).constData());
}
