#pragma once

#include <QObject>
#include <QStringList>

class QStandardItem;
class QStandardItemModel;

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
    Count = 12
};
}

// Holds the data of the plate: builds the 96-row plate table and keeps every
// row's stock and buffer volume up to date whenever one of its cells
// changes. The main window creates it; the selection table owns the table.
class Model : public QObject
{
    Q_OBJECT

public:
    explicit Model(QObject *parent);

    QStandardItemModel *createPlateTable(QObject *parent);

signals:
    void sendModel(QStandardItemModel *model);

public slots:
    void updateLine(QStandardItem *item);

public:
    // the plate table, owned by the object given to createPlateTable
    QStandardItemModel *plateTable = nullptr;
    // the twelve column keys, in key form ("Stock_conc") or label form ("Stock conc")
    QStringList columnKeys;

private:
    void recomputeRow(int row);

    // the row whose volumes are being written, so that the writes' own
    // change notifications do not start the recomputation again
    int rowInUpdate = -1;
};
