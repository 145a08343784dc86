/*
 * Lets the user edit the limits and labware names of a bench in two groups of fields and hands
 * them back as a new PipettingLimits. The constructor fills the fields from the current values,
 * which are only read: a caller takes the result from limits(), which reads the spin boxes and
 * calls labware() for the rest. The name fields are built through nameField(), which registers
 * each in nameEdits under its key, and labware() later looks up the same keys. OK goes through
 * accept(), which closes the dialog only when the labware passes its checks.
 */
#include "app/pipettinglimitsdialog.h"

#include "core/plan/labwarecatalogue.h"
#include "core/plate/plateformat.h"
#include "dilution/countspinbox.h"
#include "dilution/decimalspinbox.h"

#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QVBoxLayout>

#include <tuple>

namespace {

// The order of the setters matters. With the two decimals a spin box starts with, a minimum of
// 0.0001 would round to 0, and with its starting maximum of 99.99 a value of 200 set before the
// range would be cut to 99.99. A value that doesn't fit is changed on the way in: 1.23456 is held
// as 1.2346.
QDoubleSpinBox *volumeField(double value, double minimum, double maximum, QWidget *parent)
{
    auto *field = new DecimalSpinBox(parent);
    field->setDecimals(4);
    field->setRange(minimum, maximum);
    field->setValue(value);
    field->setSuffix(QStringLiteral(" ul"));
    return field;
}

// The catalogue's names of the kinds a field takes, for its completer.
QStringList typeNames(const QList<LabwareType::Kind> &kinds)
{
    // Names keep the catalogue's order; the list is empty when no type is of these kinds.
    QStringList names;
    for (const LabwareType &type : LabwareCatalogue::installed().types()) {
        if (kinds.contains(type.kind))
            names.append(type.name);
    }
    return names;
}

} // namespace

// A name of the bench, named after its key for the tests that fill the dialog in.
QLineEdit *PipettingLimitsDialog::nameField(const BenchLabware &current, const QString &key,
                                            const QString &placeholder, QWidget *parent)
{
    // Each entry pairs a key with a pointer to a BenchLabware member, so one lookup gives both the
    // field's text and, in labware(), the place to store it again.
    for (const BenchLabware::Name &name : BenchLabware::names()) {
        if (name.first == key) {
            auto *field = new QLineEdit(current.*name.second, parent);
            field->setObjectName(key + QStringLiteral("Edit"));
            // Shown only while the field is empty: labware() then reads an empty string, not this
            // text.
            field->setPlaceholderText(placeholder);
            // labware() dereferences the field of each key in BenchLabware::names(), so a name
            // added there needs a field made here too.
            nameEdits.insert(key, field);
            return field;
        }
    }
    // The key must be one of BenchLabware::names(). The return below is no fallback, as getting
    // here is undefined behaviour where assertions are off.
    Q_UNREACHABLE();
    return nullptr;
}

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
    // The stretch of 1 gives spare width to the robot group, whose type names are long.
    groups->addWidget(robotGroup(current.labware), 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(buttons);
}

QWidget *PipettingLimitsDialog::limitsGroup(const PipettingLimits &current, const PlateFormat &format)
{
    auto *group = new QGroupBox(tr("Pipetting limits"), this);
    // The lowest value that four decimals can show keeps zero out of the volume and the
    // capacities; only the dead volume may be 0.
    minimumVolumeSpin = volumeField(current.minimumVolume, 0.0001, 1000, group);
    wellCapacitySpin = volumeField(current.wellCapacity, 0.0001, 100000, group);
    tubeCapacitySpin = volumeField(current.tubeCapacity, 0.0001, 1000000, group);
    deadVolumeSpin = volumeField(current.deadVolume, 0, 1000000, group);
    mixCyclesSpin = new CountSpinBox(group);
    // Range before value, as setValue() cuts a number to the range in force.
    mixCyclesSpin->setRange(PipettingLimits::fewestMixCycles, PipettingLimits::mostMixCycles);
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
        // The cast holds because volumeField() makes each of these as a DecimalSpinBox; a field of
        // another class must not join the list.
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
    using Kind = LabwareType::Kind;
    auto *group = new QGroupBox(tr("Robot"), this);
    auto *layout = new QFormLayout(group);
    // The user's own types are left out when their file cannot be read:
    // say so where the types are typed.
    const QString unread = LabwareCatalogue::installed().userFileProblem();
    if (!unread.isEmpty()) {
        auto *note = new QLabel(tr("Your labware types are not loaded: %1").arg(unread), group);
        note->setObjectName(QStringLiteral("userCatalogueNote"));
        note->setWordWrap(true);
        layout->addRow(note);
    }
    const QString label = tr("label");
    const QString type = tr("labware type");
    const QList<Kind> racks = {Kind::Tubes, Kind::Plate, Kind::Reservoir};
    // Each rack: its label, and its type from the catalogue.
    const QList<std::tuple<QString, QString, QString, QList<Kind>>> rackRows = {
        {tr("Stock rack"), QStringLiteral("stockLabel"), QStringLiteral("stockType"), racks},
        {tr("Tube rack"), QStringLiteral("tubeLabel"), QStringLiteral("tubeType"), racks},
        {tr("Diluent rack"), QStringLiteral("diluentLabel"), QStringLiteral("diluentType"), racks},
        {tr("Vehicle trough"), QStringLiteral("vehicleLabel"), QStringLiteral("vehicleType"), racks},
        {tr("Buffer trough"), QStringLiteral("bufferLabel"), QStringLiteral("bufferType"), racks},
        {tr("Plate"), QStringLiteral("plateLabel"), QStringLiteral("plateType"), {Kind::Plate}},
        {tr("Pipette, right mount"), QStringLiteral("pipette"), QStringLiteral("tipRackType"), {Kind::Pipette}},
        {tr("Pipette, left mount"), QStringLiteral("leftPipette"), QStringLiteral("leftTipRackType"),
         {Kind::Pipette}}};
    // In a pipette row both fields name catalogue types: for the left mount, leftPipette completes
    // from pipettes and leftTipRackType from tips. In the other rows the first field is a free
    // label without a completer, and the second completes from the row's own kinds.
    for (const auto &rack : rackRows) {
        const bool pipette = std::get<3>(rack) == QList<Kind>{Kind::Pipette};
        QLineEdit *first = nameField(current, std::get<1>(rack), pipette ? tr("pipette name") : label, group);
        QLineEdit *second = nameField(current, std::get<2>(rack), pipette ? tr("tip rack type") : type, group);
        auto *completer = new QCompleter(typeNames(pipette ? QList<Kind>{Kind::Tips} : std::get<3>(rack)), second);
        // Matches inside a name too, so that typing "tuberack" finds a name that starts with
        // something else. The completer only suggests: other text can still be entered, and
        // accept() has it checked.
        completer->setFilterMode(Qt::MatchContains);
        second->setCompleter(completer);
        if (pipette) {
            auto *names = new QCompleter(typeNames({Kind::Pipette}), first);
            names->setFilterMode(Qt::MatchContains);
            first->setCompleter(names);
        }
        // The catalogue's names are long: the type takes the room.
        first->setMinimumWidth(first->fontMetrics().horizontalAdvance(QStringLiteral("p1000_single_gen2__")));
        // Sample names measured in the field's own font, so that the widths follow the font in
        // use.
        second->setMinimumWidth(
                second->fontMetrics().horizontalAdvance(QStringLiteral("opentrons_24_tuberack_nest_1.5ml_snapcap__")));
        auto *row = new QHBoxLayout;
        row->addWidget(first, 1);
        row->addWidget(second, 3);
        layout->addRow(std::get<0>(rack), row);
    }
    layout->addRow(tr("Waste"), nameField(current, QStringLiteral("wasteLabel"), label, group));
    // A droplet dispenser's plates have types only: its picklist names them.
    const QList<std::tuple<QString, QString, Kind>> dropletRows = {
        {tr("Droplet source plates"), QStringLiteral("sourceType"), Kind::Source},
        {tr("Droplet destination plate"), QStringLiteral("destinationType"), Kind::Destination}};
    for (const auto &plate : dropletRows) {
        QLineEdit *field = nameField(current, std::get<1>(plate), tr("the picklist's own"), group);
        auto *completer = new QCompleter(typeNames({std::get<2>(plate)}), field);
        completer->setFilterMode(Qt::MatchContains);
        field->setCompleter(completer);
        layout->addRow(std::get<0>(plate), field);
    }

    tipPolicyCombo = new QComboBox(group);
    tipPolicyCombo->setObjectName(QStringLiteral("tipPolicyCombo"));
    // The policy travels as item data, so labware() depends neither on the order of the items nor
    // on their translated text.
    tipPolicyCombo->addItem(tr("new tip per transfer"), int(BenchLabware::TipPolicy::NewTipPerTransfer));
    tipPolicyCombo->addItem(tr("one tip per source liquid"), int(BenchLabware::TipPolicy::OneTipPerSourceLiquid));
    // A policy without an item gives index -1 and leaves nothing selected, so a new policy needs
    // an item above.
    tipPolicyCombo->setCurrentIndex(tipPolicyCombo->findData(int(current.tipPolicy)));
    layout->addRow(tr("Tips in worklists"), tipPolicyCombo);
    // Text like the names, so that it can be left empty, which a spin box would not allow.
    layout->addRow(tr("Worklist tip volume (ul)"),
                   nameField(current, QStringLiteral("tipVolume"), tr("the tip rack's, or 1000"), group));
    layout->addRow(tr("Liquid class"), nameField(current, QStringLiteral("liquidClass"), tr("none"), group));
    return group;
}

// The catalogue is consulted only once the labware has no problem of its own, so one message
// appears at a time. Returning without the base call keeps the dialog open with everything as
// typed. The numbers need no check here, since the spin boxes hold them to their ranges.
void PipettingLimitsDialog::accept()
{
    const BenchLabware chosen = labware();
    QString problem = chosen.problem();
    if (problem.isEmpty())
        problem = chosen.typeProblem(LabwareCatalogue::installed());
    if (!problem.isEmpty()) {
        QMessageBox::warning(this, tr("Bench and robot"), problem);
        return;
    }
    QDialog::accept();
}

// Reads the fields as they stand, also before OK, when accept() uses it to check them. Text is
// taken as typed, without trimming.
BenchLabware PipettingLimitsDialog::labware() const
{
    BenchLabware chosen;
    for (const BenchLabware::Name &name : BenchLabware::names())
        chosen.*name.second = nameEdits.value(name.first)->text();
    chosen.tipPolicy = BenchLabware::TipPolicy(tipPolicyCombo->currentData().toInt());
    return chosen;
}

// Starts from a default PipettingLimits, not from the one the dialog was opened with: a member not
// copied here would return to its default.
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
