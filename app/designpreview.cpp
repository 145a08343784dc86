/*
 * Draws designed plates as grids of coloured wells with a legend below, and names the well under
 * the mouse in a tooltip. setPlates stores the plates, compounds and options that the geometry,
 * the painting and the tooltips then read. Geometry is computed afresh on each call: the widget's
 * width gives the cell size, that gives the plate size, and that gives the place of each plate and
 * well. Painting and hit testing both go through wellRect, so a tooltip matches the well drawn
 * there. fitHeight measures the legend with the same wrapping that paintLegend draws with, so the
 * two must change together.
 */
#include "app/designpreview.h"

#include "core/plate/wellnames.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QResizeEvent>
#include <QToolTip>

#include <cmath>

namespace {

constexpr int gap = 12;
constexpr int swatch = 12;
const QColor controlGrey(110, 110, 110);
const QColor avoidedRed(200, 60, 60);

} // namespace

DesignPreview::DesignPreview(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void DesignPreview::setPlates(const QList<DesignedPlate> &plates, const QList<Compound> &compounds,
                              const DesignOptions &options)
{
    // All three are stored before fitHeight, which reads them. The explicit update is needed
    // because a new design of the same size leaves the minimum height as it was, which alone would
    // repaint nothing.
    shownPlates = plates;
    shownCompounds = compounds;
    shownOptions = options;
    fitHeight();
    update();
}

int DesignPreview::cellSize() const
{
    // As large as two plates side by side allow, or one alone, within
    // bounds that keep a well's colour readable and a plate whole in view.
    const int wells = shownOptions.format.wellCount();
    const int smallest = wells > 384 ? 5 : wells > 96 ? 9 : 16;
    const int largest = wells > 384 ? 8 : wells > 96 ? 14 : 28;
    const int side = shownPlates.size() > 1 ? 2 : 1;
    // The gaps are one more than the plates side by side. At width 640 with two plates of 12
    // columns, (640 - 36) / 2 / 12 gives cells of 25 pixels. The inner max keeps a format without
    // columns from dividing by zero.
    const int fitting = (width() - (side + 1) * gap) / side / std::max(1, shownOptions.format.columns());
    // The lower bound is applied last and wins, so in a very narrow widget, where the fit may even
    // be negative, cells keep a readable size and the plate runs past the right edge.
    return std::max(smallest, std::min(largest, fitting));
}

QSize DesignPreview::plateSize() const
{
    // The two extra pixels each way hold the frame around the wells; the height also has the title
    // line and 4 pixels under it.
    const int cell = cellSize();
    return {shownOptions.format.columns() * cell + 2, fontMetrics().height() + 4
                    + shownOptions.format.rows() * cell + 2};
}

int DesignPreview::platesPerRow() const
{
    // At least one, since plateRect divides by this even when the widget is narrower than a plate.
    return std::max(1, (width() - gap) / (plateSize().width() + gap));
}

QRect DesignPreview::plateRect(int plate) const
{
    const QSize size = plateSize();
    const int perRow = platesPerRow();
    return {gap + (plate % perRow) * (size.width() + gap), gap + (plate / perRow) * (size.height() + gap),
            size.width(), size.height()};
}

QRect DesignPreview::wellRect(int plate, int well) const
{
    // Wells count along the rows from 0: in a plate of 12 columns, well 13 is in row 1, column 1.
    // The offsets skip the frame line and the title, and must agree with plateSize.
    const QRect frame = plateRect(plate);
    const int cell = cellSize();
    const int columns = shownOptions.format.columns();
    return {frame.left() + 1 + (well % columns) * cell, frame.top() + fontMetrics().height() + 4 + 1
                    + (well / columns) * cell,
            cell, cell};
}

QColor DesignPreview::compoundColour(int compound, int point) const
{
    // Hues a golden angle apart, so that neighbours in the list differ most;
    // the lowest concentration palest.
    const double hue = std::fmod(compound * 0.618033988749895, 1.0);
    // value() gives a default compound for an index outside the list, and the max keeps the
    // division below from meeting zero points.
    const int points = std::max(1, shownCompounds.value(compound).points);
    const double strength = double(point + 1) / points;
    // With 4 points, point 0 has strength 0.25 and so saturation 0.34 and brightness 0.94; point 3
    // has strength 1, saturation 0.9 and brightness 0.75.
    return QColor::fromHsvF(hue, 0.15 + 0.75 * strength, 1.0 - 0.25 * strength);
}

int DesignPreview::legendTop() const
{
    if (shownPlates.isEmpty())
        return gap;
    // Plates fill the rows downwards at one size, so none reaches lower than the last.
    return plateRect(shownPlates.size() - 1).bottom() + gap;
}

QSize DesignPreview::sizeHint() const
{
    return {plateSize().width() * 2 + 3 * gap, minimumHeight()};
}

bool DesignPreview::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const QPoint at = static_cast<QHelpEvent *>(event)->pos();
    for (int plate = 0; plate < shownPlates.size(); ++plate) {
        for (const DesignedWell &well : shownPlates.at(plate).wells) {
            if (!wellRect(plate, well.well).contains(at))
                continue;
            const int columns = shownOptions.format.columns();
            const QString name = exportWellName(wellName(well.well / columns, well.well % columns));
            const Compound &compound = shownCompounds.at(well.compound);
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(),
                               well.control ? tr("Plate %1, %2: vehicle control").arg(plate + 1).arg(name)
                                            : tr("Plate %1, %2: %3, point %4 of %5")
                                                      .arg(plate + 1)
                                                      .arg(name, compound.name)
                                                      .arg(well.point + 1)
                                                      .arg(compound.points),
                               this);
            return true;
        }
    }
    // Between wells a tooltip left from the last one is taken away.
    QToolTip::hideText();
    event->ignore();
    return true;
}

void DesignPreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The width decides the cell size, the plates per row and the legend's line breaks, so the
    // height needed changes with it.
    fitHeight();
}

void DesignPreview::fitHeight()
{
    if (shownPlates.isEmpty()) {
        setMinimumHeight(0);
        return;
    }
    // the legend: a line for the controls and the rings, then the compounds
    // as many to a line as fit
    const QFontMetrics metrics = fontMetrics();
    int x = gap;
    int lines = shownOptions.controls > 0 || shownOptions.avoidEdge > 0 ? 2 : 1;
    for (const Compound &compound : qAsConst(shownCompounds)) {
        const int entry = swatch + 4 + metrics.horizontalAdvance(compound.name) + gap;
        // An entry wider than the widget stays on the line it starts, as x is still at the gap
        // there; otherwise it would leave an empty line before it.
        if (x + entry > width() && x > gap) {
            ++lines;
            x = gap;
        }
        x += entry;
    }
    setMinimumHeight(legendTop() + lines * (metrics.height() + 4) + gap);
}

void DesignPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    if (shownPlates.isEmpty())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    for (int plate = 0; plate < shownPlates.size(); ++plate)
        paintPlate(&painter, plate);
    paintLegend(&painter);
}

void DesignPreview::paintPlate(QPainter *painter, int plate) const
{
    const QRect frame = plateRect(plate);
    painter->setPen(palette().color(QPalette::Text));
    painter->drawText(QRect(frame.left(), frame.top(), frame.width(), fontMetrics().height()),
                      Qt::AlignLeft | Qt::AlignVCenter, tr("Plate %1").arg(plate + 1));
    // The first and last wells span the whole grid.
    const QRect wells = wellRect(plate, 0).united(wellRect(plate, shownOptions.format.wellCount() - 1));
    painter->setPen(QPen(QColor(150, 150, 150), 1));
    painter->setBrush(Qt::white);
    painter->drawRect(wells.adjusted(-1, -1, 0, 0));

    // Looks wells up by number, so the loop below can visit empty ones too; a missing number gives
    // a null pointer. The pointers lead into shownPlates and last only for this call.
    QHash<int, const DesignedWell *> filled;
    for (const DesignedWell &well : shownPlates.at(plate).wells)
        filled.insert(well.well, &well);
    const int rows = shownOptions.format.rows();
    const int columns = shownOptions.format.columns();
    const int ring = shownOptions.avoidEdge;
    for (int well = 0; well < rows * columns; ++well) {
        const int row = well / columns;
        const int column = well % columns;
        const QRectF cell = QRectF(wellRect(plate, well)).adjusted(0.75, 0.75, -0.75, -0.75);
        const bool avoided = row < ring || column < ring || row >= rows - ring || column >= columns - ring;
        const DesignedWell *designed = filled.value(well);
        // The ring is tested first, so its wells are hatched whatever the design holds there.
        if (avoided) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(QBrush(avoidedRed, Qt::BDiagPattern));
            painter->drawRect(cell);
        } else if (designed == nullptr) {
            painter->setPen(QPen(QColor(200, 200, 200), 1));
            painter->setBrush(Qt::white);
            painter->drawEllipse(cell);
        } else {
            painter->setPen(QPen(QColor(80, 80, 80), 0.75));
            painter->setBrush(designed->control ? controlGrey : compoundColour(designed->compound, designed->point));
            painter->drawEllipse(cell);
        }
    }
    if (ring > 0) {
        // the edge of the wells that may be filled
        const QRect inside = wellRect(plate, ring * columns + ring)
                                     .united(wellRect(plate, (rows - ring - 1) * columns + columns - ring - 1));
        painter->setPen(QPen(avoidedRed, 1.5, Qt::DashLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(inside);
    }
}

void DesignPreview::paintLegend(QPainter *painter) const
{
    const QFontMetrics metrics = fontMetrics();
    const int lineHeight = metrics.height() + 4;
    int x = gap;
    int y = legendTop();
    auto entry = [&](const QBrush &brush, const QString &text) {
        const int advance = swatch + 4 + metrics.horizontalAdvance(text) + gap;
        if (x + advance > width() && x > gap) {
            x = gap;
            y += lineHeight;
        }
        painter->setPen(QPen(QColor(80, 80, 80), 0.75));
        painter->setBrush(brush);
        painter->drawRect(QRect(x, y + (lineHeight - swatch) / 2, swatch, swatch));
        painter->setPen(palette().color(QPalette::Text));
        painter->drawText(QRect(x + swatch + 4, y, advance, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, text);
        x += advance;
    };
    if (shownOptions.controls > 0)
        entry(controlGrey, tr("vehicle control"));
    if (shownOptions.avoidEdge > 0)
        entry(QBrush(avoidedRed, Qt::BDiagPattern), tr("edge left empty"));
    // Compounds start on a fresh line after the controls and the ring, the extra line fitHeight
    // counts.
    if (x > gap) {
        x = gap;
        y += lineHeight;
    }
    // The last point stands for the compound, its strongest colour.
    for (int compound = 0; compound < shownCompounds.size(); ++compound)
        entry(compoundColour(compound, shownCompounds.at(compound).points - 1), shownCompounds.at(compound).name);
}
