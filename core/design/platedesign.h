#pragma once

#include "core/design/compound.h"
#include "core/file/experimentfile.h"
#include "core/plate/plateformat.h"

#include <QList>
#include <QString>

// Whole plates laid out from a compound list: each compound's series in
// wells of its own, vehicle controls and a reference compound on every
// plate, the outer rings left empty, as many plates as the compounds need.

// How the wells of a series are chosen: in a compact block, as a user
// drags them, or each well at random.
enum class Placement { Blocks, Random };

struct DesignOptions
{
    PlateFormat format;
    double wellVolume = 100; // ul
    double vehicleInWells = 1; // percent, for compounds with a vehicle
    int replicates = 1;
    int controls = 0; // vehicle controls on every plate
    QString reference; // a compound of the list on every plate, or empty
    int avoidEdge = 0; // rings of wells left empty, from the plate's edge
    Placement placement = Placement::Blocks;
    quint32 seed = 0;

    // a well volume that a plate of this size holds with room to spare (ul):
    // 100 for 96 wells, 40 for 384, 8 for 1536
    static double defaultWellVolume(const PlateFormat &format);
    // "blocks" or "random", as the command line and a design's file spell it
    static QString placementName(Placement placement);
};

// One well of a designed plate: which compound's series it holds (its index
// in the list) and which point of it, 0 the lowest concentration; or a
// vehicle control of the plate's first compound.
struct DesignedWell
{
    int well = 0; // plate order
    int compound = 0;
    int point = 0;
    bool control = false;
};

struct DesignedPlate
{
    QList<int> compounds; // the list's indexes, the reference first when there is one
    QList<DesignedWell> wells;
};

// Lays the compounds out on plates, in the list's order, the next plate
// taking a compound that does not fit. The same compounds, options and
// seed give the same plates. False and why when the options are out of
// range, the reference is not in the list, or a compound does not fit even
// an empty plate.
bool designPlates(const QList<Compound> &compounds, const DesignOptions &options, QList<DesignedPlate> *plates,
                  QString *error);

// A designed plate as an opened file holds it: every well it fills written
// as the form writes a series with its vehicle and controls.
ExperimentContent designedContent(const DesignedPlate &plate, const QList<Compound> &compounds,
                                  const DesignOptions &options);
