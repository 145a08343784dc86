#pragma once

#include "core/plan/shading.h"

#include <QString>

class QPainter;

// Edge of a well in scene units; the plate lays out its wells by it.
constexpr double wellSize = 40.0;

// How one well of the drawn plate looks: a square shaded by the well's
// concentration, its concentration in whole words, an outline that shows
// whether it is selected, and the marks of a control well, of the
// keyboard's place and of a volume that cannot be pipetted.
struct WellLook
{
    // the place of the concentration on its series' scale, 0 to 100, the
    // series' hue, and the concentration as the well shows it ("3.70 uM")
    double fillLevel = 0;
    int hue = 0;
    QString wellLabel;
    // a control of its series, drawn as a ring
    bool controlMark = false;
    bool selected = false;
    // the keyboard's place on the plate, drawn as a dashed inner square
    bool focusMark = false;
    // a volume of this well cannot be pipetted: drawn as a warning corner
    bool findingMark = false;

    // the colour of the well's centre
    ShadeColour colour() const { return shadeColour(fillLevel, hue); }

    bool operator==(const WellLook &other) const;
    bool operator!=(const WellLook &other) const { return !(*this == other); }

    // Paints the well with its top left corner at the painter's origin;
    // wells too small to read leave the label out.
    void paint(QPainter *painter, bool withLabel = true) const;
};
