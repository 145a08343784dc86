#pragma once

#include "core/outputs/picklist.h"

#include <QList>
#include <QString>

// What goes wrong when a picklist is run: in a destination well ("B3") or
// a source well ("Source1 A2").
struct PicklistFault
{
    QString well;
    QString text;
};

// Runs a picklist as the lab would: each source well loaded as the sources
// say, within its type's working range; the bulk fill; then each droplet,
// never drawing a source well below its minimum nor firing into a well of
// no plan. At the end every well of the plans must hold its volume, its
// concentration and its vehicle share within 1% of what its row asks, and
// no sample of another series.
QList<PicklistFault> firePicklist(const Picklist &picklist, const QList<SeriesPlan> &plans,
                                  const PicklistSettings &settings);
