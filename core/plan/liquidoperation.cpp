/*
 * Hashes a place from rack and well, seeded differently so that equal texts do not cancel out.
 */
#include "core/plan/liquidoperation.h"

#include <QHash>

uint qHash(const Place &place, uint seed)
{
    return ::qHash(place.rack, seed) ^ ::qHash(place.well, seed + 0x9e3779b9);
}
