#pragma once

#include <QStyledItemDelegate>

// Shows the number cells of the well table as a person reads them, with
// six significant digits, however many digits a file or a calculation
// gave the cell. Editing a cell starts from what it holds, every digit.
class ReadableNumberDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ReadableNumberDelegate(QObject *parent);

    QString displayText(const QVariant &value, const QLocale &locale) const override;
};
