// The least a program does to print what `tessaro-cli procedure FILE` and
// `tessaro-cli export gwl FILE` print, linked to Qt Core alone: it reads the
// file's wells and limits, finds the series, plans each serial dilution with
// the same arithmetic, and prints the procedure, or carries the transfers
// out, checks each against the bench's limits and prints the worklist,
// headed by what to load into each stock and buffer place. It
// knows the units and the spellings the bench's files use and nothing else
// of the program: no options, no well selection, no refusals.
//
//   bench_cli_floor procedure FILE
//   bench_cli_floor gwl FILE
//   bench_cli_floor layout FILE
//   bench_cli_floor check FILE
//   bench_cli_floor transfers FILE
//   bench_cli_floor import LAYOUT
//
// For `tessaro-cli export transfers FILE` it carries the same transfers out
// and prints each as a line of the transfer list, a mix once.
//
// For `tessaro-cli import LAYOUT` it reads a layout CSV as `export layout`
// writes it (commas, quotes, one record a line, no vehicle) and prints the
// experiment file of the smallest standard plate that holds its wells, each
// well's volumes computed from its concentration and stock.
//
// For `tessaro-cli check FILE` it carries the transfers out and checks them
// as for the worklist, without writing it, and prints nothing: it words no
// finding, so it stands beside the program only on plates without one (the
// bench's), and exits with 1 on any other.
//
// For `tessaro-cli export layout FILE` it prints each well's last record as
// a line of CSV, in plate order, the texts as the file holds them.

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QVector>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Volumes here are in microlitres. The code that plans in a series' own unit divides them by toUl
// of that unit before comparing.
struct Limits
{
    double minimumVolume = 0.5;
    // This default is for a 96-well plate; readPlate replaces it according to the number of wells
    // before it looks at the file's own value.
    double wellCapacity = 360;
    double tubeCapacity = 1500;
    double deadVolume = 0;
    int mixCycles = 3;
};

// One well's last record, with the numbers in the units the record names. Wells that share
// everything but concentration and well volume form one series.
struct Row
{
    QString well;
    int position = 0; // on the liquid handler, counted down the columns
    double concentration = 0;
    double wellVolume = 0;
    double stock = 0;
    // Stands in when the file gives no readable mass. With 1000, 1 g/L converts to 1 mM.
    double molarMass = 1000;
    QString name, sample, concentrationUnit, volumeUnit, stockUnit;
};

// One well's step in the serial dilution, in the plan's volume unit. The tube holds prepared,
// gives pipetted to the well and keeps remaining; bufferAdded then thins it for the next well, and
// discarded is what goes to waste before that well is served.
struct Level
{
    QString well;
    int position = 0;
    double concentration = 0;
    // Set for a well of concentration 0, which is filled straight from the buffer. Its tube
    // volumes stay 0.
    bool fromBuffer = false;
    double prepared = 0, pipetted = 0, remaining = 0, bufferAdded = 0, discarded = 0;
};

// One pre-dilution of the stock: taken is drawn from the stage before, or from the stock, and
// buffer is taken * (factor - 1). The concentration is in the stock's unit.
struct Stage
{
    double factor = 1, taken = 0, buffer = 0, concentration = 0;
};

struct Plan
{
    QList<Row> rows; // plate order
    QString amountUnit, commonUnit, volumeUnit, stockUnit;
    double stockConcentration = 0, totalAmount = 0, stockVolume = 0;
    QList<Stage> stages;
    QList<Level> levels; // highest concentration first

    // The volume of the first mixture, from which the wells are served. It is 0 when the series
    // has only zero-concentration wells, because their prepared stays 0.
    double mixVolume() const { return levels.isEmpty() ? 0 : levels.first().prepared; }
};

// Units, as the program's tables give them.
double massOrVolume(const QString &unit)
{
    static const QHash<QString, double> sizes = {{"g", 1}, {"mg", 1e-3}, {"ug", 1e-6}, {"ng", 1e-9}, {"pg", 1e-12},
                                                 {"L", 1}, {"ml", 1e-3}, {"ul", 1e-6}, {"nl", 1e-9}, {"pl", 1e-12}};
    // Grams and litres are both the 1 of this table, so masses and volumes share it. An unknown
    // unit gives 0.
    return sizes.value(unit);
}

double molar(const QString &unit)
{
    static const QHash<QString, double> sizes = {{"M", 1}, {"mM", 1e-3}, {"uM", 1e-6}, {"nM", 1e-9}, {"pM", 1e-12}};
    // Only the first two characters count, so a longer spelling that begins with mM or uM finds
    // its size too.
    return sizes.value(unit.left(2));
}

bool perVolume(const QString &unit)
{
    return unit.indexOf(QLatin1Char('/')) > 0;
}

// amount and volume factors of a concentration unit
void factors(const QString &unit, double *amount, double *volume)
{
    // For example ug/ml gives an amount of 1e-6 and a volume of 1e-3, while uM gives 1e-6 and 1,
    // being already per litre.
    if (perVolume(unit)) {
        *amount = massOrVolume(unit.section(QLatin1Char('/'), 0, 0));
        *volume = massOrVolume(unit.section(QLatin1Char('/'), 1));
    } else {
        *amount = molar(unit);
        *volume = 1;
    }
}

// Goes through g/L or mol/L, and crosses between the two with the molar mass. For example 1 mg/ml
// to uM at a molar mass of 500: base is 1 g/L, f is 1/500, and the result is 2000.
double convert(double value, const QString &from, const QString &to, double molarMass)
{
    // Equal units return the value untouched, so no rounding creeps in and the molar mass plays no
    // part.
    if (from == to)
        return value;
    double fromAmount, fromVolume, toAmount, toVolume;
    factors(from, &fromAmount, &fromVolume);
    factors(to, &toAmount, &toVolume);
    const double base = (value * fromAmount) / fromVolume;
    const double f = perVolume(from) == perVolume(to) ? 1.0 : perVolume(from) ? 1 / molarMass : molarMass;
    // Both returns compute the same product, but the order of the factors can change the last bits
    // of the result. importLayout prints 17 digits, where such a difference shows.
    if (perVolume(to))
        return f * (base * (1 / (toAmount / toVolume)));
    return (1 / (toAmount / toVolume)) * base * f;
}

// Microlitres in one of the unit: 1000 for ml, 0.001 for nl.
double toUl(const QString &unit)
{
    return massOrVolume(unit) / massOrVolume(QStringLiteral("ul"));
}

// Takes grams or moles. Every mass unit in the table has a g in it and no molar one does, which is
// how the two are told apart; 0.002 g in mg gives 2.
double fromBaseAmount(double value, const QString &unit)
{
    return unit.contains(QLatin1Char('g')) ? value / massOrVolume(unit) : value / molar(unit);
}

QString number(double value)
{
    return QString::number(value, 'g', 6);
}

// Row 0 is A and row 25 is Z; from 26 on a leading A is added, so row 31, the last of a 1536-well
// plate, is AF.
QString rowLetters(int row)
{
    return row < 26 ? QString(QLatin1Char('A' + row)) : QStringLiteral("A") + QLatin1Char('A' + row - 26);
}

// Takes a row and column counted from 0. From column 10 on the name has an underscore, A9 but
// A_10; readers that want the plain name remove it.
QString wellName(int row, int column)
{
    return rowLetters(row) + (column < 9 ? QString() : QStringLiteral("_")) + QString::number(column + 1);
}

// A plate file as its records give it: the plate's own attributes, its
// size, and each well's last record in plate order (empty for a well the
// file does not name).
struct PlateRecords
{
    // The size of a file that has no Rows attribute. Columns is read only together with Rows.
    int rows = 8;
    int columns = 12;
    QXmlStreamAttributes plate;
    QVector<QXmlStreamAttributes> wells;
};

// Fails when the file can't be opened or isn't well-formed XML. The TessaroDoc element must come
// before the wells, since it builds the index that their names are looked up in.
bool readRecords(const QString &fileName, PlateRecords *records)
{
    QFile file(fileName);
    if (!file.open(QFile::ReadOnly))
        return false;
    QXmlStreamReader reader(file.readAll());
    QHash<QString, int> index;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (reader.name() == QLatin1String("TessaroDoc")) {
            records->plate = attributes;
            if (attributes.hasAttribute(QLatin1String("Rows"))) {
                records->rows = attributes.value(QLatin1String("Rows")).toInt();
                records->columns = attributes.value(QLatin1String("Columns")).toInt();
            }
            // Numbers the wells along the rows: on a 96-well plate A1 is 0, A2 is 1 and B1 is 12.
            // readPlate and layout turn this number back into row and column.
            for (int row = 0; row < records->rows; ++row) {
                for (int column = 0; column < records->columns; ++column)
                    index.insert(wellName(row, column), index.size());
            }
            records->wells.resize(index.size());
        } else if (reader.name() == QLatin1String("Well")) {
            // A name outside the plate gives -1 and is passed over. A later record for the same
            // well replaces the earlier one as a whole.
            const int well = index.value(attributes.value(QLatin1String("Well")).toString(), -1);
            if (well >= 0)
                records->wells[well] = attributes;
        }
    }
    return !reader.hasError();
}

// The wells' last records in plate order, the limits and the plate's size.
bool readPlate(const QString &fileName, QList<Row> *rows, Limits *limits, int *plateRows, int *plateColumns)
{
    PlateRecords records;
    if (!readRecords(fileName, &records))
        return false;
    *plateRows = records.rows;
    *plateColumns = records.columns;
    const int wells = records.rows * records.columns;
    // Set before the loop below, so that a WellCapacity in the file overrides the value for the
    // plate's size.
    limits->wellCapacity = wells == 384 ? 112 : wells == 1536 ? 12.5 : 360;
    using Limit = QPair<const char *, double Limits::*>;
    // Pairs each attribute with the member it sets. An attribute the file lacks leaves the default
    // in place.
    for (const Limit &limit : {Limit("MinimumVolume", &Limits::minimumVolume),
                               Limit("WellCapacity", &Limits::wellCapacity),
                               Limit("TubeCapacity", &Limits::tubeCapacity),
                               Limit("DeadVolume", &Limits::deadVolume)}) {
        if (records.plate.hasAttribute(QLatin1String(limit.first)))
            limits->*limit.second = records.plate.value(QLatin1String(limit.first)).toDouble();
    }
    if (records.plate.hasAttribute(QLatin1String("MixCycles")))
        limits->mixCycles = records.plate.value(QLatin1String("MixCycles")).toInt();
    for (int well = 0; well < records.wells.size(); ++well) {
        const QXmlStreamAttributes &record = records.wells.at(well);
        // An empty concentration means the well isn't used. A concentration written as 0 is not
        // empty and stays in, as a buffer well.
        if (record.value(QLatin1String("Concentration")).isEmpty())
            continue;
        Row row;
        row.well = wellName(well / records.columns, well % records.columns);
        // Counts from 1 down the columns, unlike the row-wise index: B2 on a 96-well plate has
        // index 13 and position 1 * 8 + 1 + 1 = 10.
        row.position = (well % records.columns) * records.rows + well / records.columns + 1;
        row.concentration = record.value(QLatin1String("Concentration")).toDouble();
        row.wellVolume = record.value(QLatin1String("Well_volume")).toDouble();
        row.stock = record.value(QLatin1String("Stock_conc")).toDouble();
        bool known = false;
        const double mass = record.value(QLatin1String("Molar_mass")).toDouble(&known);
        row.molarMass = known ? mass : 1000;
        row.name = record.value(QLatin1String("Dilution_name")).toString();
        row.sample = record.value(QLatin1String("Sample")).toString();
        row.concentrationUnit = record.value(QLatin1String("Concunits")).toString();
        row.volumeUnit = record.value(QLatin1String("Volume_units")).toString();
        row.stockUnit = record.value(QLatin1String("Stock_conc_units")).toString();
        rows->append(row);
    }
    return true;
}

// Groups the wells that can be made from one tube. Series come in the order of their first wells,
// and the wells inside each keep plate order.
QList<QList<Row>> findSeries(const QList<Row> &rows)
{
    QHash<QString, int> byKey;
    QList<QList<Row>> series;
    for (const Row &row : rows) {
        // The separator keeps neighbouring texts from running together, so "ab" with "c" differs
        // from "a" with "bc". With 17 digits two different doubles never get the same text.
        const QString key = QStringList{row.name, row.sample, QString::number(row.stock, 'g', 17), row.stockUnit, row.concentrationUnit,
                                        row.volumeUnit, QString::number(row.molarMass, 'g', 17)}
                                    .join(QChar(0x1f));
        const int found = byKey.value(key, -1);
        if (found >= 0) {
            series[found].append(row);
        } else {
            byKey.insert(key, series.size());
            series.append({row});
        }
    }
    return series;
}

// The serial dilution of one series, as the program works it out.
Plan plan(const QList<Row> &rows, const Limits &limits)
{
    // Works in two passes: backwards to find the least volume the tube must hold before each well,
    // then forwards to fix what is really prepared, added and discarded. All volumes are in the
    // series' own unit.
    Plan made;
    made.rows = rows;
    QList<Row> ordered = rows;
    // The tube can only get weaker, so the strongest well is served first. Wells of equal
    // concentration stay in plate order because the sort is stable.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Row &a, const Row &b) { return a.concentration > b.concentration; });
    const Row &first = rows.first();
    const QString &unit = first.concentrationUnit;
    made.volumeUnit = first.volumeUnit;
    made.stockUnit = first.stockUnit;
    made.stockConcentration = first.stock;
    made.commonUnit = perVolume(unit) ? QStringLiteral("g/L") : QStringLiteral("M");
    made.amountUnit = perVolume(unit) ? unit.section(QLatin1Char('/'), 0, 0) : unit.left(2);
    // Microlitres per volume unit of the series; dividing a limit by it brings the limit into that
    // unit.
    const double ul = toUl(made.volumeUnit);
    const double dead = limits.deadVolume / ul;
    // The least to leave in the tube while more wells follow: the dead volume, and no less than
    // can be pipetted.
    const double keep = std::max(dead, limits.minimumVolume / ul);
    // Positions in ordered of the wells that draw from the tube. Zero-concentration wells take
    // only buffer and must not count towards its volume.
    QVector<int> served;
    for (int i = 0; i < ordered.size(); ++i) {
        if (ordered.at(i).concentration != 0)
            served.append(i);
    }
    QVector<double> needed(served.size());
    // Runs from the last well to the first, since each volume depends on the next. Three wells of
    // 100 ul at 10, 5 and 2.5 uM with no dead volume need 100, then 100 + 100 * 2.5 / 5 = 150,
    // then 100 + 150 * 5 / 10 = 175.
    for (int k = served.size() - 1; k >= 0; --k) {
        const int i = served.at(k);
        // After the last well only the dead volume remains. Before that, enough must stay to carry
        // the substance of the next mixture, or keep if that is more; the excess is thinned and
        // discarded later.
        const double left = k + 1 == served.size() ? dead
                : std::max(keep, needed.at(k + 1) * ordered.at(served.at(k + 1)).concentration
                                          / ordered.at(i).concentration);
        needed[k] = ordered.at(i).wellVolume + left;
    }
    // With no served wells, value(0) falls back to the first row and firstVolume is 0, so no
    // substance is asked for.
    const double firstInCommon = convert(ordered.at(served.value(0)).concentration, unit, made.commonUnit,
                                         first.molarMass);
    const double firstVolume = needed.value(0, 0);
    // Concentration per litre times litres gives grams or moles. In the example 10 uM * 175 ul is
    // 1.75e-9 mol.
    const double substance = firstInCommon * (firstVolume * massOrVolume(made.volumeUnit));
    made.totalAmount = fromBaseAmount(substance, made.amountUnit);
    const double stockInCommon = convert(first.stock, first.stockUnit, made.commonUnit, first.molarMass);
    // The volume of undiluted stock that holds the substance, back in the series' unit: 1.75e-9
    // mol from a 10 mM stock is 0.175 ul.
    made.stockVolume = substance / stockInCommon / massOrVolume(made.volumeUnit);

    // From here prepared is what the tube holds when the next served well is reached.
    // Zero-concentration wells pass through without changing it.
    double prepared = firstVolume;
    int level = 0;
    for (const Row &row : qAsConst(ordered)) {
        Level step;
        step.well = row.well;
        step.position = row.position;
        step.concentration = row.concentration;
        step.pipetted = row.wellVolume;
        step.fromBuffer = row.concentration == 0;
        if (!step.fromBuffer) {
            step.prepared = prepared;
            step.remaining = prepared - step.pipetted;
            if (++level < served.size()) {
                // Thins what remains down to the next concentration, but to no less than that well
                // needs. In the example 75 ul at 10 uM become 150 ul at 5 uM, so 75 ul of buffer
                // are added.
                prepared = std::max(needed.at(level),
                                    step.remaining * step.concentration / ordered.at(served.at(level)).concentration);
                const double buffer = prepared - step.remaining;
                // A difference this small is rounding, as between two wells of the same
                // concentration, and must not become a transfer of its own.
                if (!(std::abs(buffer) <= 1e-08))
                    step.bufferAdded = buffer;
                const double surplus = prepared - needed.at(level);
                // An excess too small to pipette stays in the tube and is carried on in prepared.
                // With 100 ul wells at 10 and 0.01 uM, 0.5 ul stay behind, become 500 ul, and 400
                // of them are discarded. The factor lets an excess equal to the minimum pass
                // despite rounding.
                if (surplus >= limits.minimumVolume / ul * (1 - 1e-9)) {
                    step.discarded = surplus;
                    prepared = needed.at(level);
                }
            }
        }
        made.levels.append(step);
    }

    // A stock too strong to pipette is diluted first, by powers of ten.
    const double minimum = limits.minimumVolume / ul;
    const double stock = made.stockVolume;
    // Nothing to pre-dilute when no stock is drawn or its volume can be pipetted as it is. The
    // negated comparison also catches a NaN, which a stock of 0 in a series without substance
    // gives.
    if (!(stock > 0) || stock >= minimum * (1 - 1e-9))
        return made;
    // The fewest powers of ten that lift the stock volume to the minimum: 0.5 / 0.175 has a
    // logarithm of 0.46, so 1. The small subtraction keeps an exact power of ten from being
    // rounded up to the next.
    const int total = int(std::ceil(std::log10(minimum / stock) - 1e-9));
    // The largest power of ten one tube allows when the minimum volume is taken: 1500 / 0.5 = 3000
    // gives 3, a 1:1000 step that fills 500 ul.
    const int largest = int(std::floor(std::log10(limits.tubeCapacity / limits.minimumVolume) + 1e-9));
    if (total < 1 || largest < 1)
        return made;
    // The volume of the last pre-dilution that carries the same substance, 1.75 ul in the example.
    const double diluted = substance / (stockInCommon / std::pow(10.0, total)) / massOrVolume(made.volumeUnit);
    // More than the whole first mixture would leave a negative volume of buffer to add, so the
    // plan then stays without stages.
    if (diluted > made.mixVolume() * (1 + 1e-12))
        return made;
    QList<int> sizes;
    // Fills each stage as far as a tube allows: a total of 5 with a largest step of 3 gives 3,
    // then 2.
    for (int left = total; left > 0; left -= sizes.last())
        sizes.append(std::min(largest, left));
    QList<Stage> stages;
    double wanted = diluted;
    // Runs from the last stage to the first, because each one has to yield what the next takes
    // plus the dead volume. In the example 1.75 / 10 is below the minimum, so 0.5 ul are taken and
    // 4.5 ul of buffer added.
    for (int k = sizes.size() - 1; k >= 0; --k) {
        const double factor = std::pow(10.0, sizes.at(k));
        const double taken = std::max(minimum, (wanted + dead) / factor);
        // Compares the whole content of the tube in microlitres. One stage that doesn't fit drops
        // them all, since made.stages is set only after the loop.
        if (taken * factor * ul > limits.tubeCapacity * (1 + 1e-9))
            return made;
        stages.prepend({factor, taken, taken * factor - taken, 0});
        wanted = taken;
    }
    double concentration = first.stock;
    // Concentrations follow from the first stage down, so they need the finished order: 10 mM
    // becomes 1 mM after a 1:10 stage.
    for (Stage &stage : stages) {
        concentration /= stage.factor;
        stage.concentration = concentration;
    }
    made.stages = stages;
    made.stockVolume = diluted;
    // The stock used up is now what the first stage takes, not just what reaches the wells: 0.5 ul
    // of 10 mM is 0.005 umol. From here stockVolume means the last pre-dilution.
    made.totalAmount = fromBaseAmount(stockInCommon * (stages.first().taken * massOrVolume(made.volumeUnit)),
                                      made.amountUnit);
    return made;
}

// Words a finished plan and computes only sums and differences of its volumes. Spaces and line
// ends are part of the output that is to match, the uneven ones too.
QString procedure(const Plan &plan)
{
    auto volume = [&plan](double value) { return number(value) + plan.volumeUnit; };
    QString text;
    for (int k = 0; k < plan.stages.size(); ++k) {
        const Stage &stage = plan.stages.at(k);
        text += (k == 0 ? QStringLiteral("Pre-dilute the stock 1:%1: mix %2 of stock solution")
                        : QStringLiteral("Pre-dilute again 1:%1: mix %2 of the last pre-dilution"))
                        .arg(QString::number(stage.factor, 'f', 0), volume(stage.taken))
                + QStringLiteral(" with %1 of buffer to get %2%3.\n")
                          .arg(volume(stage.buffer), number(stage.concentration), plan.stockUnit);
    }
    // A molar amountUnit is the first two letters, such as uM, so the ending makes it uMol. A mass
    // unit is printed as it is.
    text += QStringLiteral("Total stock consumption for this dilution is: ") + number(plan.totalAmount)
            + plan.amountUnit + (plan.commonUnit == QLatin1String("M") ? QStringLiteral("ol") : QString())
            + QLatin1Char('\n');
    text += QStringLiteral("You will need  ") + volume(plan.stockVolume)
            + (plan.stages.isEmpty() ? QStringLiteral(" of stock solution.\n")
                                     : QStringLiteral(" of the last pre-dilution.\n"));
    text += QStringLiteral("Add ") + volume(plan.mixVolume() - plan.stockVolume)
            + QStringLiteral(" of buffer to get to the total liquid volume of ") + volume(plan.mixVolume())
            + QStringLiteral(" for all dilutions. \nNow: \n");
    const int n = plan.levels.size();
    for (int i = 0; i < n; ++i) {
        const Level &step = plan.levels.at(i);
        const bool last = i + 1 == n;
        if (step.fromBuffer) {
            text += QString::number(i + 1) + QStringLiteral(".)Pipette ") + volume(step.pipetted)
                    + QStringLiteral("of buffer to well ") + step.well + (last ? QString() : QStringLiteral("\n"));
            continue;
        }
        // The last well drawn from the tube: no thinning follows, so only the pipetting is
        // printed.
        if (last) {
            text += QString::number(n) + QStringLiteral(".)");
            if (step.prepared > 0)
                text += QStringLiteral("Pipette ") + volume(step.pipetted) + QStringLiteral(" to well ") + step.well;
            continue;
        }
        text += QString::number(i + 1) + QStringLiteral(".) Pipette") + volume(step.pipetted)
                + QStringLiteral(" of liquid to well ") + step.well + QStringLiteral(". ");
        // Another level exists here, since plan adds buffer or discards only when a further well
        // is to be served from the tube.
        if (step.bufferAdded > 0) {
            text += QStringLiteral("Add ") + volume(step.bufferAdded) + QStringLiteral(" of buffer to the remaining ")
                    + volume(step.remaining) + QStringLiteral(".\nYou now have ");
            // When part is discarded, the next level's prepared is already the reduced volume, so
            // the full one is summed up here instead.
            text += step.discarded > 0
                    ? volume(step.remaining + step.bufferAdded) + QStringLiteral(" of liquid. Shake rattle and roll! \n")
                    : volume(plan.levels.at(i + 1).prepared)
                            + QStringLiteral(" of liquid for the rest of the dilutions. Shake rattle and roll! \n");
        }
        if (step.discarded > 0) {
            text += QStringLiteral("Discard ") + volume(step.discarded) + QStringLiteral(" of it to waste: ")
                    + volume(plan.levels.at(i + 1).prepared) + QStringLiteral(" stay for the rest of the dilutions.\n");
        }
        text += QLatin1Char('\n');
    }
    return text;
}

// Six significant digits in fixed form, at least two decimals.
QString worklistVolume(double ul)
{
    // The power of ten of the first digit sets the decimals: 0.175 has -1 and gets six, 1234.5 has
    // 3 and gets two. Zero is set apart because it has no logarithm.
    const int magnitude = ul == 0 ? 0 : int(std::floor(std::log10(std::abs(ul))));
    QString text = QString::number(ul, 'f', std::max(2, 5 - magnitude));
    const int point = text.indexOf(QLatin1Char('.'));
    int end = text.size();
    // Drops trailing zeros but stops at two decimals, so 0.175000 becomes 0.175 and 75.0000
    // becomes 75.00.
    while (end > point + 3 && text.at(end - 1) == QLatin1Char('0'))
        --end;
    return text.left(end);
}

// A place on the liquid handler: its rack and its position, counted down the columns.
struct Place
{
    QString rack;
    int position;
    bool operator==(const Place &other) const { return rack == other.rack && position == other.position; }
};

// Lets places be keys of QHash and QSet. It must use no more than operator== compares, so that
// equal places get equal hashes.
uint qHash(const Place &place)
{
    return ::qHash(place.rack) ^ uint(place.position);
}

// Gives the place of the k-th tube, counted from 0, in racks of 96: k = 95 is position 96 of Mix,
// and k = 96 is position 1 of Mix2.
Place inRacks(const QString &label, int k)
{
    return {k < 96 ? label : label + QString::number(k / 96 + 1), k % 96 + 1};
}

// Carries the transfers of the plans out, writing the worklist and checking
// every volume against the limits as it goes.
class Worklist
{
public:
    // What is written of each transfer: a worklist's lines, a transfer
    // list's line, or nothing (the transfers only carried out and checked).
    enum class Writing { Worklist, Transfers, Nothing };

    Worklist(const Limits &bench, Writing writing, int rows)
        : limits(bench), writes(writing), plateRows(rows)
    {
    }

    // Carries out one plan. The index picks the series' stock and mixture tubes, and firstStage is
    // the number of pre-dilution tubes earlier series have used, so that no two series share one.
    void series(const Plan &plan, int index, int firstStage)
    {
        // Must come before the first transfer, which uses it to turn the plan's volumes into
        // microlitres.
        ul = toUl(plan.volumeUnit);
        const Place buffer{QStringLiteral("Buffer"), 1};
        const Place tube = inRacks(QStringLiteral("Mix"), index);
        Place source = inRacks(QStringLiteral("Stock"), index);
        for (int k = 0; k < plan.stages.size(); ++k) {
            const Place stageTube = inRacks(QStringLiteral("Predilution"), firstStage + k);
            transfer(source, stageTube, plan.stages.at(k).taken);
            transfer(buffer, stageTube, plan.stages.at(k).buffer);
            // Each stage draws from the one before. After the loop source is the last
            // pre-dilution, or the stock itself if there are no stages.
            source = stageTube;
        }
        transfer(source, tube, plan.stockVolume);
        transfer(buffer, tube, plan.mixVolume() - plan.stockVolume);
        for (const Level &step : plan.levels) {
            transfer(step.fromBuffer ? buffer : tube, {QStringLiteral("Plate"), step.position}, step.pipetted);
            if (step.bufferAdded > 0)
                transfer(buffer, tube, step.bufferAdded);
            // Comes after the buffer, so transfer mixes the tube first and what is discarded has
            // the new concentration. A discarded volume of 0 writes nothing.
            transfer(tube, {QStringLiteral("Waste"), 1}, step.discarded);
        }
    }

    // what to load where before the run: each stock and the buffer, the
    // dead volume included, in the order they are first drawn from
    QString loads() const
    {
        // Complete only once every series has been carried out, because drawn grows with each
        // transfer. The well is counted down columns of eight: position 10 is B2.
        QString text;
        for (const Place &place : loadOrder) {
            const int k = place.position - 1;
            text += QStringLiteral("C;Load %1 ul into %2 position %3 (%4), the dead volume included\r\n")
                            .arg(worklistVolume(drawn.value(place)), place.rack, QString::number(place.position),
                                 rowLetters(k % 8) + QString::number(k / 8 + 1));
        }
        return text;
    }

    QString text;
    // Turns false at the first volume outside the limits and stays so. The transfers go on
    // regardless; main looks at it at the end.
    bool pipettable = true;

private:
    // The one way liquid moves: it mixes the source if needed, writes the transfer, checks it
    // against the limits and keeps the contents up to date. The volume is in the plan's unit.
    void transfer(const Place &source, const Place &destination, double volume)
    {
        if (volume == 0)
            return;
        // Mixing waits until the tube is next drawn from, so several additions in a row cost one
        // mix, and a tube that is never used again costs none.
        if (contents.value(source) > 0 && unmixed.contains(source))
            mix(source);
        const double amount = volume * ul;
        // Only stocks and buffer are loaded by hand. The prefix test also covers further racks
        // such as Stock2.
        if (source.rack.startsWith(QLatin1String("Stock")) || source.rack == QLatin1String("Buffer")) {
            if (!drawn.contains(source)) {
                loadOrder.append(source);
                // The dead volume is counted once for each place, at its first draw.
                drawn.insert(source, limits.deadVolume);
            }
            drawn[source] += amount;
        }
        write(source, destination, amount, 1);
        pipettable = pipettable && amount >= limits.minimumVolume * (1 - 1e-9);
        // Stocks and buffer are never filled by a transfer, so they have no entry and their level
        // isn't tracked here.
        if (contents.contains(source))
            contents[source] -= amount;
        // Tested before the amount is added: liquid going into an empty tube needs no mixing, only
        // a second one does.
        if (contents.value(destination) > 0)
            unmixed.insert(destination);
        const double held = contents[destination] += amount;
        // Waste has no limit; every rack other than plate and waste is held to the tube's
        // capacity.
        const double capacity = destination.rack == QLatin1String("Plate") ? limits.wellCapacity
                : destination.rack == QLatin1String("Waste")                ? HUGE_VAL
                                                                             : limits.tubeCapacity;
        pipettable = pipettable && held <= capacity * (1 + 1e-9);
    }

    void mix(const Place &tube)
    {
        const double held = contents.value(tube);
        // Moves half the content, at least the minimum volume, but no more than lies above the
        // dead volume. 175 ul are mixed with 87.5, and 0.8 ul with the minimum of 0.5. The
        // contents don't change, so this bypasses transfer.
        write(tube, tube, std::min(held - limits.deadVolume, std::max(limits.minimumVolume, held / 2)), limits.mixCycles);
        unmixed.remove(tube);
    }

    // a place as a transfer list names it: the plate's wells by name, a
    // rack's by its well down the columns of eight rows
    QString wellOf(const Place &place) const
    {
        const int k = place.position - 1;
        // Needs the plate's real row count: on a 384-well plate, with 16 rows, position 17 is A2,
        // while in a rack of eight rows it is A3.
        const int rows = place.rack == QLatin1String("Plate") ? plateRows : 8;
        return rowLetters(k % rows) + QString::number(k / rows + 1);
    }

    void write(const Place &source, const Place &destination, double amount, int cycles)
    {
        if (writes == Writing::Nothing)
            return;
        // A transfer list has one line for a transfer or a mix, so the cycles are left out.
        if (writes == Writing::Transfers) {
            text += QStringList{source.rack, wellOf(source), destination.rack, wellOf(destination), number(amount)}
                            .join(QLatin1Char(','))
                    + QLatin1String("\r\n");
            return;
        }
        const QString volume = worklistVolume(amount);
        const QString line = QStringLiteral("A;%1;;;%2;;%3;;;;\r\nD;%4;;;%5;;%3;;;;\r\n")
                                     .arg(source.rack).arg(source.position).arg(volume)
                                     .arg(destination.rack).arg(destination.position);
        // Mixing repeats the pair of lines, and all its cycles share the one W line that follows.
        for (int cycle = 0; cycle < cycles; ++cycle)
            text += line;
        text += QStringLiteral("W;\r\n");
    }

    // Held by reference, so the limits passed in must outlive this object.
    const Limits &limits;
    const Writing writes;
    const int plateRows;
    double ul = 1;
    // Microlitres now in each place that a transfer has filled.
    QHash<Place, double> contents;
    // Places that got liquid on top of other liquid and haven't been mixed since.
    QSet<Place> unmixed;
    QList<Place> loadOrder;
    // Microlitres to load into each stock and buffer place. Its keys are the places in loadOrder,
    // which keeps the order the hash doesn't.
    QHash<Place, double> drawn;
};

// A CSV field, quoted where it must be; a text a spreadsheet would take for
// a formula is kept from it by an apostrophe.
QString csvField(QString field)
{
    // Looks past leading apostrophes, so a text that already reads '=A1 gets one more and stays
    // distinct from a plain =A1 that was given its first.
    const int first = int(std::find_if(field.cbegin(), field.cend(), [](QChar c) { return c != QLatin1Char('\''); })
                          - field.cbegin());
    bool number = false;
    const double value = field.toDouble(&number);
    // A finite number such as -5 is left alone although it starts with a sign.
    if (first < field.size() && QStringLiteral("=+-@\t\r").contains(field.at(first))
        && !(number && std::isfinite(value)))
        field.prepend(QLatin1Char('\''));
    if (!field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('"')) && !field.contains(QLatin1Char('\n'))
        && !field.contains(QLatin1Char('\r')))
        return field;
    // Quotes inside the field are doubled, the form csvFields undoes: a"b is written as "a""b".
    return QLatin1Char('"') + field.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// Every well of the plate, its last record's texts as the file gives them.
bool layout(const QString &fileName, QString *text)
{
    PlateRecords plate;
    if (!readRecords(fileName, &plate))
        return false;
    *text = QStringLiteral("Well,Row,Column,Dilution_name,Sample,Concentration,Concentration_units,Well_volume,"
                           "Volume_units,Stock_concentration,Stock_units,Molar_mass,Role,Buffer,Vehicle,"
                           "Vehicle_in_stock,Vehicle_in_wells\r\n");
    // The order has to match the header's columns from Dilution_name to Molar_mass; the header's
    // names differ for some of them.
    const char *attributes[] = {"Dilution_name", "Sample", "Concentration", "Concunits", "Well_volume",
                                "Volume_units", "Stock_conc", "Stock_conc_units", "Molar_mass"};
    for (int well = 0; well < plate.wells.size(); ++well) {
        const int row = well / plate.columns;
        const int column = well % plate.columns;
        const QXmlStreamAttributes &record = plate.wells.at(well);
        QStringList fields{QString(wellName(row, column)).remove(QLatin1Char('_')), rowLetters(row),
                           QString::number(column + 1)};
        for (const char *name : attributes)
            fields.append(csvField(record.value(QLatin1String(name)).toString()));
        // Same test as in readPlate: a well with any concentration text, 0 included, is a sample.
        const bool sample = !record.value(QLatin1String("Concentration")).isEmpty();
        // The last three columns, for the vehicle, stay empty, but their commas keep each line as
        // long as the header.
        fields << (sample ? QStringLiteral("sample") : QString())
               << csvField(record.value(QLatin1String("Buffer")).toString()) << QString() << QString() << QString();
        *text += fields.join(QLatin1Char(',')) + QLatin1String("\r\n");
    }
    return true;
}

// The fields of one line of CSV.
QStringList csvFields(const QString &line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (int k = 0; k < line.size(); ++k) {
        const QChar c = line.at(k);
        // Must be tested before the single quote: a doubled quote inside a quoted field stands for
        // one quote and doesn't end the field.
        if (quoted && c == QLatin1Char('"') && k + 1 < line.size() && line.at(k + 1) == QLatin1Char('"')) {
            field += c;
            ++k;
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == QLatin1Char(',') && !quoted) {
            fields.append(field);
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no comma after it. An empty line therefore gives one empty field.
    fields.append(field);
    return fields;
}

// The experiment file of a layout's wells.
bool importLayout(const QString &fileName, QString *text)
{
    QFile file(fileName);
    if (!file.open(QFile::ReadOnly))
        return false;
    // Splits before looking at quotes, so a record must not hold a CRLF within a field.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return false;
    const QStringList header = csvFields(lines.first());
    QHash<QString, QStringList> byWell;
    int rows = 0, columns = 0;
    for (int k = 1; k < lines.size(); ++k) {
        const QStringList fields = csvFields(lines.at(k));
        // The well is taken from the first column whatever the header calls it; the other columns
        // are found by name.
        const QString well = fields.value(0);
        int letters = 0;
        while (letters < well.size() && well.at(letters).isLetter())
            ++letters;
        // Turns the letters back into a row, the reverse of rowLetters: H is 7 and AF is 26 + 5 =
        // 31.
        const int row = letters == 1 ? well.at(0).unicode() - 'A' : 26 + well.at(1).unicode() - 'A';
        rows = std::max(rows, row + 1);
        columns = std::max(columns, well.mid(letters).toInt());
        byWell.insert(well, fields);
    }
    const int wells = rows <= 8 && columns <= 12 ? 96 : rows <= 16 && columns <= 24 ? 384 : 1536;
    rows = wells == 96 ? 8 : wells == 384 ? 16 : 32;
    columns = wells / rows;
    // A column the header lacks gives -1, for which fields.value returns an empty text, so its
    // attribute is written empty.
    auto column = [&header](const char *name) { return int(header.indexOf(QLatin1String(name))); };
    const int dilution = column("Dilution_name"), sample = column("Sample"), buffer = column("Buffer"),
              concentration = column("Concentration"), concentrationUnit = column("Concentration_units"),
              volume = column("Well_volume"), volumeUnit = column("Volume_units"),
              stock = column("Stock_concentration"), stockUnit = column("Stock_units"),
              molarMass = column("Molar_mass");
    *text = QStringLiteral("<!DOCTYPE TessaroDoc>\n<TessaroDoc%1>\n")
                    .arg(wells == 96 ? QString() : QStringLiteral(" Rows=\"%1\" Columns=\"%2\"").arg(rows).arg(columns));
    // Writes every well of the plate; one the layout doesn't name finds no fields and gets empty
    // attributes.
    for (int row = 0; row < rows; ++row) {
        for (int c = 0; c < columns; ++c) {
            // The layout's names have no underscore, so the lookup builds the plain name while the
            // output uses wellName.
            const QStringList fields = byWell.value(rowLetters(row) + QString::number(c + 1));
            auto field = [&fields](int k) { return fields.value(k).toHtmlEscaped(); };
            // Both stay empty unless the units are given and the stock is above 0, since the
            // division below needs a converted stock.
            QString stockVolume, bufferVolume;
            const double stockConcentration = fields.value(stock).toDouble();
            if (!fields.value(concentrationUnit).isEmpty() && !fields.value(stockUnit).isEmpty()
                && stockConcentration > 0) {
                bool known = false;
                const double mass = fields.value(molarMass).toDouble(&known);
                const double converted = convert(stockConcentration, fields.value(stockUnit),
                                                 fields.value(concentrationUnit), known ? mass : 1000);
                const double wellVolume = fields.value(volume).toDouble();
                // The stock's share of the well: 10 uM from a 10 mM stock in 100 ul is 10 / 10000
                // * 100 = 0.1 ul, and 99.9 ul of buffer.
                const double taken = (fields.value(concentration).toDouble() / converted) * wellVolume;
                stockVolume = QString::number(taken, 'g', 17);
                bufferVolume = QString::number(wellVolume - taken, 'g', 17);
            }
            *text += QStringLiteral(" <Well Well=\"%1\" Dilution_name=\"%2\" Sample=\"%3\" Buffer=\"%4\" "
                                    "Concentration=\"%5\" Concunits=\"%6\" Stock_volume=\"%7\" "
                                    "Buffer_volume=\"%8\" Well_volume=\"%9\" ")
                             .arg(wellName(row, c), field(dilution), field(sample), field(buffer),
                                  field(concentration), field(concentrationUnit), stockVolume, bufferVolume,
                                  field(volume))
                    + QStringLiteral("Volume_units=\"%1\" Stock_conc=\"%2\" Stock_conc_units=\"%3\" "
                                     "Molar_mass=\"%4\"/>\n")
                              .arg(field(volumeUnit), field(stock), field(stockUnit), field(molarMass));
        }
    }
    *text += QStringLiteral("</TessaroDoc>\n");
    return true;
}

} // namespace

// Exits with 0 on success, 1 when a volume breaks the limits, and 2 on a wrong number of
// arguments, an unreadable file or an incomplete write.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const bool imports = std::strcmp(argv[1], "import") == 0;
    // These two work on the records or the CSV directly and need neither series nor plans.
    if (imports || std::strcmp(argv[1], "layout") == 0) {
        QString text;
        if (!(imports ? importLayout(QString::fromLocal8Bit(argv[2]), &text)
                      : layout(QString::fromLocal8Bit(argv[2]), &text)))
            return 2;
        const QByteArray bytes = text.toUtf8();
        return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size()) ? 0 : 2;
    }
    const bool checks = std::strcmp(argv[1], "check") == 0;
    const bool transfers = std::strcmp(argv[1], "transfers") == 0;
    // Any other word, procedure among them, leads to the procedure text.
    const bool worklist = checks || transfers || std::strcmp(argv[1], "gwl") == 0;
    QList<Row> rows;
    Limits limits;
    int plateRows = 8, plateColumns = 12;
    if (!readPlate(QString::fromLocal8Bit(argv[2]), &rows, &limits, &plateRows, &plateColumns))
        return 2;
    QList<Plan> plans;
    for (const QList<Row> &series : findSeries(rows))
        plans.append(plan(series, limits));
    QString text;
    if (worklist) {
        Worklist made(limits,
                      checks      ? Worklist::Writing::Nothing
                      : transfers ? Worklist::Writing::Transfers
                                  : Worklist::Writing::Worklist,
                      plateRows);
        // Counts the pre-dilution tubes handed out so far, so each series starts after those of
        // the one before.
        int stages = 0;
        for (int k = 0; k < plans.size(); ++k) {
            made.series(plans.at(k), k, stages);
            stages += plans.at(k).stages.size();
        }
        // Returns before anything is printed, so no partial worklist or transfer list comes out.
        if (!made.pipettable)
            return 1;
        if (transfers)
            text = QStringLiteral("Source Plate Name,Source Well,Destination Plate Name,Destination Well,"
                                  "Transfer Volume\r\n")
                    + made.text;
        else if (!checks)
            text = made.loads() + made.text;
    } else {
        QStringList parts;
        for (const Plan &one : qAsConst(plans)) {
            QStringList wells;
            for (const Row &row : one.rows)
                wells.append(QString(row.well).remove(QLatin1Char('_')));
            // Passing all three texts to one arg call keeps a percent sign in a name from being
            // taken for a placeholder.
            parts.append(QStringLiteral("== %1: %2\n%3").arg(one.rows.first().name, wells.join(QStringLiteral(", ")),
                                                               procedure(one)));
        }
        text = parts.join(QStringLiteral("\n\n")) + QLatin1Char('\n');
    }
    // For a check the text is still empty: zero bytes are asked for and written, which counts as
    // success.
    const QByteArray bytes = text.toUtf8();
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size()) ? 0 : 2;
}
