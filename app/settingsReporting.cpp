// The reporting slots for the settings lists (modes, filters, shapers,
// rates, inputs) and the matrix profiles.
#include "clControlApplication.h"

void clControlApplication::onModesItem(const ModeReport &report)
{
    hand(report);
}

void clControlApplication::onFiltersItem(const FilterReport &report)
{
    hand(report);
}

void clControlApplication::onShapersItem(const ShaperReport &report)
{
    hand(report);
}

void clControlApplication::onRatesItem(const RateReport &report)
{
    hand(report);
}

void clControlApplication::onInputsItem(const InputReport &report)
{
    hand(report);
}

void clControlApplication::onMatrixProfileItem(const MatrixProfileReport &report)
{
    hand(report);
}

void clControlApplication::onMatrixProfile(const MatrixReport &report)
{
    hand(report);
}
