#pragma once

#include <QStyledItemDelegate>
#include <QVector>

// Draws and edits the cells of the well table, showing its number columns
// as a person reads them, with six significant digits, however many digits
// a file or a calculation gave the cell. Editing a cell starts from what it
// holds, every digit.
class ReadableNumberDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    ReadableNumberDelegate(const QVector<int> &numberColumns, QObject *parent);

    // the text a cell shows
    QString shownText(const QModelIndex &index) const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QVector<int> numberColumns;
};
