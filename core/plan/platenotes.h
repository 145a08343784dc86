#pragma once

#include "core/plan/pipettingchecks.h"
#include "core/plate/cellnotes.h"
#include "core/plate/plateformat.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVector>

// The findings of a plate under the limits they were found with, filed
// under the wells they belong to, so that a table cell, a well of the drawn
// plate or a list can ask for its own notes when it shows them. Filing
// copies no text: a plate with a finding in each of 1536 wells is filed in
// two passes over the findings.
class PlateNotes : public CellNotes
{
public:
    PlateNotes() = default;
    PlateNotes(const QList<Finding> &findings, PlateFormat format, const PipettingLimits &limits);

    const QList<Finding> &findings() const { return all; }
    const PipettingLimits &limits() const { return foundWith; }
    bool isEmpty() const override { return all.isEmpty(); }

    // the well a finding belongs to: its own, or for the mixing tube the
    // series' first; -1 when the plate has no such well
    int wellOf(int finding) const { return wellOfFinding.at(finding); }

    bool wellHasNotes(int well) const;
    // the texts of a well's findings, in the order they were found
    QStringList wellNotes(int well) const;
    // the texts of the findings of one cell of the plate table, a line each
    QString cellNote(int well, int column) const override;
    // whether a cell has notes, without wording them
    bool cellHasNote(int well, int column) const override;

    // Same findings in the same places.
    bool operator==(const PlateNotes &other) const;

private:
    QList<Finding> all;
    PipettingLimits foundWith;
    QVector<int> wellOfFinding;
    // The findings of well w are byWell[firstOfWell[w]] up to
    // byWell[firstOfWell[w + 1]].
    QVector<int> firstOfWell;
    QVector<int> byWell;
};

// handed from the checking thread to the window's
Q_DECLARE_METATYPE(PlateNotes)
