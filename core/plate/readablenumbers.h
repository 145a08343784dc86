#pragma once

#include <QString>

class QVariant;

// Numbers as a person reads them, in the procedure, its findings, the
// exports and the table alike.

// Every volume and amount in the procedure and its warnings is written this
// way: six significant digits, in plain decimals however small.
QString procedureNumber(double value);

// A cell as a person reads it (the well list, the plate map, the report,
// tool tips, the table): a number, or text that reads as one as files
// store it, through procedureNumber; other text as it is. Files keep every
// digit; a plate read back shows what it showed before it was saved.
QString readableCell(const QVariant &value);

// A volume in ul as the findings say it: "2.5 ul".
QString ul(double volume);
