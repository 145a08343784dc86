/*
 * Reads table rows into plain SeriesRow values and turns the rows of one series into the inputs of
 * a dilution plan. seriesRows does the reading; gatherSeries then drops rows without a
 * concentration, refuses a mixture of series, and sorts the rest. A caller must look at refusal
 * before using the inputs, which stay empty when it is set.
 */
#include "dilution/seriesgathering.h"

#include "model/model.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Highest concentration first; values that are not numbers go last, so the
// ordering stays strict for any cell content.
bool higherConcentration(double a, double b)
{
    // Testing a first makes two NaNs compare false both ways, so they count as equal and keep
    // their order.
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

// The distinct texts of one property of the rows, in the rows' order.
template <typename Describe>
QStringList distinct(const QList<SeriesRow> &rows, Describe describe)
{
    // Each row is searched for in the list linearly, which stays cheap while the rows share a few
    // values.
    QStringList values;
    for (const SeriesRow &row : rows) {
        const QString value = describe(row);
        if (!values.contains(value))
            values.append(value);
    }
    return values;
}

// A number with its unit as text. Writing a number out takes far longer
// than comparing it, and the rows of a series repeat the same one: a row
// like the one before reuses its text.
class NumberWithUnit
{
public:
    QString operator()(double number, const QString &unit)
    {
        // The null text marks the first call. Without that test a first number of 0 with an empty
        // unit would match the initial fields and return no text.
        if (text.isNull() || !sameNumber(number, lastNumber) || unit != lastUnit) {
            lastNumber = number;
            lastUnit = unit;
            text = shortestNumber(number) + unit;
        }
        return text;
    }

private:
    double lastNumber = 0;
    QString lastUnit;
    QString text;
};

} // namespace

bool sameNumber(double a, double b)
{
    // Values that differ in their last bit are different cells here, such as 0.1 + 0.2 and 0.3.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

QList<SeriesRow> seriesRows(const QAbstractItemModel *table)
{
    QList<SeriesRow> rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        // Cells are read through the given table's own index, so a sorted or filtered proxy yields
        // its visible rows in its own order.
        auto cell = [table, row](int column) { return table->index(row, column).data(Qt::DisplayRole); };
        SeriesRow series;
        series.well = cell(PlateColumn::Well).toString();
        series.concentration = cell(PlateColumn::Concentration);
        series.wellVolume = cell(PlateColumn::WellVolume).toDouble();
        series.stockVolume = cell(PlateColumn::StockVolume).toDouble();
        series.bufferVolume = cell(PlateColumn::BufferVolume).toDouble();
        series.dilutionName = cell(PlateColumn::DilutionName).toString();
        series.sample = cell(PlateColumn::Sample).toString();
        series.buffer = cell(PlateColumn::Buffer).toString();
        series.concentrationUnit = cell(PlateColumn::ConcUnits).toString();
        series.volumeUnit = cell(PlateColumn::VolumeUnits).toString();
        series.stockConcentration = cell(PlateColumn::StockConc).toDouble();
        series.stockUnit = cell(PlateColumn::StockConcUnits).toString();
        series.molarMass = rowMolarMass(table, row);
        rows.append(series);
    }
    return rows;
}

GatheredSeries gatherSeries(const QList<SeriesRow> &rows)
{
    GatheredSeries series;
    QList<SeriesRow> held;
    for (const SeriesRow &row : rows) {
        if (!row.concentration.toString().isEmpty())
            held.append(row);
    }
    if (held.isEmpty()) {
        series.refusal = tr("The selected wells hold no series. Apply a series to them first.");
        return series;
    }

    // The order of this list decides which difference is named when several exist. Dilution name
    // and buffer are not compared, so rows that differ in these alone are gathered together.
    const QList<QPair<QString, QStringList>> properties = {
        {tr("sample"), distinct(held, [](const SeriesRow &row) { return row.sample; })},
        {tr("stock"), distinct(held, [stock = NumberWithUnit()](const SeriesRow &row) mutable {
             // The lambda is mutable because the helper inside it remembers the last number and
             // its text from row to row.
             return stock(row.stockConcentration, QLatin1Char(' ') + row.stockUnit);
         })},
        {tr("series unit"), distinct(held, [](const SeriesRow &row) { return row.concentrationUnit; })},
        {tr("volume unit"), distinct(held, [](const SeriesRow &row) { return row.volumeUnit; })},
        {tr("molar mass"), distinct(held, [molarMass = NumberWithUnit()](const SeriesRow &row) mutable {
             return molarMass(row.molarMass, QStringLiteral(" g/mol"));
         })},
    };
    for (const auto &property : properties) {
        // Stocks of 10 mM and 5 mM, for example, give two texts, and both are listed in the
        // refusal.
        if (property.second.size() > 1) {
            series.refusal = tr("The selected wells hold more than one %1: %2. Select the wells of one series.")
                                     .arg(property.first, property.second.join(QStringLiteral(", ")));
            return series;
        }
    }

    // Sorted by place, so that whole rows are not moved about.
    QVector<QPair<double, int>> order;
    order.reserve(held.size());
    // Each entry pairs a concentration with its index in held, through which the full row is
    // fetched after sorting.
    for (int k = 0; k < held.size(); ++k)
        order.append({held.at(k).concentration.toDouble(), k});
    // A stable sort keeps replicates in the order given: 5, 10, 10 at places 0, 1, 2 becomes
    // places 1, 2, 0.
    std::stable_sort(order.begin(), order.end(), [](const QPair<double, int> &a, const QPair<double, int> &b) {
        return higherConcentration(a.first, b.first);
    });
    DilutionInputs &in = series.inputs;
    for (const auto &place : qAsConst(order)) {
        const SeriesRow &row = held.at(place.second);
        in.wellNames.append(row.well);
        in.concentrations.append(place.first);
        in.wellVolumes.append(row.wellVolume);
    }
    // The checks above found one value for each of these properties, so any row can speak for all.
    // held is not empty here, so first() is valid.
    const SeriesRow &first = held.at(order.first().second);
    in.stockConcentration = first.stockConcentration;
    in.stockUnit = first.stockUnit;
    in.concentrationUnit = first.concentrationUnit;
    in.volumeUnit = first.volumeUnit;
    series.molarMass = first.molarMass;
    return series;
}
