/*
 * Reads four outputs back into one common form, a list of transfers and mixes between places on
 * the bench: a transfer list, a robot's worklist, a Python protocol and a written procedure. Each
 * reader takes its text line by line, turns rack labels and well names or positions into places,
 * and appends operations in the order of the text. Tips, volumes, loads and step numbers are
 * checked along the way, where the format has them. The first fault ends the reading with false
 * and a reason, and operations read before it stay in the caller's list. Labware shapes and
 * pipette ranges come from the catalogue file, which is read once and kept.
 */
#include "outputreader.h"

#include "core/plan/benchplaces.h"
#include "core/plan/dilutionplan.h"
#include "core/plan/pipettinglimits.h"
#include "core/plate/converter.h"
#include "core/plate/plateformat.h"
#include "core/plate/wellnames.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <cmath>
#include <functional>

namespace OutputReader {

namespace {

LiquidOperation transfer(const Place &source, const Place &destination, double volume)
{
    return {LiquidOperation::Kind::Transfer, source, destination, volume};
}

LiquidOperation mix(const Place &place, double volume)
{
    // A mix names its place as source and destination alike, so code that sums what is drawn must
    // look at the kind and not at the places.
    return {LiquidOperation::Kind::Mix, place, place, volume};
}

// A read pair of places: the same place twice mixes it.
LiquidOperation operation(const Place &source, const Place &destination, double volume)
{
    return source == destination ? mix(source, volume) : transfer(source, destination, volume);
}

// The places of each labware type, read from the catalogue's file as a
// robot's own definitions would give them, apart from the program's reading.
const QHash<QString, PlateFormat> &catalogueShapes()
{
    // The lambda runs on the first call and its table is kept for the rest of the run, so a later
    // change of the file is not seen.
    static const QHash<QString, PlateFormat> shapes = [] {
        QHash<QString, PlateFormat> read;
        QFile file(QStringLiteral(TESSARO_LABWARE_CSV));
        // Without the catalogue no rack has a known shape, so the process ends here instead of
        // returning an empty table that would blame the output being read.
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read the labware catalogue %s", qPrintable(file.fileName()));
        for (const QByteArray &line : file.readAll().split('\n')) {
            // Trimming also takes off a CR, so the catalogue reads the same with either line
            // ending.
            const QList<QByteArray> fields = line.trimmed().split(',');
            // A row counts when it has six fields, is not a pipette and does not start with '#'.
            // The key is field 1, and the shape comes from fields 2 and 3. Tip racks pass this
            // test too, since they have places like other labware.
            if (fields.size() == 6 && fields.at(0) != "pipette" && !line.startsWith('#'))
                read.insert(QString::fromUtf8(fields.at(1)), PlateFormat(fields.at(2).toInt(), fields.at(3).toInt()));
        }
        return read;
    }();
    return shapes;
}

// What each pipette and tip type of the catalogue's file draws, in ul:
// a pipette's minimum and maximum, a tip's maximum (its minimum 0).
const QHash<QString, QPair<double, double>> &catalogueRanges()
{
    // Built once like the shapes, but from the other columns of the same rows: fields 4 and 5
    // instead of 2 and 3.
    static const QHash<QString, QPair<double, double>> ranges = [] {
        QHash<QString, QPair<double, double>> read;
        QFile file(QStringLiteral(TESSARO_LABWARE_CSV));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read the labware catalogue %s", qPrintable(file.fileName()));
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QList<QByteArray> fields = line.trimmed().split(',');
            // Pipettes and tips share one table, keyed by type name, so a caller must know which
            // of the two it asks for. If a name occurs twice, the later row replaces the earlier
            // one.
            if (fields.size() == 6 && (fields.at(0) == "pipette" || fields.at(0) == "tips"))
                read.insert(QString::fromUtf8(fields.at(1)), {fields.at(4).toDouble(), fields.at(5).toDouble()});
        }
        return read;
    }();
    return ranges;
}

// The places a rack has: the plate's by its format, every other rack's by
// the labware type the bench names for it, as on a 96-well plate where it
// names none. False for a label that is no rack of the bench.
bool rackFormat(const QString &rack, const PlateFormat &plate, PlateFormat *format, QString *error,
                const BenchLabware &labware = BenchLabware())
{
    // The role is taken from the bench's own rack name, so a label printed by a robot's file must
    // go through benchRack first.
    const BenchPlaces::Role role = BenchPlaces::roleOf(rack);
    // Refused before the format is written: on false the caller's format is as it was.
    if (role == BenchPlaces::Role::Unknown) {
        *error = QStringLiteral("'%1' is no rack of the bench").arg(rack);
        return false;
    }
    *format = role == BenchPlaces::Role::Plate ? plate : catalogueShapes().value(labware.typeOf(rack), PlateFormat());
    return true;
}

// The place of a well on a rack, from its index in the rack's plate order.
Place placeAt(const QString &rack, const PlateFormat &format, int index)
{
    // The index counts along the rows from 0. On 12 columns, index 13 is row 13 / 12 = 1 and
    // column 13 % 12 = 1, the second well of the second row.
    return {rack, wellName(index / format.columns(), index % format.columns())};
}

// A well as the files spell it ("A10"), on its rack.
bool placeOfWell(const QString &rack, const QString &name, const PlateFormat &plate, Place *place, QString *error)
{
    PlateFormat format;
    // No labware is passed on, so racks other than the plate get the shape of a default
    // BenchLabware's types.
    if (!rackFormat(rack, plate, &format, error))
        return false;
    // The lookup takes either spelling of a well, but these files use the one without an
    // underscore. A name with an underscore therefore gets -1, as a well outside the rack does.
    const int index = name.contains(QLatin1Char('_')) ? -1 : format.wellIndexOfEitherSpelling(name);
    if (index < 0) {
        *error = QStringLiteral("'%1' is no well of the rack %2 as the files spell them").arg(name, rack);
        return false;
    }
    *place = placeAt(rack, format, index);
    return true;
}

// A position counted down the columns from 1, on its rack.
bool placeOfPosition(const QString &rack, const QString &text, const PlateFormat &plate, const BenchLabware &labware,
                     Place *place, QString *error)
{
    PlateFormat format;
    if (!rackFormat(rack, plate, &format, error, labware))
        return false;
    // At most six digits keep the number within an int, and signs, spaces and decimals are
    // refused. Text that does not match becomes 0, which the range check below turns away with the
    // same message.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,6}$"));
    const int position = digits.match(text).hasMatch() ? text.toInt() : 0;
    if (position < 1 || position > format.wellCount()) {
        *error = QStringLiteral("'%1' is no position of the rack %2 (1 to %3)")
                         .arg(text, rack)
                         .arg(format.wellCount());
        return false;
    }
    // Positions run down the columns, whereas placeAt counts along the rows. With 8 rows and 12
    // columns, position 10 gives row 9 % 8 = 1 and column 9 / 8 = 1, so the index handed on is 1 *
    // 12 + 1 = 13.
    const int row = (position - 1) % format.rows();
    const int column = (position - 1) / format.rows();
    *place = placeAt(rack, format, row * format.columns() + column);
    return true;
}

bool readVolume(const QString &text, double *volume, QString *error)
{
    bool ok = false;
    *volume = text.toDouble(&ok);
    if (!ok || !std::isfinite(*volume)) {
        *error = QStringLiteral("'%1' is no volume").arg(text);
        return false;
    }
    return true;
}

// Whether every source the operations draw from was loaded with what they
// draw and its dead volume, within the rounding of the printed volumes.
bool loadsSuffice(const LiquidOperations &operations, const QHash<Place, double> &loaded, double deadVolume,
                  QString *error)
{
    // Sums what leaves each source over the whole run, together with the number of draws, since
    // the rounding allowed grows with that number.
    QHash<Place, double> drawn;
    QHash<Place, int> draws;
    for (const LiquidOperation &operation : operations) {
        const BenchPlaces::Role role = BenchPlaces::roleOf(operation.source.rack);
        // Stock, buffer and vehicle are the sources that count here. Mixing tubes, pre-dilutions
        // and diluents get their liquid from earlier operations, so no load is asked of them, and
        // a mix takes nothing away from its place.
        if (operation.kind == LiquidOperation::Kind::Transfer
            && (role == BenchPlaces::Role::Stock || role == BenchPlaces::Role::Buffer
                || role == BenchPlaces::Role::Vehicle)) {
            drawn[operation.source] += operation.volume;
            ++draws[operation.source];
        }
    }
    for (auto it = drawn.cbegin(); it != drawn.cend(); ++it) {
        // A volume printed with two decimals can be off by 0.005 ul, so each draw is allowed that
        // much, and the printed load once more. Three draws of 10 ul with a dead volume of 5 need
        // 30 + 5 - 0.005 * 4 = 34.98 ul.
        const double needed = it.value() + deadVolume - 0.005 * (draws.value(it.key()) + 1);
        // A source that is drawn from but was not loaded fails here whatever the amount, and the
        // message then gives its load as 0.
        if (!loaded.contains(it.key()) || loaded.value(it.key()) < needed) {
            *error = QStringLiteral("%1:%2 is loaded with %3 ul, and %4 ul are drawn from it")
                             .arg(it.key().rack, it.key().well)
                             .arg(loaded.value(it.key()))
                             .arg(it.value());
            return false;
        }
    }
    // Loads of places that nothing draws from are not looked at, so an unneeded load passes.
    return true;
}

// The lines of a file whose every line ends in CRLF, without their ends.
bool crlfLines(const QByteArray &bytes, QStringList *lines, QString *error)
{
    const QString text = QString::fromUtf8(bytes);
    // Empty bytes pass as a file of no lines. It is up to the caller whether that will do: the
    // transfer list then misses its header, while a worklist is read as one without operations.
    if (!text.isEmpty() && !text.endsWith(QLatin1String("\r\n"))) {
        *error = QStringLiteral("the last line does not end in CRLF");
        return false;
    }
    *lines = text.split(QStringLiteral("\r\n"));
    // Splitting leaves an empty piece after the last CRLF: "a CRLF b CRLF" gives "a", "b" and "".
    // Empty text gives a single empty piece, so there is always one to remove.
    lines->removeLast();
    for (int k = 0; k < lines->size(); ++k) {
        // After the split, a CR or LF still inside a line stood alone in the file.
        if (lines->at(k).contains(QLatin1Char('\n')) || lines->at(k).contains(QLatin1Char('\r'))) {
            *error = QStringLiteral("line %1 does not end in CRLF").arg(k + 1);
            return false;
        }
    }
    return true;
}

// Returns false in every case, so that a reader can set the error and leave in one return
// statement. Lines are numbered from 1, so callers pass their index plus 1.
bool lineError(int line, const QString &what, QString *error)
{
    *error = QStringLiteral("line %1: %2").arg(line).arg(what);
    return false;
}

// One aspirate or dispense of a worklist.
struct WorklistRecord
{
    QString kind; // "A" or "D"
    Place place;
    // Kept as printed, so that an aspirate and its dispense are compared character by character,
    // without any rounding between them.
    QString volumeText;
};

// The rack of the bench that a robot's label stands for: the label the
// labware gives a kind of rack, or that label with the number of a rack
// after the first; empty for a label of no rack.
QString benchRack(const QString &label, const BenchLabware &labware)
{
    // The bench has one of each of these racks here, so the label must match in full and a number
    // after it is refused.
    for (const QString &rack :
         {BenchPlaces::plateRack, BenchPlaces::bufferRack, BenchPlaces::wasteRack, BenchPlaces::vehicleRack}) {
        if (label == labware.labelOf(rack))
            return rack;
    }
    for (const QString &rack :
         {BenchPlaces::stockRack, BenchPlaces::mixRack, BenchPlaces::preDilutionRack, BenchPlaces::diluentRack}) {
        const QString plain = labware.labelOf(rack);
        // For a label shorter than the plain one this is empty, which the pattern accepts as the
        // first rack. The startsWith test below is what refuses such a label.
        const QString number = label.mid(plain.size());
        // The first rack carries no number and the next ones count from 2, without leading zeros.
        // After the plain label, nothing, "2" and "10" pass, while "0", "1" and "02" do not, so
        // each rack has one spelling.
        static const QRegularExpression digits(QStringLiteral("^(|[2-9]\\d*|[1-9]\\d+)$"));
        if (label.startsWith(plain) && digits.match(number).hasMatch())
            return rack + number;
    }
    // Callers test for this empty name before they look up a place, so the error can quote the
    // label as it was printed.
    return QString();
}

bool readRecord(const QString &line, const PlateFormat &plate, const PipettingLimits &limits,
                WorklistRecord *record, QString *error)
{
    // A record has eleven fields: the kind, the rack's label, an empty one, the labware type, the
    // position, an empty one, the volume, the liquid class and three empty ones.
    const QStringList fields = line.split(QLatin1Char(';'));
    const QList<int> emptyFields = {2, 5, 8, 9, 10};
    bool shaped = fields.size() == 11 && (fields.at(0) == QLatin1String("A") || fields.at(0) == QLatin1String("D"));
    for (int k : emptyFields)
        shaped = shaped && fields.value(k).isEmpty();
    if (!shaped) {
        *error = QStringLiteral("'%1' is no aspirate or dispense").arg(line);
        return false;
    }
    // Everything after this line works with the bench's name of the rack. The robot's label stays
    // behind in the error messages.
    const QString rack = benchRack(fields.at(1), limits.labware);
    if (rack.isEmpty()) {
        *error = QStringLiteral("'%1' is no rack of the bench").arg(fields.at(1));
        return false;
    }
    // Type and liquid class must be exactly those of the limits the caller gave, so a worklist
    // written for another bench fails at its first record.
    if (fields.at(3) != limits.labware.typeOf(rack) || fields.at(7) != limits.labware.liquidClass) {
        *error = QStringLiteral("'%1' names another labware type or liquid class than the bench's").arg(line);
        return false;
    }
    record->kind = fields.at(0);
    // The volume is not read as a number yet. Text that is no number is found by readGroup, and so
    // reported at the line of the wash.
    record->volumeText = fields.at(6);
    return placeOfPosition(rack, fields.at(4), plate, limits.labware, &record->place, error);
}

// The records up to a wash, each pair an aspirate and a dispense of one
// volume: the same place aspirated and dispensed mixCycles times mixes it;
// otherwise each pair moves liquid. One tip moves liquid from one source
// only, and draws again only when it has dispensed into places that held
// nothing (filled: every place dispensed into before), so that it carries
// no other liquid back into its source.
bool readGroup(const QVector<WorklistRecord> &group, int mixCycles, QSet<Place> *filled, LiquidOperations *read,
               QString *error)
{
    // A wash with nothing before it is refused, and so is an odd count. The even count is what
    // lets the loops below take the record at k + 1 without a check.
    if (group.isEmpty() || group.size() % 2 != 0) {
        *error = QStringLiteral("a wash after %1 aspirates and dispenses").arg(group.size());
        return false;
    }
    for (int k = 0; k < group.size(); ++k) {
        const WorklistRecord &record = group.at(k);
        if (record.kind != (k % 2 == 0 ? QLatin1String("A") : QLatin1String("D"))) {
            *error = QStringLiteral("aspirates and dispenses do not alternate");
            return false;
        }
        // k - k % 2 is the aspirate of the pair: 2 for both k = 2 and k = 3. The texts must be the
        // same, so "5.0" and "5.00" count as different volumes.
        if (record.volumeText != group.at(k - k % 2).volumeText) {
            *error = QStringLiteral("a dispense of another volume than its aspirate");
            return false;
        }
    }
    const Place &source = group.first().place;
    // The group is a mix when all its records are at the first one's place. One record elsewhere
    // makes it a transfer, which may change its volume from pair to pair.
    bool mixes = true;
    bool oneVolume = true;
    for (const WorklistRecord &record : group) {
        mixes = mixes && record.place == source;
        oneVolume = oneVolume && record.volumeText == group.first().volumeText;
    }
    if (mixes) {
        if (!oneVolume) {
            *error = QStringLiteral("a mix that changes its volume");
            return false;
        }
        // Each cycle is one aspirate and one dispense, so a mix of three cycles is a group of six
        // records.
        if (group.size() / 2 != mixCycles) {
            *error = QStringLiteral("a mix of %1 cycles, not %2").arg(group.size() / 2).arg(mixCycles);
            return false;
        }
        double volume = 0;
        if (!readVolume(group.first().volumeText, &volume, error))
            return false;
        // The whole group becomes a single operation with the volume of one cycle, the same form
        // in which the protocol's mix call is read.
        read->append(mix(source, volume));
        // A mixed place holds liquid, whatever filled it, so a later tip that dispenses into it
        // may not draw again.
        filled->insert(source);
        return true;
    }
    // Tells of the pair before the one at hand: whether its dispense went into a place that
    // already held liquid.
    bool touchedLiquid = false;
    for (int k = 0; k < group.size(); k += 2) {
        const Place &drawn = group.at(k).place;
        const Place &destination = group.at(k + 1).place;
        // Each pair must draw from the group's first source. A pair that dispenses back into that
        // source would be a mix cycle among transfers, and is refused too.
        if (drawn != source || destination == source) {
            *error = QStringLiteral("one tip moves liquid from several sources before one wash");
            return false;
        }
        // Tested at the start of the next pair, so a tip's last dispense may go into liquid. With
        // B1 empty and B2 filled, drawing for B1 and then for B2 passes, but a third draw is
        // refused. The flag starts false, so k is at least 2 here and k - 1 is the dispense
        // before.
        if (touchedLiquid) {
            *error = QStringLiteral("a tip that dispensed into the liquid of %1:%2 draws again from %3:%4")
                             .arg(group.at(k - 1).place.rack, group.at(k - 1).place.well, source.rack, source.well);
            return false;
        }
        double volume = 0;
        if (!readVolume(group.at(k).volumeText, &volume, error))
            return false;
        read->append(transfer(source, destination, volume));
        // Asked before the destination is inserted. The other way round, every destination would
        // count as filled and no tip could draw twice.
        touchedLiquid = filled->contains(destination);
        filled->insert(destination);
    }
    return true;
}

// The number and unit of a volume in the procedure, as captured.
const QString number = QStringLiteral("([-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:e[-+]?\\d+)?)");
// A VOLUME in a form makes two captures, the number and then this unit, with no space allowed
// between them. The group numbers used in lineForms count on that.
const QString volumeUnits = QStringLiteral("(ul|ml|nl)");
// The underscore is optional, so a procedure may use either spelling of a well. The name makes one
// capture.
const QString wellText = QStringLiteral("([A-Z]+_?\\d+)");
// What a step dilutes with: the buffer, or with a vehicle one of the series' diluents.
const QString diluentText =
        QStringLiteral("(?<diluent>buffer|the diluent for the mix|the diluent for the wells)");

// What a procedure has said so far and the operations it asked for, on a
// bench where it is the first series.
struct Procedure
{
    // A reference and a pointer to what the caller of readProcedure owns, so a Procedure must not
    // outlive that call.
    const PlateFormat &format;
    LiquidOperations *operations;
    const Place stock = BenchPlaces::stock(0);
    Place tube = BenchPlaces::mixingTube(0); // the level's tube
    // Starts at 1 because tube 0 is in use from the beginning. The count is therefore also the
    // index of the next tube to fill.
    int tubes = 1;        // mixing tubes filled so far
    int preDilutions = 0; // made so far
    int lastStep = 0;     // the number of the last numbered step
    int wellsTube = 0;    // the tube of the wells' diluent drawn from, from 0

    void add(const LiquidOperation &operation) { operations->append(operation); }
};

// Tube `tube` (from 0) of a diluent of the first series: the mix's diluent,
// then the wells' diluent in as many tubes as it was made in.
Place diluentTube(Diluent::Use use, int tube)
{
    // The use serves as a number to which the tube is added, so the tubes of the wells' diluent
    // lie side by side, starting at the tube of ForWells itself.
    return BenchPlaces::diluentTube(use + tube);
}

// The place of what a line dilutes with: the wells' diluent from the tube
// the procedure last said to take it from.
Place diluentOf(const QRegularExpressionMatch &match, const Procedure &procedure)
{
    // Looked up by name because the capture's number differs from form to form. It still takes a
    // number of its own, which moves the groups after it up by one.
    const QString named = match.captured(QStringLiteral("diluent"));
    if (named == QLatin1String("the diluent for the mix"))
        return diluentTube(Diluent::ForMix, 0);
    if (named == QLatin1String("the diluent for the wells"))
        return diluentTube(Diluent::ForWells, procedure.wellsTube);
    // What is left is plain buffer, which has its own rack and no tube to choose.
    return BenchPlaces::buffer();
}

// One form of line: literal text with volumes ("VOLUME"), wells ("WELL"),
// a step's number ("NUMBER", captured first), a dilution factor ("FACTOR"),
// what it dilutes with ("DILUENT", captured by name) and text read past
// ("ANYTHING"), and what reading it does.
struct LineForm
{
    QRegularExpression pattern;
    // Returns false and sets the reason when the line has the right form but contradicts what came
    // before. Whatever it must remember goes into the Procedure, as the functions themselves hold
    // no state.
    std::function<bool(const QRegularExpressionMatch &, Procedure *, QString *)> read;
};

QRegularExpression linePattern(QString form)
{
    // Escaped first, so that dots and brackets of the text are literal. The placeholders are plain
    // capital letters and come through unchanged. Escaping after the replacements would destroy
    // the patterns they put in.
    form = QRegularExpression::escape(form);
    form.replace(QLatin1String("VOLUME"), number + volumeUnits);
    form.replace(QLatin1String("WELL"), wellText);
    form.replace(QLatin1String("NUMBER"), QStringLiteral("(\\d+)"));
    // Matched but not captured, like ANYTHING below, so neither shifts the group numbers.
    form.replace(QLatin1String("FACTOR"), QStringLiteral("\\d+"));
    form.replace(QLatin1String("ANYTHING"), QStringLiteral(".+"));
    form.replace(QLatin1String("DILUENT"), diluentText);
    // one space of the text stands for any run of spaces, and for none before a volume
    form.replace(QLatin1String("\\ "), QStringLiteral(" +"));
    // A capture opens with a bare bracket, so the space may also be missing before a well, a
    // number or a diluent: "mix 5ul" and "mix5ul" both match. A bracket of the text itself is
    // escaped and keeps its space.
    form.replace(QLatin1String(" +("), QStringLiteral(" *("));
    // Anchored at both ends, so that the form ending in "to well WELL." cannot take a line that
    // goes on with "Transfer" or "Add" and lose its second half.
    return QRegularExpression(QLatin1Char('^') + form + QLatin1Char('$'));
}

// The volume of the capture from group on, in ul.
double volumeAt(const QRegularExpressionMatch &match, int group)
{
    // Group is the number and group + 1 its unit, so 1.5ml comes out as 1500. Callers give the
    // group of the number.
    return Converter::toMicrolitres(match.captured(group).toDouble(), match.captured(group + 1));
}

bool wellAt(const QRegularExpressionMatch &match, int group, const Procedure &procedure, Place *place,
            QString *error)
{
    // Unlike placeOfWell, this accepts the name with an underscore as well, since it is a text for
    // people. The pattern only checks the name's form, and a well off the plate is found here.
    const int index = procedure.format.wellIndexOfEitherSpelling(match.captured(group));
    if (index < 0) {
        *error = QStringLiteral("'%1' is no well of the plate").arg(match.captured(group));
        return false;
    }
    *place = placeAt(BenchPlaces::plateRack, procedure.format, index);
    return true;
}

// Numbered steps follow each other from 1.
bool nextStep(const QRegularExpressionMatch &match, Procedure *procedure, QString *error)
{
    // Relies on NUMBER being the first placeholder of each numbered form. lastStep begins at 0, so
    // the first step must be 1, and a gap, a repeat or a step out of order is refused.
    const int step = match.captured(1).toInt();
    if (step != procedure->lastStep + 1) {
        *error = QStringLiteral("step %1 follows step %2").arg(step).arg(procedure->lastStep);
        return false;
    }
    procedure->lastStep = step;
    return true;
}

bool lastPreDilution(const Procedure &procedure, Place *place, QString *error)
{
    // preDilutions counts those made, so the last one is in tube preDilutions - 1. At 0 there is
    // no such tube.
    if (procedure.preDilutions == 0) {
        *error = QStringLiteral("the last pre-dilution before any was made");
        return false;
    }
    *place = BenchPlaces::preDilution(procedure.preDilutions - 1);
    return true;
}

// A pre-dilution from a source: the source and what it dilutes with into a new tube, mixed.
void preDilute(const Place &source, const QRegularExpressionMatch &match, Procedure *procedure)
{
    // Takes the current count as the tube and then raises it: the first pre-dilution goes into
    // tube 0. A caller that dilutes the last pre-dilution must fetch its source before this call,
    // or it would get the new, empty tube.
    const Place tube = BenchPlaces::preDilution(procedure->preDilutions++);
    procedure->add(transfer(source, tube, volumeAt(match, 1)));
    // The first volume takes groups 1 and 2, so the second starts at 3.
    procedure->add(transfer(diluentOf(match, *procedure), tube, volumeAt(match, 3)));
    // The text gives no volume for mixing by hand, so the operation carries 0. A comparison with
    // the robot's files cannot go by the volume of such a mix.
    procedure->add(mix(tube, 0));
}

// A diluent made in its own tube from the vehicle and the buffer, each
// pipetted only when there is some, and mixed; the volumes captured from
// group `vehicleGroup` on.
void prepared(const QRegularExpressionMatch &match, const Place &tube, Procedure *procedure, int vehicleGroup)
{
    // The vehicle goes in before the buffer, and the buffer's volume starts two groups further on,
    // past the vehicle's number and unit.
    for (const auto &part : {qMakePair(BenchPlaces::vehicle(), vehicleGroup),
                             qMakePair(BenchPlaces::buffer(), vehicleGroup + 2)}) {
        const double volume = volumeAt(match, part.second);
        if (volume > 0)
            procedure->add(transfer(part.first, tube, volume));
    }
    procedure->add(mix(tube, 0));
}

// A numbered step that pipettes the line's volume from a source into the
// line's well, named in the capture wellGroup.
bool pipetted(const QRegularExpressionMatch &match, Procedure *procedure, const Place &source, QString *error,
              int wellGroup = 4)
{
    Place well;
    // The step's number is checked before the well, and a wrong number ends the reading before the
    // well is looked at.
    if (!nextStep(match, procedure, error) || !wellAt(match, wellGroup, *procedure, &well, error))
        return false;
    // Group 1 is the step's number, so the volume starts at 2 and the well is at 4. Where the
    // diluent is named before the well, its capture moves the well to 5.
    procedure->add(transfer(source, well, volumeAt(match, 2)));
    return true;
}

// "Shake rattle and roll!": the tube is mixed by hand.
bool shaken(const QRegularExpressionMatch &, Procedure *procedure, QString *)
{
    // Mixes the current tube. After a line that moved on to the next level's tube, that is the new
    // one.
    procedure->add(mix(procedure->tube, 0));
    return true;
}

const QList<LineForm> &lineForms()
{
    using Match = QRegularExpressionMatch;
    // Built once, with the patterns compiled, and tried in this order. Group numbers in the
    // functions follow the placeholders: one for NUMBER, WELL and DILUENT, two for VOLUME, none
    // for FACTOR and ANYTHING. A change to a form's text must be carried over to its numbers.
    static const QList<LineForm> forms = {
        {linePattern("Prepare DILUENT (ANYTHING): mix VOLUME of ANYTHING with VOLUME of buffer."),
         [](const Match &m, Procedure *p, QString *) {
             // The diluent's name is capture 1 here, so the vehicle's volume starts at 2 and the
             // buffer's at 4.
             prepared(m, diluentOf(m, *p), p, 2);
             return true;
         }},
        {linePattern("Prepare tube NUMBER of NUMBER of the diluent for the wells (ANYTHING): mix VOLUME of "
                     "ANYTHING with VOLUME of buffer."),
         [](const Match &m, Procedure *p, QString *error) {
             const int tube = m.captured(1).toInt();
             // Tubes are numbered from 1 in the text and from 0 in diluentTube, so tube 1 of 3 is
             // tube 0, and tube 4 of 3 is refused.
             if (tube < 1 || tube > m.captured(2).toInt()) {
                 *error = QStringLiteral("tube %1 of %2").arg(m.captured(1), m.captured(2));
                 return false;
             }
             // Two tube numbers come before the volumes, which puts the vehicle's volume at 3. The
             // tube is the one the line names, not the one currently drawn from.
             prepared(m, diluentTube(Diluent::ForWells, tube - 1), p, 3);
             return true;
         }},
        {linePattern("Take the diluent for the wells from its tube NUMBER from here on."),
         [](const Match &m, Procedure *p, QString *) {
             // Stays in force for each later line that names the wells' diluent, until another
             // such line changes it.
             p->wellsTube = m.captured(1).toInt() - 1;
             return true;
         }},
        {linePattern("Pre-dilute the stock 1:FACTOR: mix VOLUME of stock solution with VOLUME of DILUENT to get "
                     "ANYTHING."),
         [](const Match &m, Procedure *p, QString *) {
             preDilute(p->stock, m, p);
             return true;
         }},
        {linePattern("Pre-dilute again 1:FACTOR: mix VOLUME of the last pre-dilution with VOLUME of DILUENT to get "
                     "ANYTHING."),
         [](const Match &m, Procedure *p, QString *error) {
             Place source;
             // Fetched before preDilute makes the new tube: with one pre-dilution made, the source
             // is tube 0 and the new one is tube 1.
             if (!lastPreDilution(*p, &source, error))
                 return false;
             preDilute(source, m, p);
             return true;
         }},
        {linePattern("Total stock consumption for this dilution is: ANYTHING"),
         [](const Match &, Procedure *, QString *) { return true; }},
        {linePattern("You will need VOLUME of stock solution."),
         [](const Match &m, Procedure *p, QString *) {
             // No mix is added here, since the line that adds the diluent to the same tube brings
             // it.
             p->add(transfer(p->stock, p->tube, volumeAt(m, 1)));
             return true;
         }},
        {linePattern("You will need VOLUME of the last pre-dilution."),
         [](const Match &m, Procedure *p, QString *error) {
             Place source;
             if (!lastPreDilution(*p, &source, error))
                 return false;
             p->add(transfer(source, p->tube, volumeAt(m, 1)));
             return true;
         }},
        {linePattern("Add VOLUME of DILUENT to get to the total liquid volume of VOLUME for all dilutions."),
         [](const Match &m, Procedure *p, QString *) {
             // Takes the line's first volume. The total at the end of the line must be there for
             // the form to match, but it is not compared with anything.
             p->add(transfer(diluentOf(m, *p), p->tube, volumeAt(m, 1)));
             p->add(mix(p->tube, 0));
             return true;
         }},
        {linePattern("The levels do not fit one mixing tube: each is made in a tube of its own, numbered from 1."),
         [](const Match &, Procedure *, QString *) { return true; }},
        {linePattern("Add VOLUME of DILUENT to get to the liquid volume of VOLUME in tube 1."),
         [](const Match &m, Procedure *p, QString *) {
             p->add(transfer(diluentOf(m, *p), p->tube, volumeAt(m, 1)));
             p->add(mix(p->tube, 0));
             return true;
         }},
        {linePattern("Now:"), [](const Match &, Procedure *, QString *) { return true; }},
        // the level's well, then the next level's tube from this one and the diluent
        {linePattern("NUMBER.) PipetteVOLUME of liquid to well WELL. Transfer VOLUME of it to tube NUMBER and add "
                     "VOLUME of DILUENT."),
         [](const Match &m, Procedure *p, QString *error) {
             // The well is filled before the next tube is made, so both draws come from the
             // current tube in the order of the text.
             if (!pipetted(m, p, p->tube, error))
                 return false;
             // With one tube filled the text must name tube 2. A skipped or repeated tube would
             // pair the following steps with the wrong liquid.
             if (m.captured(7).toInt() != p->tubes + 1) {
                 *error = QStringLiteral("tube %1 follows tube %2").arg(m.captured(7)).arg(p->tubes);
                 return false;
             }
             // The text's tube 2 is index 1, which is the value of tubes before it is raised.
             const Place next = BenchPlaces::mixingTube(p->tubes++);
             p->add(transfer(p->tube, next, volumeAt(m, 5)));
             // Switched after the transfer, which still needs the old tube as its source, and
             // before the diluent, which belongs in the new one.
             p->tube = next;
             // A level may need no diluent, and then no transfer of nothing is recorded. The mix
             // is not added here but by the "You now have" line that follows.
             if (volumeAt(m, 8) > 0)
                 p->add(transfer(diluentOf(m, *p), p->tube, volumeAt(m, 8)));
             return true;
         }},
        {linePattern("You now have VOLUME of liquid in tube NUMBER. Shake rattle and roll!"), shaken},
        {linePattern("NUMBER.) PipetteVOLUME of liquid to well WELL."),
         [](const Match &m, Procedure *p, QString *error) { return pipetted(m, p, p->tube, error); }},
        {linePattern("NUMBER.) PipetteVOLUME of liquid to well WELL. Add VOLUME of DILUENT to the remaining "
                     "VOLUME."),
         [](const Match &m, Procedure *p, QString *error) {
             if (!pipetted(m, p, p->tube, error))
                 return false;
             // The rest in the tube is thinned for the next level, so the tube stays the same. As
             // above, the mix comes with the "You now have" line.
             p->add(transfer(diluentOf(m, *p), p->tube, volumeAt(m, 5)));
             return true;
         }},
        {linePattern("You now have VOLUME of liquid for the rest of the dilutions. Shake rattle and roll!"), shaken},
        {linePattern("You now have VOLUME of liquid. Shake rattle and roll!"), shaken},
        {linePattern("Discard VOLUME of it to waste: VOLUME stay for the rest of the dilutions."),
         [](const Match &m, Procedure *p, QString *) {
             // Takes the discarded volume, group 1. The volume that stays is not compared.
             p->add(transfer(p->tube, BenchPlaces::waste(), volumeAt(m, 1)));
             return true;
         }},
        {linePattern("NUMBER.)Pipette VOLUME to well WELL"),
         [](const Match &m, Procedure *p, QString *error) { return pipetted(m, p, p->tube, error); }},
        {linePattern("NUMBER.)Pipette VOLUMEof DILUENT to well WELL"),
         [](const Match &m, Procedure *p, QString *error) { return pipetted(m, p, diluentOf(m, *p), error, 5); }},
    };
    return forms;
}

} // namespace

bool readTransferList(const QByteArray &csv, const PlateFormat &format, LiquidOperations *operations,
                      QString *error)
{
    QStringList lines;
    if (!crlfLines(csv, &lines, error))
        return false;
    const QString header = QStringLiteral(
            "Source Plate Name,Source Well,Destination Plate Name,Destination Well,Transfer Volume");
    // value(0) gives an empty text for a file of no lines, so an empty file is refused here as one
    // without a header.
    if (lines.value(0) != header)
        return lineError(1, QStringLiteral("'%1' is not the header").arg(lines.value(0)), error);
    // Cleared after the header is accepted: with a wrong header the caller's list keeps what it
    // held.
    operations->clear();
    for (int k = 1; k < lines.size(); ++k) {
        const QStringList fields = lines.at(k).split(QLatin1Char(','));
        // Fields are split at plain commas, which would cut a quoted field in two, so a line with
        // a quote is refused instead of misread.
        if (fields.size() != 5 || lines.at(k).contains(QLatin1Char('"')))
            return lineError(k + 1, QStringLiteral("'%1' is no transfer").arg(lines.at(k)), error);
        Place source;
        Place destination;
        double volume = 0;
        QString what;
        // Stops at the first part that fails, so the reason is that part's own. The plate's format
        // goes along for both racks, as either may be the plate.
        if (!placeOfWell(fields.at(0), fields.at(1), format, &source, &what)
            || !placeOfWell(fields.at(2), fields.at(3), format, &destination, &what)
            || !readVolume(fields.at(4), &volume, &what))
            return lineError(k + 1, what, error);
        // A row whose two places are the same is recorded as a mix and not as a transfer.
        operations->append(operation(source, destination, volume));
    }
    return true;
}

bool readWorklist(const QByteArray &gwl, const PlateFormat &format, const PipettingLimits &limits,
                  LiquidOperations *operations, QString *error)
{
    QStringList lines;
    if (!crlfLines(gwl, &lines, error))
        return false;
    // Needed for more than a fresh result: the test that loads come before the run asks whether
    // this list is still empty.
    operations->clear();
    QVector<WorklistRecord> group;
    // Lives across washes, unlike the group: a place filled by one tip still holds liquid for the
    // next.
    QSet<Place> filled;
    QHash<Place, double> loaded;
    static const QRegularExpression load(
            QStringLiteral("^C;Load (\\d+\\.\\d\\d+) ul into (.+) position (\\d+) \\(([A-Z]+\\d+)\\), the dead "
                           "volume included$"));
    for (int k = 0; k < lines.size(); ++k) {
        QString what;
        const QRegularExpressionMatch comment = load.match(lines.at(k));
        if (comment.hasMatch()) {
            // What to load comes before the robot moves anything.
            Place place;
            const QString rack = benchRack(comment.captured(2), limits.labware);
            // A load is refused after the first record, for an unknown rack, for a place already
            // loaded, or when position and name disagree. On 8 rows, position 10 is the second
            // well of the second row, and the name in brackets must be that one.
            if (!operations->isEmpty() || !group.isEmpty() || rack.isEmpty()
                || !placeOfPosition(rack, comment.captured(3), format, limits.labware, &place, &what)
                || exportWellName(place.well) != comment.captured(4) || loaded.contains(place))
                return lineError(k + 1, QStringLiteral("'%1' loads no place once before the run").arg(lines.at(k)),
                                 error);
            loaded.insert(place, comment.captured(1).toDouble());
            continue;
        }
        if (lines.at(k) == QLatin1String("W;")) {
            // The operations of a group are appended when its wash is read, so a fault within the
            // group is reported with the number of the wash line.
            if (!readGroup(group, limits.mixCycles, &filled, operations, &what))
                return lineError(k + 1, what, error);
            group.clear();
            continue;
        }
        WorklistRecord record;
        if (!readRecord(lines.at(k), format, limits, &record, &what))
            return lineError(k + 1, what, error);
        group.append(record);
    }
    // Records after the last wash have not been through readGroup, so accepting them would drop
    // liquid moves without a word.
    if (!group.isEmpty())
        return lineError(lines.size(), QStringLiteral("aspirates and dispenses without a wash"), error);
    // A worklist that says what to load must load enough of every source.
    return loaded.isEmpty() || loadsSuffice(*operations, loaded, limits.deadVolume, error);
}

namespace {

// The text of a Python string literal at the start of `text`, and how many
// characters the literal takes; -1 when it is none.
int pythonLiteral(const QString &text, QString *value)
{
    if (!text.startsWith(QLatin1Char('"')))
        return -1;
    value->clear();
    for (int k = 1; k < text.size(); ++k) {
        const QChar c = text.at(k);
        // An unescaped quote ends the literal. The length includes both quotes: for "AB" the
        // closing one is at index 3 and 4 is returned, the index at which the caller goes on.
        if (c == QLatin1Char('"'))
            return k + 1;
        if (c != QLatin1Char('\\')) {
            *value += c;
            continue;
        }
        // A backslash at the very end has nothing after it. The null character then matches no
        // known escape and the literal is refused.
        const QChar next = k + 1 < text.size() ? text.at(k + 1) : QChar();
        if (next == QLatin1Char('u')) {
            bool hex = false;
            *value += QChar(text.mid(k + 2, 4).toUShort(&hex, 16));
            if (!hex)
                return -1;
            // The escape is six characters long, and the loop's own step adds the sixth.
            k += 5;
        } else if (next == QLatin1Char('"') || next == QLatin1Char('\\')) {
            *value += next;
            ++k;
        } else {
            // Other escapes, such as that of a line feed, are not understood, so the literal is
            // refused rather than read as something else.
            return -1;
        }
    }
    return -1;
}

// A protocol's place, 'racks["LABEL"]["WELL"]' or the trash's, read back
// into the bench's rack and well.
bool protocolPlace(const QString &text, const PlateFormat &plate, const BenchLabware &labware,
                   const QHash<QString, QString> &typeOfLabel, Place *place, QString *error)
{
    QString label;
    QString well;
    int at = 0;
    if (text.startsWith(QLatin1String("protocol.fixed_trash["))) {
        // The trash is not loaded by the protocol and has no label in the text, so it is given the
        // bench's label for waste, which benchRack below turns back into the rack.
        label = labware.labelOf(BenchPlaces::wasteRack);
        at = text.indexOf(QLatin1Char('[')) + 1;
    } else if (text.startsWith(QLatin1String("racks["))) {
        const int length = pythonLiteral(text.mid(6), &label);
        // The label must have been loaded on an earlier line, so a place on a rack that is missing
        // or loaded later is refused.
        if (length < 0 || !typeOfLabel.contains(label) || text.mid(6 + length, 2) != QLatin1String("]["))
            return (*error = QStringLiteral("'%1' is no loaded rack").arg(text), false);
        // Skips the prefix of 6, the label's literal and the two brackets. In racks["X"]["A1"] the
        // literal takes 3, so the well's literal starts at 11.
        at = 6 + length + 2;
    } else {
        // The comma sets the error and then yields false, which makes it a single return.
        return (*error = QStringLiteral("'%1' is no place").arg(text), false);
    }
    const int length = pythonLiteral(text.mid(at), &well);
    // Nothing but the closing bracket may follow, so a method called on the well, for instance, is
    // refused.
    if (length < 0 || text.mid(at + length) != QLatin1String("]"))
        return (*error = QStringLiteral("'%1' names no well").arg(text), false);
    const QString rack = benchRack(label, labware);
    // The trash has a single well, A1, and is settled here without the catalogue.
    if (BenchPlaces::roleOf(rack) == BenchPlaces::Role::Waste)
        return (*place = Place{rack, well}, well == QLatin1String("A1")) || (*error = text + " is off the trash", false);
    // A type the catalogue does not list gives a shape of no wells, which the next check refuses,
    // instead of falling back to a default plate.
    const PlateFormat format = BenchPlaces::roleOf(rack) == BenchPlaces::Role::Plate
            ? plate
            : catalogueShapes().value(typeOfLabel.value(label), PlateFormat(0, 0));
    if (rack.isEmpty() || format.wellCount() == 0)
        return (*error = QStringLiteral("'%1' is a rack of no known type").arg(label), false);
    return placeOfWell(rack, well, format, place, error);
}

} // namespace

bool readProtocol(const QByteArray &python, const PlateFormat &format, const PipettingLimits &limits,
                  LiquidOperations *operations, QString *error)
{
    const BenchLabware &labware = limits.labware;
    operations->clear();
    QHash<QString, QString> typeOfLabel;
    QHash<QString, QPair<double, double>> rangeOf; // a pipette's variable: what it draws with its tips
    QHash<QString, double> tipsOf;                 // a tip rack list's variable: what one tip takes
    // Shared by racks and tip racks, so that neither can be loaded into a slot the other has
    // taken.
    QSet<int> usedSlots;
    QHash<Place, double> loaded;
    // One variable for both pipettes: while one holds a tip, the other can neither take one nor
    // move liquid.
    QString holding; // the pipette that holds a tip
    // The volume's text as the aspirate printed it. While it is not empty there is liquid in the
    // tip.
    QString aspirated;
    double drawn = 0;
    Place from;
    static const QRegularExpression loadLine(
            QStringLiteral("^    racks\\[(\".*\")\\] = protocol\\.load_labware\\((\".*\"), (\\d+), (\".*\")\\)$"));
    static const QRegularExpression tipsLine(QStringLiteral("^    (\\w+)_tips = \\[(.*)\\]$"));
    static const QRegularExpression tipRack(QStringLiteral("protocol\\.load_labware\\((\"[^\"]*\"), (\\d+)\\)"));
    static const QRegularExpression instrumentLine(QStringLiteral(
            "^    (\\w+) = protocol\\.load_instrument\\((\".*\"), \"(left|right)\", tip_racks=(\\w+)_tips\\)$"));
    static const QRegularExpression callLine(QStringLiteral("^    (\\w+)\\.(aspirate|dispense|mix)\\((.*)\\)$"));
    static const QRegularExpression loadComment(QStringLiteral("^#   (.+) ([A-Z]+\\d+): (\\d+\\.\\d+) ul$"));
    const QStringList lines = QString::fromUtf8(python).split(QLatin1Char('\n'));
    bool levelDeclared = false;
    for (int k = 0; k < lines.size(); ++k) {
        const QString &line = lines.at(k);
        QString what;
        QString text;
        if (line.startsWith(QLatin1String("metadata = ")))
            levelDeclared = line.contains(QLatin1String("\"apiLevel\": \"2.13\""));
        if (line.startsWith(QLatin1String("requirements")))
            return lineError(k + 1, QStringLiteral("level 2.13 reads no requirements"), error);
        QRegularExpressionMatch match = loadComment.match(line);
        if (match.hasMatch()) {
            Place place;
            const QString rack = benchRack(match.captured(1), labware);
            if (rack.isEmpty()
                || !placeOfWell(rack, match.captured(2), catalogueShapes().value(labware.typeOf(rack)), &place, &what))
                return lineError(k + 1, QStringLiteral("'%1' loads no place: %2").arg(line, what), error);
            loaded.insert(place, match.captured(3).toDouble());
            continue;
        }
        if ((match = loadLine.match(line)).hasMatch()) {
            QString label;
            QString type;
            QString again;
            pythonLiteral(match.captured(1), &label);
            pythonLiteral(match.captured(2), &type);
            pythonLiteral(match.captured(4), &again);
            const int slot = match.captured(3).toInt();
            // The label is written twice, as the key and as the last argument, and the two must
            // agree. Slots run from 1 to 11, and each takes one piece of labware.
            if (label != again || !catalogueShapes().contains(type) || slot < 1 || slot > 11 || usedSlots.contains(slot))
                return lineError(k + 1, QStringLiteral("'%1' loads no known labware in a free slot").arg(line), error);
            usedSlots.insert(slot);
            typeOfLabel.insert(label, type);
            continue;
        }
        if ((match = tipsLine.match(line)).hasMatch()) {
            QRegularExpressionMatchIterator racks = tipRack.globalMatch(match.captured(2));
            // Stays -1 when the list names no rack, since 0 or more would be a tip's real maximum.
            double capacity = -1;
            while (racks.hasNext()) {
                const QRegularExpressionMatch rack = racks.next();
                pythonLiteral(rack.captured(1), &text);
                const int slot = rack.captured(2).toInt();
                if (!catalogueRanges().contains(text) || slot < 1 || slot > 11 || usedSlots.contains(slot))
                    return lineError(k + 1, QStringLiteral("'%1' loads no known tips in a free slot").arg(line), error);
                usedSlots.insert(slot);
                capacity = catalogueRanges().value(text).second;
            }
            if (capacity < 0)
                return lineError(k + 1, QStringLiteral("a pipette without tip racks"), error);
            tipsOf.insert(match.captured(1), capacity);
            continue;
        }
        if ((match = instrumentLine.match(line)).hasMatch()) {
            pythonLiteral(match.captured(2), &text);
            // The variable, the mount and the tip list must share one name, so a pipette called
            // left sits on the left with left_tips. The tip list must stand on an earlier line, as
            // its capacity is needed next.
            if (!catalogueRanges().contains(text) || match.captured(1) != match.captured(3)
                || match.captured(1) != match.captured(4) || !tipsOf.contains(match.captured(4)))
                return lineError(k + 1, QStringLiteral("'%1' loads no known pipette").arg(line), error);
            const QPair<double, double> range = catalogueRanges().value(text);
            // The smaller maximum counts: a pipette of 20 to 300 ul with tips of 200 ul may draw
            // 20 to 200.
            rangeOf.insert(match.captured(1), {range.first, std::min(range.second, tipsOf.value(match.captured(1)))});
            continue;
        }
        if (line.startsWith(QLatin1String("    new_tip("))) {
            // 12 is the length of the prefix just matched, so what follows is the first argument,
            // up to its comma.
            const QString pipette = line.mid(12).section(QLatin1Char(','), 0, 0);
            if (!holding.isEmpty() || !rangeOf.contains(pipette))
                return lineError(k + 1, QStringLiteral("a tip picked up over another"), error);
            holding = pipette;
            continue;
        }
        if (line.endsWith(QLatin1String(".drop_tip()"))) {
            // The tip must be that of the pipette holding one, and what it aspirated must have
            // been dispensed.
            if (holding != line.trimmed().section(QLatin1Char('.'), 0, 0) || !aspirated.isEmpty())
                return lineError(k + 1, QStringLiteral("a tip dropped that is not held"), error);
            holding.clear();
            continue;
        }
        // Other lines, such as imports and definitions, are passed over. The other three readers
        // refuse a line they do not know.
        if (!(match = callLine.match(line)).hasMatch())
            continue;
        const QString pipette = match.captured(1);
        const QString call = match.captured(2);
        QStringList arguments = match.captured(3).split(QStringLiteral(", "));
        if (pipette != holding)
            return lineError(k + 1, QStringLiteral("'%1' without a tip").arg(line), error);
        // A mix has its number of cycles first, so its volume is argument 1 and its place comes
        // after that.
        const int volumeAt = call == QLatin1String("mix") ? 1 : 0;
        if (call == QLatin1String("mix") && arguments.value(0).toInt() != limits.mixCycles)
            return lineError(k + 1, QStringLiteral("a mix of another count than the bench's"), error);
        double volume = 0;
        Place place;
        // The count is tested first, so that the volume's index exists. The remaining arguments
        // are joined again because a label containing a comma and a space was split with them.
        if (arguments.size() < volumeAt + 2 || !readVolume(arguments.at(volumeAt), &volume, &what)
            || !protocolPlace(arguments.mid(volumeAt + 1).join(QStringLiteral(", ")), format, labware, typeOfLabel,
                              &place, &what))
            return lineError(k + 1, what, error);
        const QPair<double, double> range = rangeOf.value(pipette);
        // The tiny margin lets a volume exactly at a limit pass in spite of floating-point
        // rounding.
        if (volume < range.first - 1e-9 || volume > range.second + 1e-9)
            return lineError(k + 1, QStringLiteral("%1 ul is out of the pipette's range of %2 to %3 ul")
                                            .arg(volume)
                                            .arg(range.first)
                                            .arg(range.second),
                             error);
        if (call == QLatin1String("aspirate")) {
            if (!aspirated.isEmpty())
                return lineError(k + 1, QStringLiteral("two aspirates in a row"), error);
            aspirated = arguments.at(0);
            drawn = volume;
            from = place;
        } else if (call == QLatin1String("dispense")) {
            // Also refuses a dispense with no aspirate before it, as the text kept is then empty.
            // Each aspirate is followed by one dispense of the same printed volume.
            if (aspirated != arguments.at(0))
                return lineError(k + 1, QStringLiteral("a dispense of another volume than its aspirate"), error);
            aspirated.clear();
            operations->append(transfer(from, place, drawn));
        } else {
            operations->append(mix(place, volume));
        }
    }
    // Checked at the end because both concern the whole file. The error therefore carries the
    // number of the last line.
    if (!levelDeclared || !holding.isEmpty())
        return lineError(lines.size(), QStringLiteral("no API level in the metadata, or a tip held at the end"), error);
    // Unlike a worklist, a protocol must say what to load: without load comments, the first draw
    // from stock, buffer or vehicle counts as unloaded.
    return loadsSuffice(*operations, loaded, limits.deadVolume, error);
}

bool readProcedure(const QString &text, const PlateFormat &format, LiquidOperations *operations, QString *error)
{
    operations->clear();
    Procedure procedure{format, operations};
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int k = 0; k < lines.size(); ++k) {
        const QString line = lines.at(k).trimmed();
        // Blank lines carry no meaning but keep their number, so errors point at the line of the
        // text as given.
        if (line.isEmpty())
            continue;
        bool known = false;
        for (const LineForm &form : lineForms()) {
            const QRegularExpressionMatch match = form.pattern.match(line);
            if (!match.hasMatch())
                continue;
            QString what;
            // The first form that matches decides. If its function refuses the line, no other form
            // is tried.
            if (!form.read(match, &procedure, &what))
                return lineError(k + 1, what, error);
            known = true;
            break;
        }
        if (!known)
            return lineError(k + 1, QStringLiteral("'%1' is no line of a procedure").arg(line), error);
    }
    return true;
}

QString describe(const LiquidOperation &operation)
{
    auto place = [](const Place &p) { return p.rack + QLatin1Char(':') + p.well; };
    // Six significant digits: 12.3456789 reads 12.3457, so two volumes that differ further on look
    // the same.
    const QString volume = QString::number(operation.volume, 'g', 6);
    // One place is enough for a mix, whose source and destination are the same.
    if (operation.kind == LiquidOperation::Kind::Mix)
        return QStringLiteral("Mix %1 %2").arg(place(operation.source), volume);
    return QStringLiteral("Transfer %1 -> %2 %3").arg(place(operation.source), place(operation.destination), volume);
}

} // namespace OutputReader
