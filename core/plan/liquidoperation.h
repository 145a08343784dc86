#pragma once

#include <QString>
#include <QVector>

// A place on the bench that holds liquid: a rack and a place in it, named
// like a plate's wells ("A1", "A_10"). The plate is the rack "Plate"; the
// other racks hold what the plate is made from (see benchplaces.h).
struct Place
{
    QString rack;
    QString well;

    bool operator==(const Place &other) const { return rack == other.rack && well == other.well; }
    bool operator!=(const Place &other) const { return !(*this == other); }
};
uint qHash(const Place &place, uint seed = 0);

// One step of a liquid handler, with its volume in ul: liquid drawn from
// one place and dispensed into another, or a place mixed by drawing up and
// dispensing the volume back in it (its source and destination are the same).
struct LiquidOperation
{
    enum class Kind { Transfer, Mix };
    Kind kind = Kind::Transfer;
    Place source;
    Place destination;
    double volume = 0;
};
Q_DECLARE_TYPEINFO(LiquidOperation, Q_MOVABLE_TYPE);

using LiquidOperations = QVector<LiquidOperation>;
