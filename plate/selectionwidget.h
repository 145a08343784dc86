#pragma once

#include "core/plan/seriesfill.h"

#include <QVector>
#include <QWidget>

class ModQSortProxyModel;
class QItemSelectionModel;
class QAbstractItemModel;
class QTableView;

// The table of the wells selected on the plate: a filtered, sorted view of
// the plate table. Its rows are what the dilution form writes to, what the
// series fill fills and what Calculate plans.
class SelectionWidget : public QWidget
{
    Q_OBJECT

public:
    SelectionWidget();

    void setPlateModel(QAbstractItemModel *model);

public slots:
    // the replicates and their layout, and the controls after the series,
    // for the next series fill
    void setFillLayout(int replicates, FillOrder order, int controls);
    // shows exactly these wells of the plate table (its rows), all selected
    void showWells(const QVector<int> &wells);
    // fills the selected wells with a series of this mode between the bounds
    void fillSelection(FillMode mode, double minVal, double maxVal);

public:
    // the table, its selection, the proxy over the plate table
    QTableView *tableView() const { return table; }
    QItemSelectionModel *selectionModel() const { return selection; }
    ModQSortProxyModel *proxyModel() const { return proxy; }

private:
    QTableView *table = nullptr;
    QItemSelectionModel *selection = nullptr;
    ModQSortProxyModel *proxy = nullptr;
    int replicates = 1;
    FillOrder fillOrder = FillOrder::RowByRow;
    int controls = 0;
};
