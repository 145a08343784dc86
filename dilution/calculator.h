#pragma once

#include "core/pipettinglimits.h"
#include "core/series.h"

#include <QList>
#include <QWidget>

// Computes the serial dilution of the selected wells and sends its bench
// procedure as text. It is a never-shown widget so that its warnings have a
// parent; the selection table creates and keeps it.
class Calculator : public QWidget
{
    Q_OBJECT

public:
    Calculator();

    void calculateQuantities(const QStringList &wellNames, const QList<double> &wellConcentrations,
                             const QList<double> &volumesOfWells, double stock,
                             const QString &stockUnit, const QString &concentrationUnit,
                             const QString &volumeUnit, double molarMass);

    // the plans of several series, each under its heading
    void calculateSeveral(const QList<Series> &series);

signals:
    void sendCalculationResults(QString);

public:
    // what the bench can do: the plan is made for it
    PipettingLimits limits;
    // inputs and volumes of the latest calculation
    QList<double> dilutionVolumes;
    double stockConcentration = 0;
    QList<double> concentrations;
    QList<double> wellVolumes;

private:
    void warn(const QString &text);
};
