#pragma once

#include <QList>
#include <QtGlobal>

// The series mode travels as an 8-bit value: 1 means linear steps, any other
// value exponential steps.
using byte = quint8;
constexpr byte linearMode = 1;
constexpr byte exponentialMode = 0;

// The concentrations of a series of count wells from minVal to maxVal, the
// first well receiving minVal. Linear series step evenly, exponential ones by
// a constant ratio; a minimum above the maximum gives a descending series.
QList<double> seriesValues(byte mode, double minVal, double maxVal, int count);
