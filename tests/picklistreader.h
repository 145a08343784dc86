#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

struct LabwareType;

// What a well must end with after a picklist: its volume in ul, the share
// of its series' stock in it (0 for a blank or a control) and its vehicle
// share.
struct DropletTarget
{
    QString series;
    double shareOfStock = 0;
    double volumeUl = 0;
    double vehicleShare = 0;
};

// A series' stock: its vehicle's name and share, or none.
struct DropletStock
{
    QString vehicle;
    double vehicleShare = 0;
};

// Reads a picklist's files back from their bytes, as the lab reads them,
// and runs them: the liquids the sources file lists made in its order (a
// stock and a diluent as they are, a dilution of what its recipe names,
// made before it), each source well loaded from its liquid, none taking
// more than was made (a dilution's tube keeping its dead volume), the bulk fill, then every droplet. Returns what goes
// wrong, or nothing; a file it cannot read is one line saying why.
namespace PicklistReader {

QStringList fire(const QByteArray &picklist, const QByteArray &sources, const QByteArray &fill,
                 const LabwareType &sourceType, double tubeDeadUl, const QHash<QString, DropletStock> &stocks,
                 const QHash<QString, DropletTarget> &targets);

} // namespace PicklistReader
