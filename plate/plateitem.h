#pragma once

#include "core/plate/plateformat.h"
#include "plate/welllook.h"

#include <QGraphicsItem>
#include <QHash>
#include <QPixmap>
#include <QVector>

// The whole drawn plate as one item: the row letters, the column numbers
// and every well, laid out on a grid and painted from each well's look.
// Only the wells that change are repainted, and a point of the scene is
// turned into a well, a row or a column by arithmetic, so a plate of 1536
// wells costs no more per change than it has to.
class PlateItem : public QGraphicsItem
{
public:
    explicit PlateItem(PlateFormat format);

    // lays the plate out anew for this size, every well empty
    void setFormat(PlateFormat format);
    PlateFormat format() const { return plateFormat; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // where the wells and labels are, in scene units
    QRectF wellRect(int well) const;
    QRectF rowLabelRect(int row) const;
    QRectF columnLabelRect(int column) const;
    // the well, row letter or column number at a point, or -1
    int wellAt(const QPointF &point) const;
    int rowLabelAt(const QPointF &point) const;
    int columnLabelAt(const QPointF &point) const;
    // the wells lying wholly inside a rectangle, in plate order
    QList<int> wellsInside(const QRectF &rect) const;

    const WellLook &look(int well) const { return looks.at(well); }
    // Changes a well's look, repainting it only if it changed.
    void setLook(int well, const WellLook &look);
    // how much the letters around the wells grow with the plate, so that
    // they stay readable once it is drawn to fit
    double labelScale() const;
    // whether wells drawn at this scale of the view are big enough to read
    // their concentrations
    static bool showsLabels(double scale);

private:
    // a well's look painted at this scale, made once and then kept
    QPixmap lookPixmap(const WellLook &look, bool withLabel, double scale);
    // the room left of and above the wells for the labels
    double margin() const;

    PlateFormat plateFormat;
    QVector<WellLook> looks;
    // the looks painted so far, by shading, marks and label, at one scale
    using LookKey = QPair<quint64, QString>;
    QHash<LookKey, QPixmap> cachedLooks;
    double cachedScale = 0;
};
