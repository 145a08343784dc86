#include "plate/selectionwidget.h"

#include "core/plate/bulkwrite.h"
#include "core/plate/model.h"
#include "core/plate/modqsortproxymodel.h"
#include "core/plate/platetable.h"
#include "core/plan/series.h"
#include "plate/readablenumberdelegate.h"

#include <QBrush>
#include <QItemSelectionModel>
#include <QTableView>
#include <QVBoxLayout>


SelectionWidget::SelectionWidget()
    : QWidget(nullptr)
{
    proxy = new ModQSortProxyModel(this);
    // Hatched, so that the mark reads in grey scale as well.
    proxy->setNoteMark(QBrush(QColor(200, 40, 40), Qt::BDiagPattern));

    table = new QTableView;
    table->setAlternatingRowColors(true);
    table->setModel(proxy);
    table->setSortingEnabled(true);
    // Names, numbers and units need no text shaping; laying out each shown
    // cell without it keeps a repaint of a full table within a frame.
    QFont cellFont = table->font();
    cellFont.setStyleStrategy(QFont::PreferNoShaping);
    table->setFont(cellFont);
    table->setItemDelegate(new ReadableNumberDelegate(
            {PlateColumn::Concentration, PlateColumn::StockVolume, PlateColumn::BufferVolume, PlateColumn::WellVolume,
             PlateColumn::StockConc, PlateColumn::VehicleInStock, PlateColumn::VehicleInWells},
            table));
    selection = table->selectionModel();

    // The table takes the whole dock: every pixel shows a column.
    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table);
    setLayout(layout);

    resize(500, 450);
}

void SelectionWidget::setPlateModel(QAbstractItemModel *model)
{
    proxy->setSourceModel(model);
}

void SelectionWidget::showWells(const QVector<int> &wells)
{
    proxy->setShownWells(wells);
    const int rows = proxy->rowCount();
    if (rows > 0) {
        const QItemSelection wellCells(proxy->index(0, PlateColumn::Well),
                                       proxy->index(rows - 1, PlateColumn::Well));
        selection->select(wellCells, QItemSelectionModel::ClearAndSelect);
    } else {
        selection->clearSelection();
    }
    proxy->sort(PlateColumn::Well, Qt::AscendingOrder);
}

void SelectionWidget::fillSelection(FillMode mode, double minVal, double maxVal)
{
    // The targets are fixed as wells before the first write and receive the
    // series in fill order, whatever column the user has sorted the table by.
    // Read range by range, a cell of each selected row and column, rather
    // than as a list of every selected index.
    QList<int> wells;
    const QItemSelection selected = selection->selection();
    for (const QItemSelectionRange &range : selected) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            const int well = proxy->mapToSource(proxy->index(row, range.left())).row();
            for (int column = range.left(); column <= range.right(); ++column)
                wells.append(well);
        }
    }
    if (wells.isEmpty())
        return;

    // The controls take the last wells in fill order, the series the rest.
    const QList<int> controlled = controlWells(wells, controls, fillOrder, plateFormatOf(proxy));
    for (int well : controlled)
        wells.removeOne(well);
    const QList<QPair<int, double>> fill =
            replicateFill(wells, replicates, fillOrder, plateFormatOf(proxy), mode, minVal, maxVal);
    BulkWrite bulk(proxy);
    for (const auto &well : fill)
        proxy->setWellData(well.first, PlateColumn::Concentration, well.second);
    for (int well : controlled) {
        proxy->setWellData(well, PlateColumn::Concentration, 0.0);
        proxy->setWellData(well, PlateColumn::Role, controlRole);
    }
}

void SelectionWidget::setFillLayout(int count, FillOrder order, int controlCount)
{
    replicates = count;
    fillOrder = order;
    controls = controlCount;
}
