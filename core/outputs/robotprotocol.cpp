#include "core/outputs/robotprotocol.h"

#include "core/plan/benchplaces.h"
#include "core/plan/pipettinglimits.h"
#include "core/plan/planoperations.h"
#include "core/plan/tipruns.h"
#include "core/plate/wellnames.h"

#include <QCoreApplication>
#include <QStringList>

namespace RobotProtocol {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("RobotProtocol", text);
}

// A deck has eleven slots for labware; the twelfth holds the trash.
constexpr int deckSlots = 11;

// The racks the operations use, in the order they are first used; the
// waste is the robot's trash and takes no slot.
QStringList racksOf(const LiquidOperations &steps)
{
    QStringList racks;
    for (const LiquidOperation &step : steps) {
        for (const Place &place : {step.source, step.destination}) {
            if (place.rack != BenchPlaces::wasteRack && !racks.contains(place.rack))
                racks.append(place.rack);
        }
    }
    return racks;
}

// A Python string literal of a text.
QString literal(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// A place as the protocol reaches it.
QString location(const Place &place, const BenchLabware &labware)
{
    const QString rack = place.rack == BenchPlaces::wasteRack ? QStringLiteral("protocol.fixed_trash")
                                                              : QStringLiteral("racks[%1]").arg(
                                                                        literal(labware.labelOf(place.rack)));
    return rack + QLatin1Char('[') + literal(exportWellName(place.well)) + QLatin1Char(']');
}

QString what(const QString &rack)
{
    switch (BenchPlaces::roleOf(rack)) {
    case BenchPlaces::Role::Plate:
        return tr("the plate's labware type (--plate-type)");
    case BenchPlaces::Role::Buffer:
        return tr("the buffer trough's labware type (--buffer-type)");
    case BenchPlaces::Role::Stock:
        return tr("the stock rack's labware type (--stock-type)");
    default:
        return tr("the tube rack's labware type (--tube-type)");
    }
}

} // namespace

QString refusal(const LiquidOperations &steps, const PipettingLimits &limits)
{
    const BenchLabware &labware = limits.labware;
    QStringList missing;
    const QStringList racks = racksOf(steps);
    for (const QString &rack : racks) {
        const QString named = what(rack);
        if (labware.typeOf(rack).isEmpty() && !missing.contains(named))
            missing.append(named);
    }
    if (labware.pipette.isEmpty())
        missing.append(tr("the pipette (--pipette)"));
    if (labware.tipRackType.isEmpty())
        missing.append(tr("the tip racks' labware type (--tip-rack)"));
    if (!missing.isEmpty())
        return tr("A robot protocol loads its labware and pipette by name: name %1 in Edit > Bench and "
                  "robot...")
                .arg(missing.join(QStringLiteral(", ")));
    if (racks.size() + 1 > deckSlots)
        return tr("The plan uses %1 racks, and a deck holds %2 beside a tip rack: export fewer series at a time.")
                .arg(racks.size())
                .arg(deckSlots - 1);
    return QString();
}

QByteArray python(const LiquidOperations &steps, const PipettingLimits &limits, const QString &title)
{
    const BenchLabware &labware = limits.labware;
    const QVector<LiquidOperations> runs = tipRuns(steps, labware.tipPolicy);
    const QStringList racks = racksOf(steps);
    QString text = QStringLiteral("# A dilution plan written by Tessaro: one tip for each run of operations.\n")
            + QStringLiteral("metadata = {\"protocolName\": %1, \"author\": \"Tessaro\"}\n")
                      .arg(literal(title.isEmpty() ? tr("Untitled") : title))
            + QStringLiteral("requirements = {\"apiLevel\": \"2.13\"}\n\n\ndef run(protocol):\n")
            + QStringLiteral("    racks = {}\n");
    int slot = 0;
    for (const QString &rack : racks) {
        const QString label = literal(labware.labelOf(rack));
        text += QStringLiteral("    racks[%1] = protocol.load_labware(%2, %3, %1)\n")
                        .arg(label, literal(labware.typeOf(rack)), QString::number(++slot));
    }
    // As many tip racks as the runs need, in the slots left over; past
    // them the robot waits for full ones.
    const int tipRacks = qBound(1, int((runs.size() + 95) / 96), deckSlots - slot);
    QStringList tipRackLoads;
    for (int k = 0; k < tipRacks; ++k)
        tipRackLoads.append(QStringLiteral("protocol.load_labware(%1, %2)")
                                    .arg(literal(labware.tipRackType), QString::number(++slot)));
    text += QStringLiteral("    tip_racks = [%1]\n").arg(tipRackLoads.join(QStringLiteral(", ")))
            + QStringLiteral("    pipette = protocol.load_instrument(%1, \"right\", tip_racks=tip_racks)\n")
                      .arg(literal(labware.pipette))
            + QStringLiteral("    capacity = sum(len(rack.wells()) for rack in tip_racks)\n"
                             "    used = [0]\n\n"
                             "    def new_tip():\n"
                             "        if used[0] == capacity:\n"
                             "            protocol.pause(\"Put full tip racks in place of the empty ones.\")\n"
                             "            pipette.reset_tipracks()\n"
                             "            used[0] = 0\n"
                             "        used[0] += 1\n"
                             "        pipette.pick_up_tip()\n\n");
    for (const LiquidOperations &run : runs) {
        text += QStringLiteral("    new_tip()\n");
        for (const LiquidOperation &step : run) {
            const QString volume = worklistVolume(step.volume);
            if (step.kind == LiquidOperation::Kind::Mix) {
                text += QStringLiteral("    pipette.mix(%1, %2, %3)\n")
                                .arg(QString::number(limits.mixCycles), volume, location(step.source, labware));
            } else {
                text += QStringLiteral("    pipette.aspirate(%1, %2)\n").arg(volume, location(step.source, labware))
                        + QStringLiteral("    pipette.dispense(%1, %2)\n")
                                  .arg(volume, location(step.destination, labware));
            }
        }
        text += QStringLiteral("    pipette.drop_tip()\n");
    }
    return text.toUtf8();
}

} // namespace RobotProtocol
