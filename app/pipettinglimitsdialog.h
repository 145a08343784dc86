#pragma once

#include "core/pipettingchecks.h"

#include <QDialog>

class QDoubleSpinBox;

// The small "Pipetting limits" dialog: the minimum pipetting volume, the
// well capacity and the mixing-tube capacity, in ul. The main window opens
// it from the Edit menu and keeps what the user accepts.
class PipettingLimitsDialog : public QDialog
{
    Q_OBJECT

public:
    PipettingLimitsDialog(const PipettingLimits &limits, QWidget *parent);

    PipettingLimits limits() const;

public:
    QDoubleSpinBox *minimumVolumeSpin = nullptr;
    QDoubleSpinBox *wellCapacitySpin = nullptr;
    QDoubleSpinBox *tubeCapacitySpin = nullptr;
};
