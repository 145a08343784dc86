/*
 * Writes a plan's liquid operations as the text of a Python protocol, and tells beforehand whether
 * that can be done. refusal() tests names, catalogue, plate size, loads and deck slots in turn and
 * returns the first problem as text. python() splits the steps into runs of one tip and one
 * pipette, hands out deck slots with one counter, and joins the deck comments, the loading code
 * and the commands. It repeats none of refusal()'s checks, so callers should have an empty refusal
 * for the plan before they use its text.
 */
#include "core/outputs/robotprotocol.h"

#include "core/plan/benchloading.h"
#include "core/plan/benchnaming.h"
#include "core/plan/benchplaces.h"
#include "core/plan/labwarecatalogue.h"
#include "core/plan/pipettesteps.h"
#include "core/plan/pipettinglimits.h"
#include "core/plan/planoperations.h"
#include "core/plan/tipruns.h"
#include "core/plate/plateformat.h"
#include "core/plate/wellnames.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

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
        // The source is looked at before the destination, so a first step from the buffer into the
        // plate puts the buffer's rack in the lower slot.
        for (const Place &place : {step.source, step.destination}) {
            if (place.rack != BenchPlaces::wasteRack && !racks.contains(place.rack))
                racks.append(place.rack);
        }
    }
    return racks;
}

// A Python string literal of a text: every character a string cannot hold
// as it is (a quote, a backslash, a line break, any control character) is
// escaped, so that no name ends the literal or the line.
QString literal(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    escaped += QLatin1Char('"');
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            escaped += QLatin1Char('\\') + QString(c);
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Separator_Line
                 || c.category() == QChar::Separator_Paragraph)
            escaped += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            escaped += c;
    }
    return escaped + QLatin1Char('"');
}

// A text in a comment line: line breaks would end the comment.
QString commented(const QString &text)
{
    QString line = text;
    for (QChar &c : line) {
        // Quotes and backslashes stay as they are, since neither ends a Python comment.
        if (c.unicode() < 0x20 || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph)
            c = QLatin1Char(' ');
    }
    return line;
}

// A place as the protocol reaches it.
QString location(const Place &place, const BenchLabware &labware)
{
    // The label is the key under which python() stores the loaded rack, so both must build it with
    // labelOf() and literal(). Well B3 of a rack labelled Plate reads racks["Plate"]["B3"].
    const QString rack = place.rack == BenchPlaces::wasteRack ? QStringLiteral("protocol.fixed_trash")
                                                              : QStringLiteral("racks[%1]").arg(
                                                                        literal(labware.labelOf(place.rack)));
    return rack + QLatin1Char('[') + literal(exportWellName(place.well)) + QLatin1Char(']');
}

// Names a rack by its role and by the option that sets its type. Racks of one role give the same
// text, which lets refusal() ask for a type once however many racks need it.
QString what(const QString &rack, const BenchNaming &naming)
{
    switch (BenchPlaces::roleOf(rack)) {
    case BenchPlaces::Role::Plate:
        return tr("the plate's labware type%1").arg(naming.option(QStringLiteral("plate-type")));
    case BenchPlaces::Role::Buffer:
        return tr("the buffer trough's labware type%1").arg(naming.option(QStringLiteral("buffer-type")));
    case BenchPlaces::Role::Stock:
        return tr("the stock rack's labware type%1").arg(naming.option(QStringLiteral("stock-type")));
    case BenchPlaces::Role::Vehicle:
        return tr("the vehicle trough's labware type%1").arg(naming.option(QStringLiteral("vehicle-type")));
    case BenchPlaces::Role::Diluent:
        return tr("the diluent rack's labware type%1").arg(naming.option(QStringLiteral("diluent-type")));
    default:
        return tr("the tube rack's labware type%1").arg(naming.option(QStringLiteral("tube-type")));
    }
}

// The runs of one tip each, where each run is drawn by one pipette: a run
// of the tip policy whose volumes need two pipettes becomes one run for
// each, in order.
QVector<QPair<int, LiquidOperations>> pipetteRuns(const LiquidOperations &steps, const BenchLabware &labware)
{
    const QList<PipetteRange> pipettes = labware.protocolPipettes();
    QVector<QPair<int, LiquidOperations>> runs;
    for (const LiquidOperations &run : tipRuns(steps, labware.tipPolicy)) {
        // No pipette has this index, so the first step of a run opens a new entry even when the
        // run before it used the same pipette; otherwise two runs would share a tip.
        int current = -2;
        for (const LiquidOperation &step : run) {
            // A negative answer from pipetteFor() falls back to the first pipette, which keeps the
            // index usable.
            const int pipette = std::max(0, pipetteFor(step.volume, pipettes));
            // Steps drawn by pipettes 0, 0, 1, 0 in one run become three runs and take three tips;
            // the order of the steps is kept.
            if (pipette != current)
                runs.append({pipette, LiquidOperations()});
            current = pipette;
            runs.last().second.append(step);
        }
    }
    return runs;
}

// The variable that names a pipette in the protocol.
QString pipetteVariable(int k)
{
    // The word serves in the protocol both as the variable and as the mount, so the scheme holds
    // two pipettes at most.
    return k == 0 ? QStringLiteral("right") : QStringLiteral("left");
}

} // namespace

QString refusal(const LiquidOperations &steps, const PipettingLimits &limits, const PlateFormat &format,
                const BenchNaming &naming)
{
    const BenchLabware &labware = limits.labware;
    // Missing names are collected and asked for together; the problems tested after them are
    // returned one at a time. Names come first because the later tests look labware up by them.
    QStringList missing;
    const QStringList racks = racksOf(steps);
    for (const QString &rack : racks) {
        const QString named = what(rack, naming);
        if (labware.typeOf(rack).isEmpty() && !missing.contains(named))
            missing.append(named);
    }
    if (labware.pipette.isEmpty())
        missing.append(tr("the pipette%1").arg(naming.option(QStringLiteral("pipette"))));
    if (labware.tipRackType.isEmpty())
        missing.append(tr("the tip racks' labware type%1").arg(naming.option(QStringLiteral("tip-rack"))));
    if (!missing.isEmpty())
        return tr("A robot protocol loads its labware and pipette by name: name %1%2")
                .arg(missing.join(QStringLiteral(", ")), naming.where);
    const QString unknown = labware.typeProblem(LabwareCatalogue::installed());
    if (!unknown.isEmpty())
        return unknown;
    const RackShape plate = labware.shapeOf(BenchPlaces::Role::Plate);
    if (plate.rows != format.rows() || plate.columns != format.columns())
        return tr("The plate's labware type %1 has %2 x %3 wells, and the plate %4 x %5.")
                .arg(labware.plateType)
                .arg(plate.rows)
                .arg(plate.columns)
                .arg(format.rows())
                .arg(format.columns());
    const QString unloadable = loadRefusal(steps, limits);
    if (!unloadable.isEmpty())
        return unloadable;
    // One tip rack for each pipette is the least that works. With two pipettes 9 of the 11 slots
    // are left, so a tenth rack is refused; this also leaves python() room for a tip rack for
    // each.
    const int tipRacks = labware.protocolPipettes().size();
    if (racks.size() + tipRacks > deckSlots)
        return tr("The plan uses %1 racks, and a deck holds %2 beside the tip racks: export fewer series at a time.")
                .arg(racks.size())
                .arg(deckSlots - tipRacks);
    return QString();
}

QByteArray python(const LiquidOperations &planned, const PipettingLimits &limits, const QString &title)
{
    const BenchLabware &labware = limits.labware;
    // Runs, racks and bench loads below are all taken from these steps and not from the planned
    // operations, so that comments and commands describe the same pipetting.
    const LiquidOperations steps = protocolSteps(planned, limits);
    const QList<PipetteRange> pipettes = labware.protocolPipettes();
    // In the order of the pipettes: the first entry serves the right one, the second the left.
    const QStringList tipRackTypes = {labware.tipRackType, labware.leftTipRackType};
    const QVector<QPair<int, LiquidOperations>> runs = pipetteRuns(steps, labware);
    const QStringList racks = racksOf(steps);
    // A run uses one tip, so counting a pipette's runs gives the tips it needs.
    QVector<int> tips(pipettes.size(), 0);
    for (const auto &run : runs)
        ++tips[run.first];

    // The deck map: racks in the order the plan first uses them, then each
    // pipette's tip racks in the slots left over; past them the robot
    // waits for full ones.
    QString map = QStringLiteral("# The deck, as this protocol loads it:\n");
    // Built in the same loop as the deck map, so that the slots in the comments and in the code
    // agree.
    QString loads = QStringLiteral("    racks = {}\n");
    int slot = 0;
    for (const QString &rack : racks) {
        const QString label = labware.labelOf(rack);
        // The slot is raised here, before the loading line below reads it, so the first rack
        // stands in slot 1. Passing the number as text lets arg() fill the places in one pass, and
        // a label holding %2 is not filled in again.
        map += QStringLiteral("#   slot %1: %2, %3\n").arg(QString::number(++slot), commented(label),
                                                             commented(labware.typeOf(rack)));
        loads += QStringLiteral("    racks[%1] = protocol.load_labware(%2, %3, %1)\n")
                         .arg(literal(label), literal(labware.typeOf(rack)), QString::number(slot));
    }
    QString instruments;
    for (int k = 0; k < pipettes.size(); ++k) {
        // Each pipette takes the tip racks its runs need, leaving a slot
        // for each pipette after it.
        const int room = deckSlots - slot - (pipettes.size() - 1 - k);
        const LabwareType *rack = LabwareCatalogue::installed().find(tipRackTypes.at(k));
        // Without a known number of places a rack counts as 96 tips.
        const int perRack = rack && rack->places() > 0 ? rack->places() : 96;
        // Rounded up to whole racks: 100 tips at 96 a rack need 2. The free room caps the count,
        // with 7 racks and two pipettes at 3 for the first pipette, and a pipette without runs
        // still loads one rack.
        const int count = std::max(1, std::min(int((tips.at(k) + perRack - 1) / perRack), room));
        const QString name = pipetteVariable(k);
        QStringList rackLoads;
        for (int r = 0; r < count; ++r) {
            map += QStringLiteral("#   slot %1: tips for the %2 pipette, %3\n")
                           .arg(QString::number(++slot), name, commented(tipRackTypes.at(k)));
            rackLoads.append(QStringLiteral("protocol.load_labware(%1, %2)").arg(literal(tipRackTypes.at(k)),
                                                                                QString::number(slot)));
        }
        // The count of used tips is a list of one number, because new_tip() has to change it in
        // place; assigning to a plain number there would not reach the caller.
        instruments += QStringLiteral("    %1_tips = [%2]\n"
                                      "    %1 = protocol.load_instrument(%3, \"%1\", tip_racks=%1_tips)\n"
                                      "    %1_used = [0]\n")
                               .arg(name, rackLoads.join(QStringLiteral(", ")), literal(pipettes.at(k).name));
    }
    map += QStringLiteral("#   slot 12: the trash\n# Load before the run (ul, the dead volume included):\n");
    for (const BenchLoad &load : benchLoads(steps, limits)) {
        map += QStringLiteral("#   %1 %2: %3 ul\n")
                       .arg(commented(labware.labelOf(load.place.rack)), exportWellName(load.place.well),
                            worklistVolume(load.volume));
    }
    for (int k = 0; k < pipettes.size(); ++k) {
        map += QStringLiteral("# Tips: %1 for the %2 pipette (%3, %4 to %5 ul)\n")
                       .arg(QString::number(tips.at(k)), pipetteVariable(k), commented(pipettes.at(k).name),
                            worklistVolume(pipettes.at(k).minimum), worklistVolume(pipettes.at(k).maximum));
    }

    // Racks and pipettes are loaded before the commands that use them. new_tip() counts the tips
    // taken and, when the loaded racks are used up, pauses for full ones: with two racks of 96,
    // before tip 193. This is what lets a plan need more tips than the deck can hold.
    QString text = QStringLiteral("# A dilution plan written by Tessaro: one tip for each run of operations.\n")
            + map
            + QStringLiteral("metadata = {\"protocolName\": %1, \"author\": \"Tessaro\", \"apiLevel\": \"2.13\"}\n\n\n"
                             "def run(protocol):\n")
                      .arg(literal(title.isEmpty() ? tr("Untitled") : title))
            + loads + instruments
            + QStringLiteral("\n"
                             "    def new_tip(pipette, tip_racks, used):\n"
                             "        if used[0] == sum(len(rack.wells()) for rack in tip_racks):\n"
                             "            protocol.pause(\"Put full tip racks in place of the empty ones.\")\n"
                             "            pipette.reset_tipracks()\n"
                             "            used[0] = 0\n"
                             "        used[0] += 1\n"
                             "        pipette.pick_up_tip()\n\n");
    for (const auto &run : runs) {
        const QString pipette = pipetteVariable(run.first);
        // Tips are picked up through new_tip(), as a direct pick-up would escape the count and the
        // pause would come too late.
        text += QStringLiteral("    new_tip(%1, %1_tips, %1_used)\n").arg(pipette);
        for (const LiquidOperation &step : run.second) {
            const QString volume = worklistVolume(step.volume);
            // A mix stays in one well and reads only the step's source; any other kind moves the
            // same volume from source to destination.
            if (step.kind == LiquidOperation::Kind::Mix) {
                text += QStringLiteral("    %1.mix(%2, %3, %4)\n")
                                .arg(pipette, QString::number(limits.mixCycles), volume,
                                     location(step.source, labware));
            } else {
                text += QStringLiteral("    %1.aspirate(%2, %3)\n").arg(pipette, volume, location(step.source, labware))
                        + QStringLiteral("    %1.dispense(%2, %3)\n")
                                  .arg(pipette, volume, location(step.destination, labware));
            }
        }
        // Dropped at the end of the run, so the next new_tip() finds the pipette without a tip.
        text += QStringLiteral("    %1.drop_tip()\n").arg(pipette);
    }
    // UTF-8 is Python 3's default source encoding, so names beyond ASCII need no declaration.
    return text.toUtf8();
}

} // namespace RobotProtocol
