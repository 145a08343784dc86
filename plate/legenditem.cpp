/*
 * Lays out and paints the plate's legend as a grid of equal places, filled row by row. Width,
 * letter scale and entries decide the column count, which is measured when they change and kept
 * for painting. The control mark, if shown, takes the first place and the series follow in order.
 */
#include "plate/legenditem.h"

#include "report/platepainting.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

// in scene units at a letter scale of 1
constexpr double rowHeight = 28;
constexpr double barWidth = 50;
constexpr double letterPixels = 13;
// More series than fit in these rows are counted, not listed: a plate of
// many small series keeps its wells large.
constexpr int mostRows = 3;

// LegendItem is no QObject, so its texts are translated here under its name as context.
QString tr(const char *text)
{
    return QCoreApplication::translate("LegendItem", text);
}

} // namespace

LegendItem::LegendItem() = default;

void LegendItem::setWidth(double width, double letterScale)
{
    // The scene must hear of this before plateWidth and scale change, because boundingRect is
    // computed from both.
    prepareGeometryChange();
    plateWidth = width;
    scale = letterScale;
    measureColumns();
    update();
}

void LegendItem::setEntries(const QList<SeriesShading> &series, bool controls)
{
    if (series == shown && controls == withControls)
        return;
    shown = series;
    withControls = controls;
    measureColumns();
    update();
}

QString LegendItem::seriesText(int series) const
{
    return shown.at(series).legendText();
}

int LegendItem::columnCount() const
{
    return columns;
}

void LegendItem::measureColumns()
{
    // as many columns as the longest text leaves room for
    QFont font;
    font.setPixelSize(int(letterPixels * scale));
    const QFontMetricsF metrics(font);
    double widest = metrics.horizontalAdvance(tr("control well"));
    for (int series = 0; series < shown.size(); ++series)
        widest = qMax(widest, metrics.horizontalAdvance(seriesText(series)));
    // The 30 covers the 20 that placeRect trims from a column and the gap of 8 before the text. At
    // scale 1, a width of 650 and a widest text of 150 give 650 / 230, so 2 columns.
    columns = qMax(1, int(plateWidth / (widest + (barWidth + 30) * scale)));
}

int LegendItem::placeCount() const
{
    return shown.size() + (withControls ? 1 : 0);
}

int LegendItem::rowCount() const
{
    const int columns = columnCount();
    // Rounds up: 5 places in 2 columns take 3 rows, and none take 0.
    return qMin(mostRows, (placeCount() + columns - 1) / columns);
}

QRectF LegendItem::boundingRect() const
{
    // The extra half row matches the offset at which placeRect starts the first row. The entries
    // play no part, so setEntries needs only a repaint.
    return QRectF(0, 0, plateWidth, rowHeight * scale * (mostRows + 0.5));
}

QRectF LegendItem::placeRect(int place) const
{
    const double width = plateWidth / columnCount();
    return QRectF(width * (place % columnCount()) + 10 * scale, rowHeight * scale * (place / columnCount() + 0.5),
                  width - 20 * scale, rowHeight * scale);
}

void LegendItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    QFont font;
    font.setPixelSize(int(letterPixels * scale));
    painter->setFont(font);
    const int places = rowCount() * columnCount();
    int place = 0;
    if (withControls) {
        // The mark is centred on the width of a shading bar, so it lines up with the series below.
        const QRectF first = placeRect(place++);
        const double radius = first.height() / 2 - 4 * scale;
        paintControlMark(painter, QPointF(first.left() + barWidth * scale / 2, first.center().y()),
                                   radius);
        paintText(painter, first, tr("control well"));
    }
    // With 2 columns, a control mark and 8 series there are 6 places: four series follow the mark,
    // and the last place reads "and 4 more series". A final series that just fits is drawn itself.
    for (int series = 0; series < shown.size() && place < places; ++series, ++place) {
        // The last place counts what does not fit.
        if (place == places - 1 && series < shown.size() - 1) {
            paintText(painter, placeRect(place), tr("and %1 more series").arg(shown.size() - series));
            break;
        }
        paintSeries(painter, placeRect(place), series);
    }
}

void LegendItem::paintSeries(QPainter *painter, const QRectF &place, int entry) const
{
    const SeriesShading &series = shown.at(entry);
    const QRectF bar(place.left(), place.top() + 4 * scale, barWidth * scale, place.height() - 8 * scale);
    painter->setPen(QPen(QColor(0, 162, 230), 1.5 * scale));
    paintShadingBar(painter, bar, series);
    paintText(painter, place, seriesText(entry));
}

void LegendItem::paintText(QPainter *painter, const QRectF &place, const QString &text) const
{
    // Text starts past the bar even where none is drawn, keeping every entry aligned.
    const QRectF room = place.adjusted((barWidth + 8) * scale, 0, 0, 0);
    painter->setPen(Qt::black);
    painter->drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetricsF(painter->font()).elidedText(text, Qt::ElideRight, room.width()));
}
