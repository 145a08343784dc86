#include "report/platepainting.h"

#include "core/plate/shading.h"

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
    colours.setColorAt(0, QColor(shadingRed(series.lowestLevel), 255, 255));
    colours.setColorAt(1, QColor(shadingRed(100), 255, 255));
    painter->setBrush(colours);
    painter->drawRect(bar);
}
