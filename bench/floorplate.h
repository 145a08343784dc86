#pragma once

#include "baretable.h"
#include "core/plan/pipettingchecks.h"
#include "core/plan/pipettinglimits.h"
#include "core/plate/plateformat.h"
#include "core/plate/platesnapshot.h"

#include <QList>
#include <QStringList>
#include <QVector>

struct FormSetting;
struct SeriesPlan;

// The arithmetic of the plate with nothing around it: a bare table written
// cell by cell, the cells an action changed kept as its undo step, and
// after each change the series found, planned and checked again, the
// findings worded and the wells' fill levels worked out.
class FloorPlate
{
public:
    FloorPlate(const PlateFormat &format, const PipettingLimits &limits);

    BareTable *table() { return &cells; }
    const QList<Finding> &findings() const { return found; }
    // the findings worded, for comparing them with the program's
    QStringList findingTexts() const { return ::findingTexts(found); }
    const QList<double> &levels() const { return shading; }

    // every well, or the first so many, as an apply of the setting writes
    // them, volumes included
    void apply(const FormSetting &setting, int wells = -1);
    // the cells of the last change back as they were; the next call takes them forward again
    void undo();
    // each well's last record of an experiment file into its cells
    void load(const QString &fileName, const QStringList &keys);
    // the procedures of every series, headed when there are several
    QString calculate();

private:
    // a cell, or with column PlateColumn::Count the row's molar mass
    void write(int row, int column, const QVariant &value);
    QModelIndex cellOf(int row, int column) const;
    void check();

    PlateFormat format;
    PipettingLimits limits;
    BareTable cells;
    QVector<CellChange> step;
    QList<Finding> found;
    QList<double> shading;
};
