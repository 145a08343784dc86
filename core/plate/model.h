#pragma once

#include "core/plate/platetable.h"
#include "core/plate/wellrole.h"

#include <QObject>
#include <QStringList>

class QAbstractItemModel;

// Column indexes of the plate table, shared by everything that reads or
// writes a well's row.
namespace PlateColumn {
enum {
    Well = 0,
    DilutionName = 1,
    Sample = 2,
    Buffer = 3,
    Concentration = 4,
    ConcUnits = 5,
    StockVolume = 6,
    BufferVolume = 7,
    WellVolume = 8,
    VolumeUnits = 9,
    StockConc = 10,
    StockConcUnits = 11,
    // the vehicle every well of the series is kept at, its share of the
    // stock and of each well (percent); empty in a series without one
    Vehicle = 12,
    VehicleInStock = 13,
    VehicleInWells = 14,
    // "control" for a well that holds the vehicle alone beside its series
    Role = 15,
    Count = 16
};
}



// The molar mass (g/mol) of the series a row belongs to is kept with the
// row, in this role of its Well cell rather than in a column of its own.
// A row that never got one is computed with defaultMolarMass.
constexpr int molarMassRole = Qt::UserRole + 1;
constexpr double defaultMolarMass = 1000.0;

// The molar mass a row of the plate table is computed with.
double rowMolarMass(const QAbstractItemModel *table, int row);

// Holds the data of the plate: builds the plate table (a 96-well plate until it is reset to another size) and keeps every
// row's stock and buffer volume up to date whenever one of its cells
// changes. The main window creates it; the selection table owns the table.
class Model : public QObject
{
    Q_OBJECT

public:
    explicit Model(QObject *parent);

    ~Model() override;

    PlateTable *createPlateTable(QObject *parent);

    // the Model that recomputes a plate table, if any
    static Model *of(const QAbstractItemModel *table);
    // While deferred, the table takes its writes quietly and a changed row
    // is noted instead of recomputed; the last end recomputes each noted
    // row once and then tells the views. Batches of writes use it; a batch
    // that brings back an earlier state, volumes included, ends without
    // recomputing.
    void deferRecomputation();
    void recomputeDeferred(bool recompute = true);

public slots:
    // recomputes the stock and buffer volumes of a row of the plate table
    void updateLine(int row);

public:
    // the plate table, owned by the object given to createPlateTable
    PlateTable *plateTable() const { return table; }
    // the column keys, in key form ("Stock_conc") or label form ("Stock conc")
    const QStringList &columnKeys() const { return keys; }
    void setColumnKeys(const QStringList &columnKeys) { keys = columnKeys; }

private:
    PlateTable *table = nullptr;
    QStringList keys;
    void recomputeRow(int row);

    // the row whose volumes are being written, so that the writes' own
    // change notifications do not start the recomputation again
    int rowInUpdate = -1;
    // nested deferrals
    int deferrals = 0;
    // the end of a batch is telling the views about its cells
    bool announcing = false;
};
