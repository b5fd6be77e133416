// Lines for the settings lists (modes, filters, shapers, rates, inputs) and
// the matrix profiles.
#include "clControlApplication.h"
#include "jsonPrinter.h"
#include "print.h"

void clControlApplication::printItem(uint index, const QString &name, int value)
{
    print("[%u] \"%s\" %d", index, printable(name).constData(), value);
}

void clControlApplication::onModesItem(uint index, QString name, int value)
{
    if (json) {
        json->listItem("mode", index, name, value);
        return;
    }
    printItem(index, name, value);
}

void clControlApplication::onFiltersItem(uint index, QString name, int value)
{
    if (json) {
        json->listItem("filter", index, name, value);
        return;
    }
    printItem(index, name, value);
}

void clControlApplication::onShapersItem(uint index, QString name, int value)
{
    if (json) {
        json->listItem("shaper", index, name, value);
        return;
    }
    printItem(index, name, value);
}

void clControlApplication::onRatesItem(uint index, uint rate)
{
    if (json) {
        json->rate(index, rate);
        return;
    }
    print("[%u] %u", index, rate);
}

void clControlApplication::onInputsItem(QString name)
{
    if (json) {
        json->input(name);
        return;
    }
    print("input: %s", printable(name).constData());
}

void clControlApplication::onMatrixProfileItem(QString name)
{
    if (json) {
        json->matrixProfile(name);
        return;
    }
    print("%s", printable(name).constData());
}

void clControlApplication::onMatrixProfile(QString value)
{
    if (json) {
        json->matrix(value);
        return;
    }
    onMatrixProfileItem(value);
}
