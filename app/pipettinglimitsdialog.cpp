#include "app/pipettinglimitsdialog.h"

#include "dilution/decimalspinbox.h"

#include <QDialogButtonBox>
#include <QFormLayout>

namespace {

QDoubleSpinBox *volumeField(double value, double minimum, double maximum, QWidget *parent)
{
    auto *field = new DecimalSpinBox(parent);
    field->setDecimals(4);
    field->setRange(minimum, maximum);
    field->setValue(value);
    field->setSuffix(QStringLiteral(" ul"));
    return field;
}

} // namespace

PipettingLimitsDialog::PipettingLimitsDialog(const PipettingLimits &current, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Pipetting limits"));
    minimumVolumeSpin = volumeField(current.minimumVolume, 0.0001, 1000, this);
    wellCapacitySpin = volumeField(current.wellCapacity, 0.0001, 100000, this);
    tubeCapacitySpin = volumeField(current.tubeCapacity, 0.0001, 1000000, this);
    deadVolumeSpin = volumeField(current.deadVolume, 0, 1000000, this);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QFormLayout(this);
    layout->addRow(tr("Minimum pipetting volume"), minimumVolumeSpin);
    layout->addRow(tr("Well capacity"), wellCapacitySpin);
    layout->addRow(tr("Mixing-tube capacity"), tubeCapacitySpin);
    layout->addRow(tr("Dead volume of the mixing tube"), deadVolumeSpin);
    layout->addRow(buttons);
}

PipettingLimits PipettingLimitsDialog::limits() const
{
    PipettingLimits chosen;
    chosen.minimumVolume = minimumVolumeSpin->value();
    chosen.wellCapacity = wellCapacitySpin->value();
    chosen.tubeCapacity = tubeCapacitySpin->value();
    chosen.deadVolume = deadVolumeSpin->value();
    return chosen;
}
