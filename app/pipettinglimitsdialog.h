#pragma once

#include "core/plan/pipettinglimits.h"

#include <QDialog>

class PlateFormat;
class QDoubleSpinBox;
class QSpinBox;

// The small "Pipetting limits" dialog: the minimum pipetting volume, the
// well capacity, the mixing-tube capacity and a tube's dead volume, in ul,
// and the mixing cycles of worklists. The main window opens
// it from the Edit menu and keeps what the user accepts; the well capacity
// is the one of the plate's size.
class PipettingLimitsDialog : public QDialog
{
    Q_OBJECT

public:
    PipettingLimitsDialog(const PipettingLimits &limits, const PlateFormat &format, QWidget *parent);

    PipettingLimits limits() const;

private:
    QDoubleSpinBox *minimumVolumeSpin = nullptr;
    QDoubleSpinBox *wellCapacitySpin = nullptr;
    QDoubleSpinBox *tubeCapacitySpin = nullptr;
    QDoubleSpinBox *deadVolumeSpin = nullptr;
    QSpinBox *mixCyclesSpin = nullptr;
};
