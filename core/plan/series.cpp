/*
 * Reads a plate table into rows, groups the rows into dilution series and prepares each series'
 * inputs for planning. Number cells that are empty or hold unreadable text become 0, and the row
 * notes which they were, so that later messages can tell them from a typed 0. Rows are grouped
 * through a hash of the cells that define a series, and each group is sorted by concentration only
 * once it is complete. The comparisons of numbers by their bits serve both the grouping and the
 * equality of whole rows.
 */
#include "core/plan/series.h"

#include "core/plate/plaintext.h"
#include "core/plate/model.h"
#include "core/plate/platetable.h"
#include "core/plate/wellnames.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QHash>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Highest concentration first; values that are not numbers go last, so the
// ordering stays strict for any cell content.
bool higherConcentration(double a, double b)
{
    // Two NaNs give false both ways and so count as equal. With a > b alone, a NaN would tie with
    // every number while the numbers differ among themselves, which std::stable_sort does not
    // allow.
    if (std::isnan(a))
        return false;
    if (std::isnan(b))
        return true;
    return a > b;
}

QString tr(const char *text)
{
    return QCoreApplication::translate("Calculator", text);
}

// What makes rows one series: two rows are one series exactly when every
// one of these cells reads the same.
struct SeriesKey
{
    // Well volume, buffer, concentration and role are left out, so wells that differ in them stay
    // in one series. That is how control wells come to be among its rows.
    QString dilutionName, sample;
    double stockConcentration;
    QString stockUnit, concentrationUnit, volumeUnit;
    double molarMass;
    QString vehicle;
    double vehicleInStock, vehicleInWells;

    explicit SeriesKey(const SeriesRow &row)
        : dilutionName(row.dilutionName)
        , sample(row.sample)
        , stockConcentration(row.stockConcentration)
        , stockUnit(row.stockUnit)
        , concentrationUnit(row.concentrationUnit)
        , volumeUnit(row.volumeUnit)
        , molarMass(row.molarMass)
        , vehicle(row.vehicle)
        , vehicleInStock(row.vehicleInStock)
        , vehicleInWells(row.vehicleInWells)
    {
    }

    bool operator==(const SeriesKey &other) const
    {
        return dilutionName == other.dilutionName && sample == other.sample
                && sameNumber(stockConcentration, other.stockConcentration) && stockUnit == other.stockUnit
                && concentrationUnit == other.concentrationUnit && volumeUnit == other.volumeUnit
                && sameNumber(molarMass, other.molarMass) && vehicle == other.vehicle
                && sameNumber(vehicleInStock, other.vehicleInStock) && sameNumber(vehicleInWells, other.vehicleInWells);
    }
};

// The two vehicle shares are not hashed. Keys that differ only in them share a hash and are told
// apart by operator==, while equal keys still hash the same, which QHash needs. The leading :: is
// required: this overload hides the global qHash functions from an unqualified call on a double.
uint qHash(const SeriesKey &key, uint seed = 0)
{
    // Numbers that read the same hash the same; 0 and -0 may share a hash.
    for (uint part : {::qHash(key.dilutionName), ::qHash(key.sample), ::qHash(key.stockConcentration),
                      ::qHash(key.stockUnit), ::qHash(key.concentrationUnit), ::qHash(key.volumeUnit),
                      ::qHash(key.molarMass), ::qHash(key.vehicle)})
        seed ^= part + 0x9e3779b9 + (seed << 6) + (seed >> 2);
    return seed;
}

// The inputs of the plan of one series' rows: highest concentration first,
// sorted by place, so that whole rows are not moved about.
void orderForPlan(Series *series)
{
    // Appends to the inputs and reads the first row, so it must run once for a series, and only on
    // one that has rows.
    const QList<SeriesRow> &rows = series->rows;
    QVector<QPair<double, int>> order;
    order.reserve(rows.size());
    for (int k = 0; k < rows.size(); ++k)
        order.append({rows.at(k).concentration.toDouble(), k});
    // Stable, so equal concentrations keep their given order: 1, 10, 0, 10 in A1 to A4 become A2,
    // A4, A1, A3.
    std::stable_sort(order.begin(), order.end(), [](const QPair<double, int> &a, const QPair<double, int> &b) {
        return higherConcentration(a.first, b.first);
    });
    DilutionInputs &in = series->inputs;
    // The three lists are filled together, so one index means the same well in each of them.
    for (const auto &place : qAsConst(order)) {
        const SeriesRow &row = rows.at(place.second);
        in.wellNames.append(row.well);
        in.concentrations.append(place.first);
        in.wellVolumes.append(row.wellVolume);
    }
    // These fields are part of SeriesKey, so any row of the series would give the same values.
    const SeriesRow &first = rows.first();
    in.stockConcentration = first.stockConcentration;
    in.stockUnit = first.stockUnit;
    in.concentrationUnit = first.concentrationUnit;
    in.volumeUnit = first.volumeUnit;
    in.vehicle = first.vehicle;
    in.vehicleInStock = first.vehicleInStock;
    in.vehicleInWells = first.vehicleInWells;
    series->molarMass = first.molarMass;
}

// A number cell as the plans read it. Text is read in the C locale, as
// files store it; text that reads as no finite number is noted.
double numberCell(const QVariant &value, int column, SeriesRow *row)
{
    if (!value.isValid()) {
        row->emptyNumbers.append(column);
        return 0;
    }
    // A cell that already holds a number is taken as it is. Only text is tested for being finite.
    if (value.userType() != QMetaType::QString)
        return value.toDouble();
    const QString text = value.toString();
    // Empty text also fails the conversion below and gives 0, but it is not noted as unreadable,
    // so a cell ends up in at most one of the two lists.
    if (text.isEmpty())
        row->emptyNumbers.append(column);
    bool number = false;
    const double read = text.toDouble(&number);
    if (number && std::isfinite(read))
        return read;
    if (!text.isEmpty())
        row->unreadableNumbers.append({column, text});
    return 0;
}

QString cellWhat(int column)
{
    switch (column) {
    case PlateColumn::Concentration:
        return tr("concentration");
    case PlateColumn::StockVolume:
        return tr("stock volume");
    case PlateColumn::BufferVolume:
        return tr("buffer volume");
    case PlateColumn::WellVolume:
        return tr("well volume");
    case PlateColumn::VehicleInStock:
        return tr("vehicle in stock");
    case PlateColumn::VehicleInWells:
        return tr("vehicle in wells");
    case PlateColumn::ConcUnits:
        return tr("concentration unit");
    case PlateColumn::VolumeUnits:
        return tr("volume unit");
    case PlateColumn::StockConcUnits:
        return tr("stock unit");
    // Takes in StockConc, but also any column without a case of its own, so a newly reported
    // column needs its case here.
    default:
        return tr("stock concentration");
    }
}

} // namespace

bool SeriesRow::isControl() const
{
    return role == WellRole::Control;
}

bool sameNumber(double a, double b)
{
    // Compares the bytes, because == would call a NaN different from itself. A key holding one
    // would then never be found again, and each of its rows would start a series of its own.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool UnreadableNumber::operator==(const UnreadableNumber &other) const
{
    return column == other.column && text == other.text;
}

bool SeriesRow::operator==(const SeriesRow &other) const
{
    // The types are compared first because QVariant's == can convert: the number 1 and the text
    // "1" could otherwise pass as the same cell.
    return well == other.well && concentration.userType() == other.concentration.userType()
            && concentration == other.concentration && sameNumber(wellVolume, other.wellVolume)
            && sameNumber(stockVolume, other.stockVolume) && sameNumber(bufferVolume, other.bufferVolume)
            && dilutionName == other.dilutionName && sample == other.sample && buffer == other.buffer
            && concentrationUnit == other.concentrationUnit && volumeUnit == other.volumeUnit
            && sameNumber(stockConcentration, other.stockConcentration) && stockUnit == other.stockUnit
            && sameNumber(molarMass, other.molarMass) && vehicle == other.vehicle
            && sameNumber(vehicleInStock, other.vehicleInStock) && sameNumber(vehicleInWells, other.vehicleInWells)
            && role == other.role && unreadableNumbers == other.unreadableNumbers && emptyNumbers == other.emptyNumbers;
}

QList<SeriesRow> seriesRows(const QAbstractItemModel *table)
{
    QList<SeriesRow> rows;
    const int rowCount = table->rowCount();
    rows.reserve(rowCount);
    // The plate table itself is read in place, without a model index and a
    // virtual call for each of its cells.
    const auto *plate = qobject_cast<const PlateTable *>(table);
    for (int row = 0; row < rowCount; ++row) {
        // For a proxy or any other model plate is null, and the cell is read through its index.
        // Both ways ask for the display role, so they are meant to give the same value.
        auto cell = [table, plate, row](int column) {
            return plate ? plate->cell(row, column, Qt::DisplayRole) : table->index(row, column).data(Qt::DisplayRole);
        };
        // filled in place rather than copied in
        rows.append(SeriesRow());
        // The reference holds for this pass only, since the next append may move the rows.
        SeriesRow &series = rows.last();
        series.well = cell(PlateColumn::Well).toString();
        series.concentration = cell(PlateColumn::Concentration);
        // Called for its notes on the row alone. The returned number is dropped, because the
        // concentration is kept as the cell itself so that an empty one can be told from 0.
        numberCell(series.concentration, PlateColumn::Concentration, &series);
        // Pairs each column with the field it fills, so that a number cannot be stored without its
        // empty or unreadable state being noted too.
        for (const auto &number : {qMakePair(PlateColumn::StockVolume, &SeriesRow::stockVolume),
                                   qMakePair(PlateColumn::BufferVolume, &SeriesRow::bufferVolume),
                                   qMakePair(PlateColumn::WellVolume, &SeriesRow::wellVolume),
                                   qMakePair(PlateColumn::StockConc, &SeriesRow::stockConcentration),
                                   qMakePair(PlateColumn::VehicleInStock, &SeriesRow::vehicleInStock),
                                   qMakePair(PlateColumn::VehicleInWells, &SeriesRow::vehicleInWells)})
            series.*number.second = numberCell(cell(number.first), number.first, &series);
        series.dilutionName = cell(PlateColumn::DilutionName).toString();
        series.sample = cell(PlateColumn::Sample).toString();
        series.buffer = cell(PlateColumn::Buffer).toString();
        series.concentrationUnit = cell(PlateColumn::ConcUnits).toString();
        series.volumeUnit = cell(PlateColumn::VolumeUnits).toString();
        series.stockUnit = cell(PlateColumn::StockConcUnits).toString();
        series.molarMass = rowMolarMass(table, row);
        series.vehicle = cell(PlateColumn::Vehicle).toString();
        series.role = roleOfCell(cell(PlateColumn::Role).toString());
    }
    return rows;
}

// Follows the given order of the rows, not the sorted order of inputs.wellNames.
QStringList Series::exportWells() const
{
    QStringList wells;
    for (const SeriesRow &row : rows)
        wells.append(exportWellName(row.well));
    return wells;
}

QList<Series> findSeries(const QList<SeriesRow> &rows)
{
    // Maps a key to a place in the list rather than to a pointer, as the places stay right while
    // the list grows. Rows with keys P, Q, P give two series: the first and third row, then the
    // second.
    QHash<SeriesKey, int> seriesByKey;
    QList<Series> series;
    for (const SeriesRow &row : rows) {
        if (!row.holdsSeries())
            continue;
        const SeriesKey key(row);
        const auto found = seriesByKey.constFind(key);
        if (found != seriesByKey.cend()) {
            series[*found].rows.append(row);
            continue;
        }
        // The size before the append is the place the new series is about to take, so these two
        // lines must keep their order.
        seriesByKey.insert(key, series.size());
        series.append(Series{{row}, {}, 0});
    }
    // Sorting waits until every row is in, since it fills the inputs from the whole series.
    for (Series &one : series)
        orderForPlan(&one);
    return series;
}

QStringList unreadableNumberTexts(const QList<SeriesRow> &rows)
{
    QStringList texts;
    for (const SeriesRow &row : rows) {
        if (!row.holdsSeries())
            continue;
        for (const UnreadableNumber &cell : row.unreadableNumbers)
            texts.append(unreadableNumberText(row, cell));
    }
    return texts;
}

QString unreadableNumberText(const SeriesRow &row, const UnreadableNumber &cell)
{
    // All three texts go in with one call, so a "%1" typed into the cell is shown as it is and not
    // replaced.
    return tr("%1 of %2 is not a number: '%3'").arg(cellWhat(cell.column), row.well, visibleText(cell.text));
}

QList<int> missingColumns(const SeriesRow &row)
{
    QList<int> missing;
    // Asks for an empty cell, not for a value of 0: a typed 0 is not missing, and unreadable text
    // is reported separately. The order of the tests here is the order of the fields in the
    // message.
    if (row.emptyNumbers.contains(PlateColumn::StockConc))
        missing.append(PlateColumn::StockConc);
    if (row.stockUnit.isEmpty())
        missing.append(PlateColumn::StockConcUnits);
    if (row.emptyNumbers.contains(PlateColumn::WellVolume))
        missing.append(PlateColumn::WellVolume);
    if (row.volumeUnit.isEmpty())
        missing.append(PlateColumn::VolumeUnits);
    if (row.concentrationUnit.isEmpty())
        missing.append(PlateColumn::ConcUnits);
    return missing;
}

QString missingFieldsText(const SeriesRow &row, const QList<int> &columns)
{
    QStringList fields;
    for (int column : columns)
        fields.append(tr("no %1").arg(cellWhat(column)));
    // Expects at least one column. With none, the text would be just the well and a colon.
    return row.well + QStringLiteral(": ") + fields.join(QStringLiteral(", "));
}

QString noSeriesRefusal()
{
    return tr("The selected wells hold no series. Apply a series to them first.");
}
