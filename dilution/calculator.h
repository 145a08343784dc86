#pragma once

#include "core/pipettinglimits.h"
#include "core/series.h"

#include <QList>
#include <QWidget>

// Plans the serial dilution of the selected wells' series and sends their
// bench procedure as text. It is a never-shown widget so that its warnings
// have a parent; the selection table creates and keeps it.
class Calculator : public QWidget
{
    Q_OBJECT

public:
    Calculator();

    // Plans one series or several exactly as the command line does: a plan
    // that cannot be made is said in a box and nothing is sent. One series
    // is sent as its procedure, several each under its heading.
    void calculate(const QList<Series> &series);

signals:
    void sendCalculationResults(QString);

public:
    // what the bench can do: the plan is made for it
    PipettingLimits limits;

private:
    void warn(const QString &text);
};
