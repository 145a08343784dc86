#pragma once

#include <QSortFilterProxyModel>

// The filter and sort layer over the plate table. Every write made through
// it is reported by modelModified(), and it carries the series unit and the
// molar mass of the latest apply of the dilution form to the calculation.
class ModQSortProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit ModQSortProxyModel(QObject *parent);

    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Writes a cell of the well in this row of the plate table, wherever the
    // well stands in the table's current order.
    bool setWellData(int well, int column, const QVariant &value, int role = Qt::EditRole);

signals:
    void modelModified();

public:
    // the series unit and the molar mass (g/mol) of the latest apply
    QString concUnit;
    double molarMass = 1000.0;
};
