#pragma once

#include <QString>

class QPainter;

// Edge of a well in scene units; the plate lays out its wells by it.
constexpr double wellSize = 40.0;

// How one well of the drawn plate looks: a square shaded by the well's
// concentration, up to three short lines of its dilution name, an outline
// that shows whether it is selected, and the marks of the keyboard's place
// and of a volume that cannot be pipetted.
struct WellLook
{
    // the concentration as a percentage of its series' highest, and the label
    double fillLevel = 0;
    QString wellLabel;
    bool selected = false;
    // the keyboard's place on the plate, drawn as a dashed inner square
    bool focusMark = false;
    // a volume of this well cannot be pipetted: drawn as a warning corner
    bool findingMark = false;

    // Paints the well with its top left corner at the painter's origin;
    // wells too small to read leave the label out.
    void paint(QPainter *painter, bool withLabel = true) const;
};
