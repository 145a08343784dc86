#include "app/pipettinglimitsdialog.h"

#include "core/plate/plateformat.h"
#include "dilution/decimalspinbox.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>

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

PipettingLimitsDialog::PipettingLimitsDialog(const PipettingLimits &current, const PlateFormat &format,
                                             QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Pipetting limits"));
    minimumVolumeSpin = volumeField(current.minimumVolume, 0.0001, 1000, this);
    wellCapacitySpin = volumeField(current.wellCapacity, 0.0001, 100000, this);
    tubeCapacitySpin = volumeField(current.tubeCapacity, 0.0001, 1000000, this);
    deadVolumeSpin = volumeField(current.deadVolume, 0, 1000000, this);
    mixCyclesSpin = new QSpinBox(this);
    mixCyclesSpin->setRange(1, 20);
    mixCyclesSpin->setValue(current.mixCycles);
    // named after themselves, for the tests that fill the dialog in
    minimumVolumeSpin->setObjectName(QStringLiteral("minimumVolumeSpin"));
    wellCapacitySpin->setObjectName(QStringLiteral("wellCapacitySpin"));
    tubeCapacitySpin->setObjectName(QStringLiteral("tubeCapacitySpin"));
    deadVolumeSpin->setObjectName(QStringLiteral("deadVolumeSpin"));
    mixCyclesSpin->setObjectName(QStringLiteral("mixCyclesSpin"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    const QList<QPair<QDoubleSpinBox *, QString>> named = {
        {minimumVolumeSpin, tr("Minimum pipetting volume")},
        {wellCapacitySpin, tr("Well capacity")},
        {tubeCapacitySpin, tr("Mixing-tube capacity")},
        {deadVolumeSpin, tr("Dead volume of a tube")}};
    // Each field under its label, and named so in a refusal.
    auto *layout = new QFormLayout(this);
    for (const auto &field : named) {
        static_cast<DecimalSpinBox *>(field.first)->setFieldName(field.second);
        layout->addRow(field.second, field.first);
    }
    layout->addRow(tr("Mixing cycles in worklists"), mixCyclesSpin);
    // Each plate size keeps a well capacity of its own.
    auto *sizeNote = new QLabel(tr("The well capacity is kept for plates of %1.").arg(format.description()), this);
    sizeNote->setObjectName(QStringLiteral("plateSizeNote"));
    layout->addRow(sizeNote);
    layout->addRow(buttons);
}

PipettingLimits PipettingLimitsDialog::limits() const
{
    PipettingLimits chosen;
    chosen.minimumVolume = minimumVolumeSpin->value();
    chosen.wellCapacity = wellCapacitySpin->value();
    chosen.tubeCapacity = tubeCapacitySpin->value();
    chosen.deadVolume = deadVolumeSpin->value();
    chosen.mixCycles = mixCyclesSpin->value();
    return chosen;
}
