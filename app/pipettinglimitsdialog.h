#pragma once

#include "core/plan/pipettinglimits.h"

#include <QDialog>

class PlateFormat;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

// The "Bench and robot" dialog: the pipetting limits (the minimum pipetting
// volume, the well capacity, the mixing-tube capacity and a tube's dead
// volume, in ul, and the mixing cycles of worklists) and what a robot calls
// the bench (the label and labware type of each rack, the tip policy and
// liquid class of worklists, a protocol's pipette and tip racks). The main
// window opens it from the Edit menu and keeps what the user accepts; the
// well capacity is the one of the plate's size. Names a robot could not
// tell apart are refused in a box and the dialog stays open.
class PipettingLimitsDialog : public QDialog
{
    Q_OBJECT

public:
    PipettingLimitsDialog(const PipettingLimits &limits, const PlateFormat &format, QWidget *parent);

    PipettingLimits limits() const;

public slots:
    void accept() override;

private:
    QWidget *limitsGroup(const PipettingLimits &current, const PlateFormat &format);
    QWidget *robotGroup(const BenchLabware &current);
    BenchLabware labware() const;

    QDoubleSpinBox *minimumVolumeSpin = nullptr;
    QDoubleSpinBox *wellCapacitySpin = nullptr;
    QDoubleSpinBox *tubeCapacitySpin = nullptr;
    QDoubleSpinBox *deadVolumeSpin = nullptr;
    QSpinBox *mixCyclesSpin = nullptr;
    QLineEdit *stockLabelEdit = nullptr;
    QLineEdit *stockTypeEdit = nullptr;
    QLineEdit *tubeLabelEdit = nullptr;
    QLineEdit *tubeTypeEdit = nullptr;
    QLineEdit *plateLabelEdit = nullptr;
    QLineEdit *plateTypeEdit = nullptr;
    QLineEdit *bufferLabelEdit = nullptr;
    QLineEdit *bufferTypeEdit = nullptr;
    QComboBox *tipPolicyCombo = nullptr;
    QLineEdit *liquidClassEdit = nullptr;
    QLineEdit *pipetteEdit = nullptr;
    QLineEdit *tipRackEdit = nullptr;
};
