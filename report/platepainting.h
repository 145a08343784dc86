#pragma once

class QPainter;
class QPointF;
class QRectF;
struct SeriesShading;

// What the drawn plate in the window and the plate printed in the report
// paint alike: the mark of a control well and the colours of a series in
// their legends.

// a ring around the well's centre
void paintControlMark(QPainter *painter, const QPointF &centre, double radius);
// the series' colours from its lowest concentration's shade to full across
// the bar, outlined in the painter's pen
void paintShadingBar(QPainter *painter, const QRectF &bar, const SeriesShading &series);
