#pragma once

#include <QString>

// One filling of the dilution form. The bench alternates two, so that every
// apply and every load changes every cell it writes, as a new series would.
struct FormSetting
{
    QString name, stockUnit, volumeUnit, seriesUnit;
    double volume, stock, molarMass, minVal, maxVal;
};

const FormSetting formSettings[2] = {{"Series A", "ng/ul", "ul", "ng/ul", 10, 1000, 1000, 12.5, 100},
                                     {"Series B", "ug/ml", "nl", "uM", 9000, 2000, 1000, 0.5, 80}};
