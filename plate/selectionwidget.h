#pragma once

#include "core/seriesfill.h"

#include <QWidget>

class Calculator;
class ModQSortProxyModel;
class QItemSelectionModel;
class QAbstractItemModel;
class QTableView;

// The table of the wells selected on the plate: a filtered, sorted view of
// the plate table. Its rows are what the dilution form writes to, what the
// series fill fills and what the pipetting calculation reads.
class SelectionWidget : public QWidget
{
    Q_OBJECT

public:
    SelectionWidget();
    ~SelectionWidget() override;

    void setPlateModel(QAbstractItemModel *model);
    // how many series the last calculation planned
    int plannedSeries() const { return seriesPlanned; }

signals:
    // a word for the status bar, such as that no well is selected
    void statusMessage(const QString &message);

public slots:
    // the replicates and their layout for the next series fill
    void setFillLayout(int replicates, FillOrder order);

private slots:
    void textFilterChanged(QString);
    void calculatePipetingProcedure();
    void fillSelection(byte, double, double);
    void printChange();

public:
    // the table, its selection, the proxy over the plate table, the calculator
    QTableView *tableView = nullptr;
    QItemSelectionModel *selectionModel = nullptr;
    ModQSortProxyModel *proxyModel = nullptr;
    Calculator *calculator = nullptr;

private:
    int seriesPlanned = 0;
    int replicates = 1;
    FillOrder fillOrder = FillOrder::RowByRow;
};
