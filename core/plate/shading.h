#pragma once

#include "core/plan/series.h"

#include <QList>

// How a well is shaded by its concentration, shared by the drawn plate and
// the printed report: the red component of the well's centre colour for its
// fill level (the concentration as a percentage of the highest), kept
// within 0..255. Green and blue stay at 255, so a full well is cyan.
int shadingRed(double level);

// Each row's fill level: its concentration as a percentage of the highest
// of its own series, so that series of other strengths or units never
// shade each other. Rows of no series are at 0.
QList<double> fillLevels(const QList<SeriesRow> &rows);
// the same, for rows whose series were found already
QList<double> fillLevels(const QList<SeriesRow> &rows, const QList<Series> &found);
