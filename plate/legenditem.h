#pragma once

#include "core/plan/shading.h"

#include <QGraphicsItem>
#include <QList>

// The legend under the drawn plate: each series' colours from its lowest
// to its highest concentration, with both and their unit, and the mark of a
// control well when the plate holds controls. It has a room of its own, a
// few rows high whether it shows anything or not, and wraps its entries
// into the room's columns. The plate view hands it the
// scales that the shading worked out for the series, so a change of the
// plate costs the legend nothing per well.
class LegendItem : public QGraphicsItem
{
public:
    LegendItem();

    // lays the legend out under a plate this wide, its letters grown as the
    // plate's are
    void setWidth(double width, double letterScale);
    // Shows these series and, with controls, the control mark, repainting
    // only what changed. The legend's room stays as it is: the plate above
    // keeps its size whatever the legend holds.
    void setEntries(const QList<SeriesShading> &series, bool controls);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // what the legend says, as a reader finds it: a series' name and range,
    // and whether it explains the control mark
    int seriesCount() const { return shown.size(); }
    QString seriesText(int series) const;
    bool showsControlMark() const { return withControls; }

private:
    // the entries laid out in columns of equal width and at most a few rows;
    // what does not fit is counted in the last place
    int columnCount() const;
    void measureColumns();
    int rowCount() const;
    int placeCount() const;
    QRectF placeRect(int place) const;
    void paintSeries(QPainter *painter, const QRectF &place, int series) const;
    void paintText(QPainter *painter, const QRectF &place, const QString &text) const;

    QList<SeriesShading> shown;
    bool withControls = false;
    double plateWidth = 0;
    double scale = 1;
    int columns = 1;
};
