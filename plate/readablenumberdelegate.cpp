/*
 * Shortens numbers only in the text about to be drawn: the model's value is left alone, and
 * shownText takes the same path as painting.
 */
#include "plate/readablenumberdelegate.h"

#include "core/plate/readablenumbers.h"

ReadableNumberDelegate::ReadableNumberDelegate(const QVector<int> &columns, QObject *parent)
    : QStyledItemDelegate(parent), numberColumns(columns)
{
}

QString ReadableNumberDelegate::shownText(const QModelIndex &index) const
{
    QStyleOptionViewItem option;
    initStyleOption(&option, index);
    return option.text;
}

void ReadableNumberDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The base class sets the text, so the replacement has to come after it.
    QStyledItemDelegate::initStyleOption(option, index);
    if (numberColumns.contains(index.column()))
        option->text = readableCell(index.data(Qt::DisplayRole));
}
