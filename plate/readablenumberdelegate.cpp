#include "plate/readablenumberdelegate.h"

#include "core/plan/dilutionplan.h"

ReadableNumberDelegate::ReadableNumberDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QString ReadableNumberDelegate::displayText(const QVariant &value, const QLocale &) const
{
    return readableCell(value);
}
