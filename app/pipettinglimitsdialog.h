#pragma once

#include "core/plan/pipettinglimits.h"

#include <QDialog>
#include <QHash>

class PlateFormat;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

// The "Bench and robot" dialog: the pipetting limits (the minimum pipetting
// volume, the well capacity, the mixing-tube capacity and a tube's dead
// volume, in ul, and the mixing cycles of worklists) and what a robot calls
// the bench (the label and labware type of each rack, the tip policy,
// liquid class and tip volume of worklists, a protocol's pipettes and their
// tip racks, with the catalogue's names offered as the user types). The
// main window opens it from the Edit menu and keeps what the user accepts;
// the well capacity is the one of the plate's size. Names a robot could not
// tell apart, and types the labware catalogue does not know, are refused
// in a box and the dialog stays open.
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
    QLineEdit *nameField(const BenchLabware &current, const QString &key, const QString &placeholder,
                         QWidget *parent);
    BenchLabware labware() const;

    QDoubleSpinBox *minimumVolumeSpin = nullptr;
    QDoubleSpinBox *wellCapacitySpin = nullptr;
    QDoubleSpinBox *tubeCapacitySpin = nullptr;
    QDoubleSpinBox *deadVolumeSpin = nullptr;
    QSpinBox *mixCyclesSpin = nullptr;
    QComboBox *tipPolicyCombo = nullptr;
    QHash<QString, QLineEdit *> nameEdits; // by the key of each of the bench's names
};
