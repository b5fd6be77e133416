// The first exchange of a run with keys provisioned: a harmless request whose
// answer only tells whether the engine proved itself. Nothing of the command
// may leave before that is known.
#include "clControlInterface.h"
#include "clSessionSecurity.h"

#include <QXmlStreamReader>

bool clControlInterface::loadKeys(const QString &engineName)
{
    security->loadKeys(engineName);
    return security->keysProvisioned();
}

bool clControlInterface::keysForOtherEnginesOnly() const
{
    return security->keysForOtherEnginesOnly();
}

void clControlInterface::probeAuthentication()
{
    if (!xmlWriter)
        return;
    probing = true;
    getInfo();
}

// Only the authentication counts; an engine that has not proved itself gets
// nothing printed or acted on, whatever it sends.
void clControlInterface::probeStartElement(const QString &name)
{
    if (name == QLatin1String("SessionAuthentication"))
        handleSessionAuthentication();
    if (xmlReader)
        elementStack.append(name);
}

// The engine answers in order, so the first document is the probe's answer.
void clControlInterface::probeEndDocument()
{
    probing = false;
    if (!isAuthenticated)
        emit notAuthenticated();
}
