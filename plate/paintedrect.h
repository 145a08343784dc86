#pragma once

#include <QGraphicsItem>
#include <QVariant>

// Edge of a well in scene units; the plate view lays out its wells by it.
constexpr double wellSize = 40.0;

// One well of the drawn plate: a square shaded by the well's concentration,
// up to three short lines of its dilution name, and an outline that shows
// whether it is selected. The plate view sets both members and repaints.
class PaintedRect : public QGraphicsItem
{
public:
    PaintedRect();
    ~PaintedRect() override;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // the concentration as a percentage of the plate's highest, and the label
    QVariant fillLevel;
    QVariant wellLabel;
    // the keyboard's place on the plate, drawn as a dashed inner square
    bool focusMark = false;
    // a volume of this well cannot be pipetted: drawn as a warning corner
    bool findingMark = false;
};
