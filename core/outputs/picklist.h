#pragma once

#include "core/plan/benchlabware.h"
#include "core/plan/benchnaming.h"
#include "core/plan/labwarecatalogue.h"
#include "core/plan/pipettingchecks.h"
#include "core/plan/pipettinglimits.h"
#include "core/plan/seriesplan.h"
#include "core/plate/plateformat.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// A picklist for a droplet dispenser, the way screening labs run one. A
// bulk dispenser first fills each well with its buffer; the dispenser then
// fires whole droplets into it from source plates: the series' sample, as
// its stock or a dilution of it by 10, 100, ... made in the vehicle, and
// the vehicle itself, so that every well, controls and blanks included,
// ends at the vehicle share of its series. Each source liquid takes as
// many source wells as it needs, each loaded within the source type's
// working range and drawn only down to its minimum. Each well takes whole
// droplets of the least diluted sample of at least a droplet, and what
// they leave over from the next dilutions, then the vehicle's; a well
// whose concentration or vehicle share ends more than 1% off is a finding
// that names what it reaches and what it should.

// Where the picklist takes liquid from and puts it.
struct PicklistSettings
{
    // "Source1", "Source2", ...
    QString sourcePlatePrefix = QStringLiteral("Source");
    LabwareType sourceType;
    QString destinationPlateName = QStringLiteral("Destination1");
    LabwareType destinationType;
    // the source plates one run of the dispenser is loaded with
    int mostSourcePlates = 10;
    // the least of a dilution made in a tube before the source wells are
    // loaded: a source well's minimum, and ten times the bench's least
    // volume, so that the tenth of its parent it takes can be measured
    double leastMadeUl = 0;
    // what stays in the tube a dilution is made in: the bench's dead volume
    double tubeDeadUl = 0;
    // why no picklist can be made on this bench, or empty
    QString problem;
};

// The source plates of a bench that names none.
QString defaultSourceType();

// The picklist's settings on a bench and a plate: the bench's source and
// destination types, or the picklist's own (the first destination type of
// the plate's shape); the destination is named as the bench's plate.
// A destination type that is missing is asked for as the interface names it.
PicklistSettings picklistSettings(const PipettingLimits &limits, const PlateFormat &plate,
                                  const BenchNaming &naming = BenchNaming());

// A liquid made or measured out before the source wells are loaded: a
// stock, a dilution of it by 10, 100, ... made of a tenth of its parent and
// the rest diluent, or a diluent (the vehicle, or the buffer without one).
// Its volume is all that its source wells and the dilutions made of it
// take, and for a dilution the tube's dead volume; a dilution is made of at least the settings' least, so that its
// parent's tenth can be measured.
struct SourceLiquid
{
    QString liquid;
    QString parent;
    double parentUl = 0;
    QString diluent;
    double diluentUl = 0;
    double concentration = 0;
    QString unit;
    double vehicleShare = 0;
    double volumeUl = 0;
};

// A source well and what to load into it: the liquid, its concentration (0
// for the vehicle), its share of vehicle, and the volume to load, the source
// type's minimum included.
struct SourceWell
{
    QString plate;
    QString well;
    QString liquid;
    double concentration = 0;
    QString unit;
    double vehicleShare = 0;
    // droplets the picklist fires from it
    qint64 droplets = 0;
    double loadUl = 0;
    // the index of the series whose sample it holds, -1 for the vehicle
    int series = -1;
    // the sample diluted 1:10^dilution
    int dilution = 0;
};

// One row of the picklist: so many droplets from a source well (an index
// into the sources) into a destination well; a sample's row names it.
struct PicklistTransfer
{
    int source = 0;
    QString destinationWell;
    qint64 droplets = 0;
    QString sampleName;
};

// What the bulk dispenser puts into a well before the droplets, in ul.
struct BulkFill
{
    QString well;
    QString buffer;
    double volumeUl = 0;
};

// What a well reaches once its volumes are rounded to droplets: its
// concentration in the series' unit and its vehicle share in percent.
struct AchievedWell
{
    QString well;
    double target = 0;
    double achieved = 0;
    QString unit;
    QString vehicle;
    double targetVehicle = 0;
    double achievedVehicle = 0;
};

struct Picklist
{
    QList<PicklistTransfer> transfers;
    QList<SourceWell> sources;
    // what the source wells are loaded from, each after what it is made of
    QList<SourceLiquid> liquids;
    QList<BulkFill> fills;
    QList<AchievedWell> achieved;
    // wells more than 1% off a target, or that the droplets cannot serve
    QList<Finding> findings;
    // why no picklist can be made at all, or empty
    QString refusal;
};

// The picklist of the plans' wells, series after series, each series' wells
// in plate order; fired by firePicklist before it is handed back, whose
// faults are among its findings.
Picklist planPicklist(const QList<SeriesPlan> &plans, const PicklistSettings &settings);

// The files of a picklist, each with the suffix its name takes beside the
// picklist's: "achieved", "sources", "fill", and "" for the picklist itself.
// The sources file lists the liquids to make first, with no source plate or
// well, then each source well and the liquid it is loaded with.
QList<QPair<QString, QByteArray>> picklistFiles(const Picklist &picklist, const PicklistSettings &settings);

// The name of a file beside a picklist: "run.csv" has "run-sources.csv";
// an empty suffix is the picklist's own name.
QString besidePicklist(const QString &picklistFile, const QString &suffix);
