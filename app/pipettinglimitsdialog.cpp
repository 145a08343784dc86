#include "app/pipettinglimitsdialog.h"

#include "core/plate/plateformat.h"
#include "dilution/countspinbox.h"
#include "dilution/decimalspinbox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QVBoxLayout>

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

// A name of the bench, named after its member for the tests that fill the dialog in.
QLineEdit *nameField(const QString &text, const QString &objectName, const QString &placeholder, QWidget *parent)
{
    auto *field = new QLineEdit(text, parent);
    field->setObjectName(objectName);
    field->setPlaceholderText(placeholder);
    return field;
}

} // namespace

PipettingLimitsDialog::PipettingLimitsDialog(const PipettingLimits &current, const PlateFormat &format,
                                             QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Bench and robot"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &PipettingLimitsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *groups = new QHBoxLayout;
    groups->addWidget(limitsGroup(current, format));
    groups->addWidget(robotGroup(current.labware));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(buttons);
}

QWidget *PipettingLimitsDialog::limitsGroup(const PipettingLimits &current, const PlateFormat &format)
{
    auto *group = new QGroupBox(tr("Pipetting limits"), this);
    minimumVolumeSpin = volumeField(current.minimumVolume, 0.0001, 1000, group);
    wellCapacitySpin = volumeField(current.wellCapacity, 0.0001, 100000, group);
    tubeCapacitySpin = volumeField(current.tubeCapacity, 0.0001, 1000000, group);
    deadVolumeSpin = volumeField(current.deadVolume, 0, 1000000, group);
    mixCyclesSpin = new CountSpinBox(group);
    mixCyclesSpin->setRange(1, 20);
    mixCyclesSpin->setValue(current.mixCycles);
    // named after themselves, for the tests that fill the dialog in
    minimumVolumeSpin->setObjectName(QStringLiteral("minimumVolumeSpin"));
    wellCapacitySpin->setObjectName(QStringLiteral("wellCapacitySpin"));
    tubeCapacitySpin->setObjectName(QStringLiteral("tubeCapacitySpin"));
    deadVolumeSpin->setObjectName(QStringLiteral("deadVolumeSpin"));
    mixCyclesSpin->setObjectName(QStringLiteral("mixCyclesSpin"));

    const QList<QPair<QDoubleSpinBox *, QString>> named = {
        {minimumVolumeSpin, tr("Minimum pipetting volume")},
        {wellCapacitySpin, tr("Well capacity")},
        {tubeCapacitySpin, tr("Mixing-tube capacity")},
        {deadVolumeSpin, tr("Dead volume of a tube")}};
    // Each field under its label, and named so in a refusal.
    auto *layout = new QFormLayout(group);
    for (const auto &field : named) {
        static_cast<DecimalSpinBox *>(field.first)->setFieldName(field.second);
        layout->addRow(field.second, field.first);
    }
    layout->addRow(tr("Mixing cycles in worklists"), mixCyclesSpin);
    // Each plate size keeps a well capacity of its own.
    auto *sizeNote = new QLabel(tr("The well capacity is kept for plates of %1.").arg(format.description()), group);
    sizeNote->setObjectName(QStringLiteral("plateSizeNote"));
    layout->addRow(sizeNote);
    return group;
}

QWidget *PipettingLimitsDialog::robotGroup(const BenchLabware &current)
{
    auto *group = new QGroupBox(tr("Robot"), this);
    const QString label = tr("label");
    const QString type = tr("labware type");
    stockLabelEdit = nameField(current.stockLabel, QStringLiteral("stockLabelEdit"), label, group);
    stockTypeEdit = nameField(current.stockType, QStringLiteral("stockTypeEdit"), type, group);
    tubeLabelEdit = nameField(current.tubeLabel, QStringLiteral("tubeLabelEdit"), label, group);
    tubeTypeEdit = nameField(current.tubeType, QStringLiteral("tubeTypeEdit"), type, group);
    plateLabelEdit = nameField(current.plateLabel, QStringLiteral("plateLabelEdit"), label, group);
    plateTypeEdit = nameField(current.plateType, QStringLiteral("plateTypeEdit"), type, group);
    bufferLabelEdit = nameField(current.bufferLabel, QStringLiteral("bufferLabelEdit"), label, group);
    bufferTypeEdit = nameField(current.bufferType, QStringLiteral("bufferTypeEdit"), type, group);
    liquidClassEdit = nameField(current.liquidClass, QStringLiteral("liquidClassEdit"), tr("none"), group);
    pipetteEdit = nameField(current.pipette, QStringLiteral("pipetteEdit"), tr("pipette name"), group);
    tipRackEdit = nameField(current.tipRackType, QStringLiteral("tipRackEdit"), type, group);
    tipPolicyCombo = new QComboBox(group);
    tipPolicyCombo->setObjectName(QStringLiteral("tipPolicyCombo"));
    tipPolicyCombo->addItem(tr("new tip per transfer"), int(BenchLabware::TipPolicy::NewTipPerTransfer));
    tipPolicyCombo->addItem(tr("one tip per source liquid"), int(BenchLabware::TipPolicy::OneTipPerSourceLiquid));
    tipPolicyCombo->setCurrentIndex(tipPolicyCombo->findData(int(current.tipPolicy)));

    auto *layout = new QFormLayout(group);
    const QList<QPair<QString, QPair<QLineEdit *, QLineEdit *>>> racks = {
        {tr("Stock rack"), {stockLabelEdit, stockTypeEdit}},
        {tr("Tube rack"), {tubeLabelEdit, tubeTypeEdit}},
        {tr("Plate"), {plateLabelEdit, plateTypeEdit}},
        {tr("Buffer trough"), {bufferLabelEdit, bufferTypeEdit}}};
    for (const auto &rack : racks) {
        auto *row = new QHBoxLayout;
        row->addWidget(rack.second.first);
        row->addWidget(rack.second.second);
        layout->addRow(rack.first, row);
    }
    layout->addRow(tr("Tips in worklists"), tipPolicyCombo);
    layout->addRow(tr("Liquid class"), liquidClassEdit);
    layout->addRow(tr("Protocol's pipette"), pipetteEdit);
    layout->addRow(tr("Protocol's tip racks"), tipRackEdit);
    return group;
}

void PipettingLimitsDialog::accept()
{
    const QString problem = labware().problem();
    if (!problem.isEmpty()) {
        QMessageBox::warning(this, tr("Bench and robot"), problem);
        return;
    }
    QDialog::accept();
}

BenchLabware PipettingLimitsDialog::labware() const
{
    BenchLabware chosen;
    chosen.stockLabel = stockLabelEdit->text();
    chosen.stockType = stockTypeEdit->text();
    chosen.tubeLabel = tubeLabelEdit->text();
    chosen.tubeType = tubeTypeEdit->text();
    chosen.plateLabel = plateLabelEdit->text();
    chosen.plateType = plateTypeEdit->text();
    chosen.bufferLabel = bufferLabelEdit->text();
    chosen.bufferType = bufferTypeEdit->text();
    chosen.tipPolicy = BenchLabware::TipPolicy(tipPolicyCombo->currentData().toInt());
    chosen.liquidClass = liquidClassEdit->text();
    chosen.pipette = pipetteEdit->text();
    chosen.tipRackType = tipRackEdit->text();
    return chosen;
}

PipettingLimits PipettingLimitsDialog::limits() const
{
    PipettingLimits chosen;
    chosen.minimumVolume = minimumVolumeSpin->value();
    chosen.wellCapacity = wellCapacitySpin->value();
    chosen.tubeCapacity = tubeCapacitySpin->value();
    chosen.deadVolume = deadVolumeSpin->value();
    chosen.mixCycles = mixCyclesSpin->value();
    chosen.labware = labware();
    return chosen;
}
