// Items of the settings lists. The list roots need no handler: their end
// tags close the lists in the decoder's end table.
#include "clControlInterface.h"
#include "attributeReaders.h"

using namespace attr;

void clControlInterface::handleMatrixProfile(const ResponseAttributes &a)
{
    emit matrixProfileItem(text(a, "name"));
}

void clControlInterface::handleMatrixGetProfile(const ResponseAttributes &a)
{
    emit matrixProfile(text(a, "value"));
}

void clControlInterface::handleModesItem(const ResponseAttributes &a)
{
    emit modesItem(toUInt(a, "index"), text(a, "name"), toInt(a, "value"));
}

void clControlInterface::handleFiltersItem(const ResponseAttributes &a)
{
    emit filtersItem(toUInt(a, "index"), text(a, "name"), toInt(a, "value"));
}

void clControlInterface::handleShapersItem(const ResponseAttributes &a)
{
    emit shapersItem(toUInt(a, "index"), text(a, "name"), toInt(a, "value"));
}

void clControlInterface::handleRatesItem(const ResponseAttributes &a)
{
    emit ratesItem(toUInt(a, "index"), toUInt(a, "rate"));
}

void clControlInterface::handleInputsItem(const ResponseAttributes &a)
{
    emit inputsItem(text(a, "name"));
}
