#include "core/wellnames.h"

#include <QHash>

QString wellName(int row, int column)
{
    const QChar letter(QLatin1Char('A' + row));
    const int number = column + 1;
    if (number < 10)
        return letter + QString::number(number);
    return letter + QLatin1Char('_') + QString::number(number);
}

QStringList wellNames()
{
    QStringList names;
    names.reserve(wellCount);
    for (int row = 0; row < plateRows; ++row) {
        for (int column = 0; column < plateColumns; ++column)
            names.append(wellName(row, column));
    }
    return names;
}

int wellIndex(const QString &name)
{
    static const QHash<QString, int> indexOfName = [] {
        QHash<QString, int> byName;
        const QStringList names = wellNames();
        for (int k = 0; k < names.size(); ++k)
            byName.insert(names.at(k), k);
        return byName;
    }();
    return indexOfName.value(name, -1);
}

QString exportWellName(const QString &well)
{
    return QString(well).remove(QLatin1Char('_'));
}

int wellIndexOfEitherSpelling(const QString &name)
{
    // Without the underscore no name stands for two wells either: A1 ... A12.
    static const QHash<QString, int> indexOfExportName = [] {
        QHash<QString, int> byName;
        const QStringList names = wellNames();
        for (int k = 0; k < names.size(); ++k)
            byName.insert(exportWellName(names.at(k)), k);
        return byName;
    }();
    const int index = wellIndex(name);
    return index >= 0 ? index : indexOfExportName.value(name, -1);
}
