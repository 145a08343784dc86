#pragma once

#include "core/plan/benchlabware.h"
#include "core/plan/pipettingchecks.h"
#include "core/plan/seriesplan.h"
#include "core/plate/plateformat.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A picklist for a droplet dispenser: each well of the plate filled
// straight from a source plate, in whole droplets. The source plate holds,
// for each series, its stock and the dilutions of it by 10, 100, ... that
// the wells need, and its buffer, each in a source well of its own taken
// in plate order as the picklist first needs it. Each well takes the
// least diluted source whose transfer is at least one droplet and puts the
// well within 1% of its target once the stock and the buffer that makes
// up the well's volume are rounded to droplets; where no dilution does,
// the least diluted one of at least a droplet is taken and the well is a
// finding.

// Where the picklist takes liquid from and puts it, and how it dispenses.
struct PicklistSettings
{
    QString sourcePlateName = QStringLiteral("Source1");
    QString sourcePlateType = QStringLiteral("384-well source plate");
    QString destinationPlateName = QStringLiteral("Destination1");
    QString destinationPlateType = QStringLiteral("Assay plate");
    double dropletNl = 2.5;
    // what stays in every source well, in ul
    double deadVolumeUl = 15;
    PlateFormat sourceFormat = PlateFormat(16, 24);
};

// The picklist's settings on a bench: the destination is the bench's plate,
// under the label and labware type the user named for it; a bench that
// names neither keeps the picklist's own.
PicklistSettings picklistSettings(const BenchLabware &bench);

// One row of the picklist: a volume in nl, a whole number of droplets.
struct PicklistTransfer
{
    QString sourceWell;
    QString destinationWell;
    double volumeNl = 0;
};

// What a well reaches once its volumes are rounded to droplets, in the
// series' unit.
struct AchievedWell
{
    QString well;
    double target = 0;
    double achieved = 0;
    QString unit;
};

// What one source well is loaded with: the liquid, its concentration
// (0 for a buffer) and what the picklist draws from it with its dead
// volume on top, in ul.
struct SourceWell
{
    QString well;
    QString contents;
    double concentration = 0;
    QString unit;
    double volumeUl = 0;
};

struct Picklist
{
    QList<PicklistTransfer> transfers;
    QList<AchievedWell> achieved;
    QList<SourceWell> sources;
    // wells more than 1% off their target, or that no source can serve
    QList<Finding> findings;
    // why no picklist can be made at all, or empty
    QString refusal;
};

// The picklist of the plans' wells, series after series, each series' wells in plate order.
Picklist planPicklist(const QList<SeriesPlan> &plans, const PicklistSettings &settings);

// The three files: the picklist, the achieved concentrations and the
// source plate's loading.
QByteArray picklistCsv(const Picklist &picklist, const PicklistSettings &settings);
QByteArray achievedCsv(const Picklist &picklist);
QByteArray sourcesCsv(const Picklist &picklist);

// The names of the files beside a picklist: "run.csv" has "run-achieved.csv" and "run-sources.csv".
QString besidePicklist(const QString &picklistFile, const QString &suffix);
