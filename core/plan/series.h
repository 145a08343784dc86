#pragma once

#include "core/plan/dilutionplan.h"
#include "core/plate/wellrole.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QAbstractItemModel;

// A cell that must hold a number and holds text that is none, such as a
// well volume of "1,5" typed with a decimal comma.
struct UnreadableNumber
{
    int column = 0; // the PlateColumn
    QString text;   // the cell as it stands

    bool operator==(const UnreadableNumber &other) const;
};

// One row of the plate table as the series, plans, checks and exports read it.
struct SeriesRow
{
    QString well;
    QVariant concentration; // the cell as it stands: an empty cell holds no series
    double wellVolume = 0;
    double stockVolume = 0;
    double bufferVolume = 0;
    QString dilutionName;
    QString sample;
    QString buffer;
    QString concentrationUnit;
    QString volumeUnit;
    double stockConcentration = 0;
    QString stockUnit;
    double molarMass = 0;
    // the vehicle the series keeps every well at (empty: none), and its
    // share of the stock and of each well, in percent
    QString vehicle;
    double vehicleInStock = 0;
    double vehicleInWells = 0;
    // what the well is for, as its Role cell says
    WellRole role = WellRole::Sample;
    // the number cells whose text reads as no finite number; each of them
    // reads as 0 above, which must never be planned or exported
    QList<UnreadableNumber> unreadableNumbers;
    // the number cells that hold nothing at all, as a grid imported from a
    // plate reader leaves them; they read as 0 above too
    QList<int> emptyNumbers;

    // an empty Concentration cell holds no series; 0 is a blank and counts.
    // A number is never empty: it is not formatted as text to learn that.
    bool holdsSeries() const
    {
        return concentration.userType() == QMetaType::Double || !concentration.toString().isEmpty();
    }
    // a control holds the series' vehicle share and none of its stock
    bool isControl() const;
    // Whether two rows read the same in every field, numbers bit for bit.
    // Whatever remembers what it made of a row keys it on the whole row, so
    // that a field added here is compared here, and nowhere else.
    bool operator==(const SeriesRow &other) const;
};

// One dilution series: the wells with a concentration that share dilution
// name, sample, stock concentration and unit, series unit, volume unit,
// molar mass and vehicle with its shares; its control wells are among them. Everything that plans, checks, exports or prints a series
// finds it with findSeries.
struct Series
{
    QList<SeriesRow> rows; // in the order they were given (plate order for a plate)
    DilutionInputs inputs; // the wells highest concentration first, for the plan
    double molarMass = 0;

    QString dilutionName() const { return rows.value(0).dilutionName; }
    // the wells in the given order, as the exports spell them ("A10")
    QStringList exportWells() const;
};

// Whether two numbers read as the same cell: bit for bit, so that 0 and -0
// differ (they are written differently) and a NaN is the same as itself.
bool sameNumber(double a, double b);

// The rows of a table laid out like the plate table (a view of it, such as
// the selection table's proxy), top to bottom.
QList<SeriesRow> seriesRows(const QAbstractItemModel *table);

// The series of the rows, in the order of each series' first row. Rows
// without a concentration belong to none. Within a series, rows of equal
// concentration keep their given order.
QList<Series> findSeries(const QList<SeriesRow> &rows);

// What is said of each cell of the rows' series that holds no number, such
// as "well volume of A1 is not a number: '1,5'", in the rows' order. Rows
// that hold no series are planned by nothing and are not read.
QStringList unreadableNumberTexts(const QList<SeriesRow> &rows);
// the same for one cell of a row
QString unreadableNumberText(const SeriesRow &row, const UnreadableNumber &cell);

// What a row of a series lacks to be planned at all, as the columns of its
// cells: an empty stock concentration or well volume, and an empty unit.
// A grid of concentrations read from a plate reader lacks them all.
QList<int> missingColumns(const SeriesRow &row);
// what is said of those, such as "A1: no stock concentration, no well volume"
QString missingFieldsText(const SeriesRow &row, const QList<int> &columns);

// What is said when wells to be planned hold no series.
QString noSeriesRefusal();
