/*
 * Draws with the caller's painter: the ring puts the painter's state back, while the bar is
 * outlined in the current pen and leaves its gradient set as the brush.
 */
#include "report/platepainting.h"

#include "core/plan/shading.h"

#include <QLinearGradient>
#include <QPainter>

void paintControlMark(QPainter *painter, const QPointF &centre, double radius)
{
    painter->save();
    painter->setPen(QPen(QColor(110, 40, 160), 2.5));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(centre, radius, radius);
    painter->restore();
}

void paintShadingBar(QPainter *painter, const QRectF &bar, const SeriesShading &series)
{
    // The wells' levels run evenly on the series' scale, and so does the bar.
    QLinearGradient colours(bar.topLeft(), bar.topRight());
    // With a lowestLevel of 20, the left edge gets level 20's shade and the right edge level
    // 100's.
    for (const auto &end : {qMakePair(0, series.lowestLevel), qMakePair(1, 100.0)}) {
        const ShadeColour colour = shadeColour(end.second, series.hue);
        colours.setColorAt(end.first, QColor(colour.red, colour.green, colour.blue));
    }
    painter->setBrush(colours);
    painter->drawRect(bar);
}
