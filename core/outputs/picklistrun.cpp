/*
 * Works a picklist through on paper and compares the outcome with what the series plans ask. The
 * plans first become a table of expected wells keyed by exported well name; the making of the
 * liquids is then balanced in ul, the source wells are loaded, and bulk fills and droplets are
 * added to the same table in nl. Volume, concentration and vehicle share are judged only after the
 * last transfer, since a well may be fed by several. A fault does not end the run, so one call
 * gathers the faults of all stages in a single list.
 */
#include "core/outputs/picklistrun.h"

#include "core/plate/readablenumbers.h"
#include "core/plate/converter.h"
#include "core/plate/wellnames.h"
#include "core/plate/tolerances.h"

#include <QCoreApplication>
#include <QHash>

#include <cmath>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("PicklistRun", text);
}

// A well's figure as the files print it, on its target.
bool within(double value, double target)
{
    return Tolerance::onTarget(value, target, Tolerance::readBackVolume);
}

// What a well of the plan asks for, in nl and the series' unit, and what it
// is given.
struct DestinationWell
{
    int series = 0;
    double volumeNl = 0;
    double concentration = 0;
    double vehicleShare = 0;
    // Held volume, amount and vehicle volume are running sums; concentration and vehicle share
    // come from dividing by the held volume at the end.
    double heldNl = 0;
    double amount = 0; // of its own series' sample, in nl times the series' unit
    double vehicleNl = 0;
    // Kept apart because a foreign sample adds to the held volume but not to the amount.
    bool foreignSample = false;
};

QString sourceName(const SourceWell &source)
{
    return source.plate + QLatin1Char(' ') + source.well;
}

} // namespace

QList<PicklistFault> firePicklist(const Picklist &picklist, const QList<SeriesPlan> &plans,
                                  const PicklistSettings &settings)
{
    QList<PicklistFault> faults;
    const LabwareType &type = settings.sourceType;
    QHash<QString, DestinationWell> wells;
    // A QHash has no order of its own; this list lets the last pass report wells in the plans'
    // order.
    QStringList order;
    for (int s = 0; s < plans.size(); ++s) {
        for (const SeriesRow &row : plans.at(s).series.rows) {
            DestinationWell well;
            well.series = s;
            well.volumeNl = Converter::toMicrolitres(row.wellVolume, row.volumeUnit) * 1000;
            well.concentration = row.concentration.toDouble();
            // The row gives a percentage and the sums give a fraction: 0.5 becomes 0.005. A row
            // that names no vehicle expects none.
            well.vehicleShare = row.vehicle.isEmpty() ? 0 : row.vehicleInWells / 100;
            const QString name = exportWellName(row.well);
            wells.insert(name, well);
            order.append(name);
        }
    }

    // Each liquid made as the sources file says, from what was made before
    // it, then taken by the dilutions made of it and the source wells
    // loaded with it; a dilution's tube keeps its dead volume.
    QHash<QString, const SourceLiquid *> made;
    QHash<QString, double> takenUl;
    for (const SourceLiquid &liquid : picklist.liquids) {
        if (!liquid.parent.isEmpty()) {
            const SourceLiquid *parent = made.value(liquid.parent);
            if (!parent || !made.contains(liquid.diluent))
                faults.append({liquid.liquid, tr("%1 is made of %2 and %3 before they are made")
                                                      .arg(liquid.liquid, liquid.parent, liquid.diluent)});
            takenUl[liquid.parent] += liquid.parentUl;
            takenUl[liquid.diluent] += liquid.diluentUl;
            // The diluent is taken to add no strength: 20 ul of a parent at 10 in 100 ul gives 2.
            // An unknown parent counts as 0, so a liquid with a strength of its own then gets a
            // second fault here.
            const double strength = parent ? parent->concentration * liquid.parentUl / liquid.volumeUl : 0;
            if (!within(strength, liquid.concentration))
                faults.append({liquid.liquid, tr("%1 is made at %2 instead of %3")
                                                      .arg(liquid.liquid, procedureNumber(strength),
                                                           procedureNumber(liquid.concentration))});
        }
        // Entered after its own check, so a liquid made of itself or of a later one is reported.
        made.insert(liquid.liquid, &liquid);
    }
    QStringList takenInOrder;
    for (const SourceWell &source : picklist.sources) {
        // Liquids that are loaded but not in the list of made ones go first, once each; without
        // this the balance below would pass over them.
        if (!made.contains(source.liquid) && !takenInOrder.contains(source.liquid))
            takenInOrder.append(source.liquid);
        takenUl[source.liquid] += source.loadUl;
    }
    for (const SourceLiquid &liquid : picklist.liquids)
        takenInOrder.append(liquid.liquid);
    for (const QString &name : qAsConst(takenInOrder)) {
        const SourceLiquid *liquid = made.value(name);
        const double madeUl = liquid ? liquid->volumeUl : 0;
        // A dilution holds back its dead volume: 100 ul made with 5 ul dead gives 95 ul. A liquid
        // without a parent gives all it has, and one that was not made gives 0, so loading it is a
        // fault.
        const double givesUl = madeUl - (liquid && !liquid->parent.isEmpty() ? settings.tubeDeadUl : 0);
        if (takenUl.value(name) > givesUl + madeUl * Tolerance::readBackVolume)
            faults.append({name, tr("%1 is taken for %2 ul, more than the %3 ul made give")
                                         .arg(name, procedureNumber(takenUl.value(name)), procedureNumber(madeUl))});
    }

    // Runs parallel to the sources, which transfers name by index, so an entry is added even for a
    // source whose load is at fault.
    QVector<double> remainingNl;
    for (const SourceWell &source : picklist.sources) {
        if (source.loadUl < type.minimumVolume * (1 - Tolerance::readBackVolume) || source.loadUl > type.maximumVolume * (1 + Tolerance::readBackVolume))
            faults.append({sourceName(source), tr("%1 is loaded with %2 ul, outside the %3 to %4 ul of %5")
                                                       .arg(sourceName(source), procedureNumber(source.loadUl),
                                                            procedureNumber(type.minimumVolume),
                                                            procedureNumber(type.maximumVolume), type.name)});
        remainingNl.append(source.loadUl * 1000);
    }
    for (const BulkFill &fill : picklist.fills) {
        // Looked up with find(), because operator[] would create the missing well and hide the
        // fault. A fill adds volume alone, and so dilutes both sample and vehicle.
        auto well = wells.find(fill.well);
        if (well == wells.end())
            faults.append({fill.well, tr("well %1 is in no plan and is filled").arg(fill.well)});
        else
            well->heldNl += fill.volumeUl * 1000;
    }
    for (const PicklistTransfer &transfer : picklist.transfers) {
        const SourceWell &source = picklist.sources.at(transfer.source);
        // Droplets are whole units of the source type: 12 droplets of 2.5 nl are 30 nl.
        const double volumeNl = transfer.droplets * type.dropletVolume;
        // Taken before the destination is looked up, since the droplets leave the source either
        // way. Once a source is below its minimum, further transfers from it are reported too.
        remainingNl[transfer.source] -= volumeNl;
        if (remainingNl.at(transfer.source) < type.minimumVolume * 1000 * (1 - Tolerance::readBackVolume))
            faults.append({sourceName(source), tr("%1 is drawn below its minimum of %2 ul")
                                                       .arg(sourceName(source), procedureNumber(type.minimumVolume))});
        auto well = wells.find(transfer.destinationWell);
        if (well == wells.end()) {
            faults.append({transfer.destinationWell,
                           tr("well %1 is in no plan and receives droplets").arg(transfer.destinationWell)});
            continue;
        }
        well->heldNl += volumeNl;
        well->vehicleNl += volumeNl * source.vehicleShare;
        // A negative series marks a source that belongs to none; it adds volume and vehicle but
        // neither sample nor a foreign mark.
        if (source.series == well->series)
            well->amount += volumeNl * source.concentration;
        else if (source.series >= 0)
            well->foreignSample = true;
    }

    for (const QString &name : qAsConst(order)) {
        const DestinationWell &well = wells.value(name);
        // Volume is judged first, and a wrong one ends the checks of this well, because both
        // ratios below divide by it and would mostly repeat the same fault.
        if (!within(well.heldNl, well.volumeNl)) {
            faults.append({name, tr("well %1 ends with %2 ul instead of %3 ul")
                                         .arg(name, procedureNumber(well.heldNl / 1000),
                                              procedureNumber(well.volumeNl / 1000))});
            continue;
        }
        if (well.foreignSample)
            faults.append({name, tr("well %1 is given the sample of another series").arg(name)});
        // For example, 30 nl of a source at 1000 in 30000 nl held gives 1. The test for 0 spares
        // an empty well the division.
        const double concentration = well.heldNl > 0 ? well.amount / well.heldNl : 0;
        if (!within(concentration, well.concentration))
            faults.append({name, tr("well %1 ends at %2 instead of %3")
                                         .arg(name, procedureNumber(concentration),
                                              procedureNumber(well.concentration))});
        const double vehicle = well.heldNl > 0 ? well.vehicleNl / well.heldNl : 0;
        if (!within(vehicle, well.vehicleShare))
            faults.append({name, tr("well %1 ends at %2% vehicle instead of %3%")
                                         .arg(name, procedureNumber(100 * vehicle),
                                              procedureNumber(100 * well.vehicleShare))});
    }
    return faults;
}
