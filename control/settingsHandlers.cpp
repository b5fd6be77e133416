// Items of the settings lists. The list roots need no handler: their end
// tags close the lists in the decoder's end table.
#include "clControlInterface.h"
#include "attributeReaders.h"

#include <QXmlStreamAttributes>

using namespace attr;
using L = QLatin1String;

void clControlInterface::handleMatrixProfile(const QXmlStreamAttributes &a)
{
    emit matrixProfileItem(text(a, L("name")));
}

void clControlInterface::handleMatrixGetProfile(const QXmlStreamAttributes &a)
{
    emit matrixProfile(text(a, L("value")));
}

void clControlInterface::handleModesItem(const QXmlStreamAttributes &a)
{
    emit modesItem(toUInt(a, L("index")), text(a, L("name")), toInt(a, L("value")));
}

void clControlInterface::handleFiltersItem(const QXmlStreamAttributes &a)
{
    emit filtersItem(toUInt(a, L("index")), text(a, L("name")), toInt(a, L("value")));
}

void clControlInterface::handleShapersItem(const QXmlStreamAttributes &a)
{
    emit shapersItem(toUInt(a, L("index")), text(a, L("name")), toInt(a, L("value")));
}

void clControlInterface::handleRatesItem(const QXmlStreamAttributes &a)
{
    emit ratesItem(toUInt(a, L("index")), toUInt(a, L("rate")));
}

void clControlInterface::handleInputsItem(const QXmlStreamAttributes &a)
{
    emit inputsItem(text(a, L("name")));
}
