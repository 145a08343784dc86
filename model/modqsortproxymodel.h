#pragma once

#include <QHash>
#include <QSortFilterProxyModel>

// The filter and sort layer over the plate table. Every write made through
// it is reported by modelModified(), and it carries the series unit and the
// molar mass of the latest apply of the dilution form to the calculation.
// Cells with a note (a volume that cannot be pipetted) are shown hatched,
// with the note as their tool tip.
class ModQSortProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit ModQSortProxyModel(QObject *parent);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Writes a cell of the well in this row of the plate table, wherever the
    // well stands in the table's current order.
    bool setWellData(int well, int column, const QVariant &value, int role = Qt::EditRole);
    // the notes by cell of the plate table: (well row, column) to text
    void setCellNotes(const QHash<QPair<int, int>, QString> &notes);

signals:
    void modelModified();

public:
    // the series unit and the molar mass (g/mol) of the latest apply
    QString concUnit;
    double molarMass = 1000.0;

private:
    QHash<QPair<int, int>, QString> cellNotes;
};
