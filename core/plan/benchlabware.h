#pragma once

#include "core/plan/benchplaces.h"

#include <QList>
#include <QPair>
#include <QString>

class LabwareCatalogue;

// What one pipette (or a worklist's tip) draws in one go, in ul.
struct PipetteRange
{
    QString name;
    double minimum = 0;
    double maximum = 0;
};

// What a robot calls the bench: the label and labware type of every rack
// (the stocks, the tubes for mixing and pre-dilutions, the diluents, the
// vehicle, the buffer, the plate) and the waste's label, when a worklist
// changes its tip, and the liquid class it names. A robot protocol also
// loads its pipettes and their tip racks by name, one on the right mount
// and one on the left; a worklist's tips take at most the tip volume. The
// types are names of the labware catalogue; a rack with no type has the
// places of a 96-well plate. The defaults print the worklists made before
// any of this could be named.
// Worklists, robot protocols and picklists read it; the plate's file keeps
// what differs from the defaults beside its limits.
struct BenchLabware
{
    enum class TipPolicy { NewTipPerTransfer, OneTipPerSourceLiquid };

    QString stockLabel = QStringLiteral("Stock");
    QString stockType;
    QString tubeLabel = QStringLiteral("Mix");
    QString tubeType;
    QString plateLabel = QStringLiteral("Plate");
    QString plateType;
    QString bufferLabel = QStringLiteral("Buffer");
    QString bufferType;
    QString diluentLabel = QStringLiteral("Diluent");
    QString diluentType;
    QString vehicleLabel = QStringLiteral("Vehicle");
    QString vehicleType;
    QString wasteLabel = QStringLiteral("Waste");
    TipPolicy tipPolicy = TipPolicy::NewTipPerTransfer;
    QString liquidClass;
    QString pipette; // on the right mount
    QString tipRackType;
    QString leftPipette;
    QString leftTipRackType;
    QString tipVolume; // ul a worklist's tip takes, empty for the tip rack's or 1000
    // a droplet dispenser's plates, empty for the picklist's own
    QString sourceType;
    QString destinationType;

    // the longest label a worklist takes
    static constexpr int longestLabel = 32;

    // The label a robot knows a rack of the bench by: "Stock2" is the second
    // rack of stocks, "Mix" a rack of tubes; the pre-dilutions and the waste
    // keep their own labels.
    QString labelOf(const QString &rack) const;
    // The labware type of a rack of the bench, empty where none is named.
    QString typeOf(const QString &rack) const;
    // The places of a rack, by the catalogue's type of its kind of rack: 8 x
    // 12 where no type is named or the catalogue does not know it.
    RackShape shapeOf(BenchPlaces::Role role) const;
    QString typeOfRole(BenchPlaces::Role role) const;
    // What one place of a rack holds by its type, or 0 where no type says.
    double placeCapacity(BenchPlaces::Role role) const;
    // The pipettes a protocol loads, right mount first, with the most one
    // draw takes: the smaller of the pipette's and its tip's maximum.
    QList<PipetteRange> protocolPipettes() const;
    // The one pipetting range of a worklist: from the bench's minimum
    // volume to the tip volume.
    PipetteRange worklistTip(double minimumVolume) const;

    // Gives the plate a labware type of the catalogue that has these rows
    // and columns, the first such, where its type has others (or none
    // where no type of the catalogue has them); a plate with no type keeps
    // none. True when the type changed.
    bool fitPlateTypeTo(int rows, int columns);

    // Why a robot could not tell the racks apart or read a name, or empty:
    // labels must be given, differ from each other ignoring case (and from
    // the numbered racks after the first), hold at most 32 characters, and
    // no name may hold a character that ends a field of a worklist or a line.
    QString problem() const;
    // Why a named type, pipette or tip rack is not one the catalogue knows
    // for its place on the bench, naming the nearest known names; or empty.
    QString typeProblem(const LabwareCatalogue &catalogue) const;

    // Every name of the bench but the tip policy, each with its key
    // ("stockLabel"), under which the settings keep it and, with a capital
    // letter, the plate's file.
    using Name = QPair<QString, QString BenchLabware::*>;
    static const QList<Name> &names();

    // The tip policy as files and the command line spell it.
    static QString policyName(TipPolicy policy);
    static bool policyOfName(const QString &name, TipPolicy *policy);

    bool operator==(const BenchLabware &other) const;
    bool operator!=(const BenchLabware &other) const { return !(*this == other); }
};
