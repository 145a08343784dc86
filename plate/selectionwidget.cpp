#include "selectionwidget.h"

#include "bulkwrite.h"
#include "calculator.h"
#include "diagnostics.h"
#include "model.h"
#include "modqsortproxymodel.h"

#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const QString initialPattern = QStringLiteral("nonexisting well name, so the table is emtpy at first");
const QString emptySelectionPattern = QStringLiteral("fake string that yealds empty selection");

// Highest concentration first; values that are not numbers go last, so the
// ordering stays strict for any cell content.
bool higherConcentration(double a, double b)
{
    if (std::isnan(a))
        return false;
    if (std::isnan(b))
        return true;
    return a > b;
}

} // namespace

SelectionWidget::SelectionWidget()
    : QWidget(nullptr)
{
    proxyModel = new ModQSortProxyModel(this);

    tableView = new QTableView;
    tableView->setAlternatingRowColors(true);
    tableView->setModel(proxyModel);
    tableView->setSortingEnabled(true);
    selectionModel = tableView->selectionModel();

    auto *layout = new QVBoxLayout;
    layout->addWidget(tableView);
    setLayout(layout);

    resize(500, 450);
    proxyModel->setFilterRegExp(initialPattern);

    calculator = new Calculator;
}

// The calculator has no parent, so that it never shows inside the table;
// it ends with the table that keeps it.
SelectionWidget::~SelectionWidget()
{
    delete calculator;
}

void SelectionWidget::setPlateModel(QStandardItemModel *model)
{
    proxyModel->setSourceModel(model);
}

void SelectionWidget::textFilterChanged(QString s)
{
    diagnostic() << "textFiltChanged; " << s;
    if (s.isEmpty())
        s = emptySelectionPattern;
    proxyModel->setFilterRegExp(QRegExp(s, Qt::CaseSensitive, QRegExp::RegExp));

    const int rows = proxyModel->rowCount();
    if (rows > 0) {
        const QItemSelection wellCells(proxyModel->index(0, PlateColumn::Well),
                                       proxyModel->index(rows - 1, PlateColumn::Well));
        selectionModel->select(wellCells, QItemSelectionModel::ClearAndSelect);
    } else {
        selectionModel->clearSelection();
    }
    proxyModel->sort(PlateColumn::Well, Qt::AscendingOrder);
}

void SelectionWidget::calculatePipetingProcedure()
{
    const int rows = proxyModel->rowCount();
    if (rows == 0)
        return;
    diagnostic() << "pipeting procedure initiated";
    const Qt::SortOrder order = proxyModel->sortOrder();

    auto cell = [this](int row, int column) { return proxyModel->index(row, column).data(Qt::DisplayRole); };
    QList<int> byConcentration;
    for (int row = 0; row < rows; ++row)
        byConcentration.append(row);
    std::stable_sort(byConcentration.begin(), byConcentration.end(), [&cell](int a, int b) {
        return higherConcentration(cell(a, PlateColumn::Concentration).toDouble(),
                                   cell(b, PlateColumn::Concentration).toDouble());
    });

    QStringList names;
    QList<double> concentrations;
    QList<double> wellVolumes;
    for (int row : qAsConst(byConcentration)) {
        concentrations.append(cell(row, PlateColumn::Concentration).toDouble());
        wellVolumes.append(cell(row, PlateColumn::WellVolume).toDouble());
        names.append(cell(row, PlateColumn::Well).toString());
    }
    const int first = byConcentration.first();
    const QString stockUnit = cell(first, PlateColumn::StockConcUnits).toString();
    const QString volumeUnit = cell(first, PlateColumn::VolumeUnits).toString();
    const double stockConcentration = cell(first, PlateColumn::StockConc).toDouble();
    // Rows filled from an experiment file before the form was ever applied
    // carry their series unit only in their own cells.
    QString concentrationUnit = proxyModel->concUnit;
    if (concentrationUnit.isEmpty())
        concentrationUnit = cell(first, PlateColumn::ConcUnits).toString();

    calculator->calculateQuantities(names, concentrations, wellVolumes, stockConcentration, stockUnit,
                                    concentrationUnit, volumeUnit, proxyModel->molarMass);
    proxyModel->sort(PlateColumn::Well, order);
}

void SelectionWidget::fillSelection(byte mode, double minVal, double maxVal)
{
    diagnostic() << "SelectionWidget::fillSelection()";
    const QModelIndexList selected = selectionModel->selectedIndexes();
    diagnostic() << "minVal" << minVal;
    diagnostic() << "maxVal" << maxVal;
    if (selected.isEmpty())
        return;

    // The targets are fixed as wells before the first write and receive the
    // series in plate order, whatever column the user has sorted the table by.
    QList<int> wells;
    for (const QModelIndex &index : selected)
        wells.append(proxyModel->mapToSource(index).row());
    std::stable_sort(wells.begin(), wells.end());

    const QList<double> values = seriesValues(mode, minVal, maxVal, wells.size());
    BulkWrite bulk(proxyModel);
    for (int k = 0; k < wells.size(); ++k)
        proxyModel->setWellData(wells.at(k), PlateColumn::Concentration, values.at(k));
}

void SelectionWidget::printChange()
{
    diagnostic() << "changed";
}
