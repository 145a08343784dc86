#include "plate/plateitem.h"

#include "core/plan/shading.h"
#include "core/plate/wellnames.h"

#include <QFontInfo>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionGraphicsItem>

#include <cmath>

namespace {

// a well and a gap of 10
constexpr double pitch = wellSize + 10;
// how far a well's outline reaches beyond its square
constexpr double lookMargin = 2;

} // namespace

PlateItem::PlateItem(PlateFormat format)
{
    setFlag(ItemUsesExtendedStyleOption);
    setFormat(format);
}

void PlateItem::setFormat(PlateFormat format)
{
    prepareGeometryChange();
    plateFormat = format;
    looks = QVector<WellLook>(format.wellCount());
    update();
}

double PlateItem::labelScale() const
{
    return qMax(1.0, std::sqrt(plateFormat.columns() / 12.0));
}

double PlateItem::margin() const
{
    return 50 * labelScale();
}

QRectF PlateItem::boundingRect() const
{
    return QRectF(0, 0, pitch * plateFormat.columns() + margin(), pitch * plateFormat.rows() + margin());
}

QRectF PlateItem::wellRect(int well) const
{
    const int row = well / plateFormat.columns();
    const int column = well % plateFormat.columns();
    return QRectF(margin() + pitch * column, margin() + pitch * row, wellSize, wellSize);
}

QRectF PlateItem::rowLabelRect(int row) const
{
    return QRectF(0, margin() + pitch * row, margin() - 5, wellSize);
}

QRectF PlateItem::columnLabelRect(int column) const
{
    return QRectF(margin() + pitch * column - 5, 0, wellSize + 10, margin() - 5);
}

int PlateItem::wellAt(const QPointF &point) const
{
    const double x = point.x() - margin();
    const double y = point.y() - margin();
    if (x < 0 || y < 0)
        return -1;
    const int column = int(x / pitch);
    const int row = int(y / pitch);
    if (column >= plateFormat.columns() || row >= plateFormat.rows())
        return -1;
    // the gap between wells belongs to none
    if (x - column * pitch > wellSize || y - row * pitch > wellSize)
        return -1;
    return row * plateFormat.columns() + column;
}

int PlateItem::rowLabelAt(const QPointF &point) const
{
    for (int row = 0; row < plateFormat.rows(); ++row) {
        if (rowLabelRect(row).contains(point))
            return row;
    }
    return -1;
}

int PlateItem::columnLabelAt(const QPointF &point) const
{
    for (int column = 0; column < plateFormat.columns(); ++column) {
        if (columnLabelRect(column).contains(point))
            return column;
    }
    return -1;
}

QList<int> PlateItem::wellsInside(const QRectF &rect) const
{
    QList<int> wells;
    const QRectF band = rect.normalized();
    // only the rows and columns the rectangle reaches
    const int firstRow = qMax(0, int((band.top() - margin()) / pitch));
    const int firstColumn = qMax(0, int((band.left() - margin()) / pitch));
    for (int row = firstRow; row < plateFormat.rows(); ++row) {
        for (int column = firstColumn; column < plateFormat.columns(); ++column) {
            const int well = row * plateFormat.columns() + column;
            if (band.contains(wellRect(well)))
                wells.append(well);
        }
    }
    return wells;
}

void PlateItem::setLook(int well, const WellLook &look)
{
    WellLook &now = looks[well];
    if (now == look)
        return;
    now = look;
    // the outline's pen reaches a little beyond the well
    update(wellRect(well).adjusted(-2, -2, 3, 3));
}

bool PlateItem::showsLabels(double scale)
{
    return wellSize * scale >= 32;
}

void PlateItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    const QRectF exposed = option->exposedRect;

    QFont font(QStringLiteral("Tahoma"), 15, 50, false);
    font.setPointSizeF(15 * labelScale());
    // Letters and digits need no text shaping; the labels are drawn anew
    // with every repaint of the plate.
    font.setStyleStrategy(QFont::PreferNoShaping);
    painter->setFont(font);
    painter->setPen(Qt::blue);
    for (int row = 0; row < plateFormat.rows(); ++row) {
        if (rowLabelRect(row).intersects(exposed))
            painter->drawText(rowLabelRect(row), Qt::AlignCenter, rowLetters(row));
    }
    // Two digits must fit above a well, however large the rows' letters.
    font.setPixelSize(qMin(QFontInfo(font).pixelSize(), 24));
    painter->setFont(font);
    for (int column = 0; column < plateFormat.columns(); ++column) {
        if (columnLabelRect(column).intersects(exposed))
            painter->drawText(columnLabelRect(column), Qt::AlignCenter, QString::number(column + 1));
    }

    // Only the rows and columns of wells that need painting.
    const int firstRow = qMax(0, int((exposed.top() - margin()) / pitch));
    const int lastRow = qMin(plateFormat.rows() - 1, int((exposed.bottom() - margin()) / pitch));
    const int firstColumn = qMax(0, int((exposed.left() - margin()) / pitch));
    const int lastColumn = qMin(plateFormat.columns() - 1, int((exposed.right() - margin()) / pitch));
    const bool labels = showsLabels(painter->worldTransform().m11());
    // A 96-well plate and smaller is painted well by well; the wells of
    // larger plates are few looks repeated, each painted once at the size
    // shown and then copied.
    const bool copied = plateFormat.wellCount() > 96;
    // Copies are placed on whole pixels of the view; the world transform
    // leaves out where the view sits in its window, which the painter adds.
    if (copied) {
        const QTransform toView = painter->worldTransform();
        painter->save();
        painter->resetTransform();
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int column = firstColumn; column <= lastColumn; ++column) {
                const int well = row * plateFormat.columns() + column;
                const QPointF corner = toView.map(wellRect(well).topLeft() - QPointF(lookMargin, lookMargin));
                painter->drawPixmap(corner.toPoint(), lookPixmap(looks.at(well), labels, toView.m11()));
            }
        }
        painter->restore();
        return;
    }
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const int well = row * plateFormat.columns() + column;
            painter->save();
            painter->translate(wellRect(well).topLeft());
            looks.at(well).paint(painter, labels);
            painter->restore();
        }
    }
}

QPixmap PlateItem::lookPixmap(const WellLook &look, bool withLabel, double scale)
{
    // Made anew for another scale, and never more than a few thousand looks.
    if (scale != cachedScale || cachedLooks.size() > 4096) {
        cachedLooks.clear();
        cachedScale = scale;
    }
    const ShadeColour colour = look.colour();
    const quint64 shape = quint64(colour.red) | quint64(colour.green) << 8 | quint64(colour.blue) << 16
            | quint64(look.selected) << 24 | quint64(look.findingMark) << 25 | quint64(look.focusMark) << 26
            | quint64(look.controlMark) << 27;
    const LookKey key{shape, withLabel ? look.wellLabel : QString()};
    const auto found = cachedLooks.constFind(key);
    if (found != cachedLooks.cend())
        return *found;
    const int side = int(std::ceil((wellSize + 2 * lookMargin) * scale));
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    painter.translate(lookMargin, lookMargin);
    look.paint(&painter, withLabel);
    painter.end();
    cachedLooks.insert(key, pixmap);
    return pixmap;
}
