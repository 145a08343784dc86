#include "plate/plateview.h"

#include "core/plate/readablenumbers.h"
#include "core/plate/model.h"
#include "core/plate/platetable.h"
#include "core/plan/series.h"
#include "core/plan/shading.h"
#include "core/plate/wellnames.h"
#include "plate/legenditem.h"
#include "plate/plateitem.h"
#include "plate/viewevents.h"

#include <QGraphicsScene>
#include <QGraphicsSceneHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSet>
#include <QSortFilterProxyModel>

#include <algorithm>

PlateView::PlateView(QSortFilterProxyModel *tableProxy, QWidget *parent)
    : QWidget(parent)
    , proxyModel(tableProxy)
{
    graphicsView = new Viewevents(this);
    drawing = new QGraphicsScene(this);
    graphicsView->show();
    graphicsView->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    graphicsView->setScene(drawing);
    graphicsView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    graphicsView->setDragMode(QGraphicsView::RubberBandDrag);
    graphicsView->setRubberBandSelectionMode(Qt::ContainsItemShape);
    // Two items cover the scene: an index of items would only cost.
    drawing->setItemIndexMethod(QGraphicsScene::NoIndex);

    plateItem = new PlateItem(plateFormatOf(proxyModel));
    drawing->addItem(plateItem);
    legendItem = new LegendItem;
    drawing->addItem(legendItem);
    placeLegend();

    connect(graphicsView, &Viewevents::mouseReleased, this, [this] {
        if (pressed && !banding)
            handleClick();
        pressed = false;
        banding = false;
        announceSelection();
    });
    connect(graphicsView, &QGraphicsView::rubberBandChanged, this, &PlateView::followRubberBand);
    connect(proxyModel, &QAbstractItemModel::modelReset, this, &PlateView::followFormat);
    graphicsView->setFocusPolicy(Qt::StrongFocus);
    graphicsView->installEventFilter(this);
    graphicsView->viewport()->installEventFilter(this);
    drawing->installEventFilter(this);
    // The scene is the plate with its labels and a margin, drawn to fit the
    // view whatever its size: nothing to scroll to.
    graphicsView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    graphicsView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    followFormat();
    if (parent)
        graphicsView->setGeometry(0, 0, parent->width(), parent->height());
}

void PlateView::followFormat()
{
    const PlateFormat format = plateFormatOf(proxyModel);
    if (format == plateItem->format() && !drawing->sceneRect().isEmpty())
        return;
    plateItem->setFormat(format);
    placeLegend();
    focusWell = 0;
    anchorWell = 0;
    wellNotes = PlateNotes();
    setFocusMark(focusWell, true);
    updateColors();
}

void PlateView::placeLegend()
{
    legendItem->setPos(plateItem->boundingRect().bottomLeft());
    // The legend's letters grow with the plate as its labels do, and past
    // them with its columns, so that under a plate of 1536 wells they still
    // read at three quarters of their size under one of 96; two columns of
    // entries stay side by side under 384 wells.
    const double widthScale = 0.75 * plateItem->format().columns() / PlateFormat().columns();
    const double letterScale = std::max(plateItem->labelScale(), widthScale);
    legendItem->setWidth(plateItem->boundingRect().width(), letterScale);
    fitScene();
}

void PlateView::fitScene()
{
    const QRectF shown =
            plateItem->boundingRect() | legendItem->mapRectToScene(legendItem->boundingRect());
    drawing->setSceneRect(shown);
    graphicsView->fitInView(shown, Qt::KeepAspectRatio);
}

bool PlateView::isWellSelected(int well) const
{
    return plateItem->look(well).selected;
}

QVector<int> PlateView::selectedWells() const
{
    QVector<int> wells;
    const int count = plateItem->format().wellCount();
    for (int k = 0; k < count; ++k) {
        if (isWellSelected(k))
            wells.append(k);
    }
    return wells;
}

void PlateView::setSelected(int well, bool selected)
{
    WellLook look = plateItem->look(well);
    look.selected = selected;
    plateItem->setLook(well, look);
}

void PlateView::setFocusMark(int well, bool shown)
{
    WellLook look = plateItem->look(well);
    look.focusMark = shown;
    plateItem->setLook(well, look);
}

void PlateView::announceSelection()
{
    emit wellsSelected(selectedWells());
}

void PlateView::selectWells(const QStringList &names)
{
    const QSet<QString> chosen(names.cbegin(), names.cend());
    const PlateFormat format = plateItem->format();
    for (int k = 0; k < format.wellCount(); ++k)
        setSelected(k, chosen.contains(wellName(k / format.columns(), k % format.columns())));
    announceSelection();
}

bool PlateView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == graphicsView && event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent *>(event)))
        return true;
    if (watched == graphicsView->viewport() && event->type() == QEvent::MouseButtonPress
        && handlePress(static_cast<QMouseEvent *>(event)))
        return true;
    // Made only when asked for: a plate change then costs no text at all.
    if (watched == drawing && event->type() == QEvent::GraphicsSceneHelp) {
        const int well = plateItem->wellAt(static_cast<QGraphicsSceneHelpEvent *>(event)->scenePos());
        plateItem->setToolTip(well >= 0 ? wellToolTip(well) : plateItem->format().description());
    }
    return QWidget::eventFilter(watched, event);
}

// The view follows its central area whenever that changes, also when a dock
// beside it is hidden or moved and the window itself keeps its size.
void PlateView::resizeEvent(QResizeEvent *event)
{
    graphicsView->setGeometry(rect());
    QWidget::resizeEvent(event);
}

bool PlateView::handlePress(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    const QPointF place = graphicsView->mapToScene(event->pos());
    const bool adding = event->modifiers() & Qt::ControlModifier;
    const PlateFormat format = plateItem->format();
    // a row letter or a column number: the whole row or column
    const int row = plateItem->rowLabelAt(place);
    const int column = row >= 0 ? -1 : plateItem->columnLabelAt(place);
    if (row >= 0 || column >= 0) {
        for (int k = 0; k < format.wellCount(); ++k) {
            const bool inLine = row >= 0 ? k / format.columns() == row : k % format.columns() == column;
            if (inLine || !adding)
                setSelected(k, inLine || (adding && isWellSelected(k)));
        }
        announceSelection();
        return true;
    }
    const int clicked = plateItem->wellAt(place);
    if (clicked >= 0 && (event->modifiers() & Qt::ShiftModifier)) {
        // Shift-click extends from the well clicked last, as Shift+arrows do.
        selectRectangle(anchorWell, clicked);
        announceSelection();
        return true;
    }
    if (clicked >= 0)
        anchorWell = clicked;
    // Either a click or the start of a rubber band: the release tells.
    pressed = true;
    banding = false;
    pressAdds = adding;
    pressPlace = place;
    selectionAtPress.resize(format.wellCount());
    for (int k = 0; k < format.wellCount(); ++k)
        selectionAtPress[k] = isWellSelected(k);
    return false;
}

void PlateView::handleClick()
{
    const int clicked = plateItem->wellAt(pressPlace);
    if (pressAdds) {
        if (clicked >= 0)
            setSelected(clicked, !isWellSelected(clicked));
        return;
    }
    for (int k = 0; k < plateItem->format().wellCount(); ++k)
        setSelected(k, k == clicked);
}

void PlateView::followRubberBand(const QRect &band)
{
    // The band's end reports an empty rectangle: the selection stays as the
    // last move left it.
    if (band.isNull() || !pressed)
        return;
    banding = true;
    QVector<bool> inside(selectionAtPress.size(), false);
    // The band as drawn: the scene points it reports lag one move behind.
    for (int well : plateItem->wellsInside(graphicsView->mapToScene(band).boundingRect()))
        inside[well] = true;
    for (int k = 0; k < inside.size(); ++k)
        setSelected(k, inside.at(k) || (pressAdds && selectionAtPress.at(k)));
}

void PlateView::selectRectangle(int from, int to)
{
    const int columns = plateItem->format().columns();
    const int top = qMin(from / columns, to / columns);
    const int bottom = qMax(from / columns, to / columns);
    const int left = qMin(from % columns, to % columns);
    const int right = qMax(from % columns, to % columns);
    for (int k = 0; k < plateItem->format().wellCount(); ++k) {
        const int r = k / columns;
        const int c = k % columns;
        setSelected(k, r >= top && r <= bottom && c >= left && c <= right);
    }
}

bool PlateView::handleKey(QKeyEvent *event)
{
    const PlateFormat format = plateItem->format();
    if (event->matches(QKeySequence::SelectAll)) {
        for (int k = 0; k < format.wellCount(); ++k)
            setSelected(k, true);
        announceSelection();
        return true;
    }
    const int columns = format.columns();
    const int row = focusWell / columns;
    const int column = focusWell % columns;
    int target = focusWell;
    switch (event->key()) {
    case Qt::Key_Left:
        target = row * columns + qMax(column - 1, 0);
        break;
    case Qt::Key_Right:
        target = row * columns + qMin(column + 1, columns - 1);
        break;
    case Qt::Key_Up:
        target = qMax(row - 1, 0) * columns + column;
        break;
    case Qt::Key_Down:
        target = qMin(row + 1, format.rows() - 1) * columns + column;
        break;
    case Qt::Key_Space:
        setSelected(focusWell, !isWellSelected(focusWell));
        anchorWell = focusWell;
        announceSelection();
        return true;
    default:
        return false;
    }
    moveFocusMark(target);
    if (!(event->modifiers() & Qt::ShiftModifier)) {
        anchorWell = target;
        return true;
    }
    // Shift selects the rectangle from the anchor to the focus mark, as a
    // rubber band drawn between them would.
    selectRectangle(anchorWell, target);
    announceSelection();
    return true;
}

void PlateView::moveFocusMark(int well)
{
    setFocusMark(focusWell, false);
    focusWell = well;
    setFocusMark(focusWell, true);
}

void PlateView::updateColors()
{
    const QList<SeriesRow> rows = seriesRows(proxyModel->sourceModel());
    updateColors(rows, findSeries(rows));
}

void PlateView::updateColors(const QList<SeriesRow> &rows, const QList<Series> &found)
{
    // The table keeps its rows in plate order, so row r is drawn by well r.
    const int count = std::min(int(rows.size()), plateItem->format().wellCount());
    const PlateShading shading = plateShading(rows, found);
    bool anyControl = false;
    for (int r = 0; r < count; ++r) {
        const SeriesRow &row = rows.at(r);
        WellLook look = plateItem->look(r);
        look.fillLevel = shading.levels.at(r);
        look.hue = shading.hues.at(r);
        look.wellLabel = wellLabel(row);
        look.controlMark = row.isControl();
        anyControl = anyControl || look.controlMark;
        plateItem->setLook(r, look);
    }
    legendItem->setEntries(shading.legend, anyControl);
}

void PlateView::setWellNotes(const PlateNotes &notes)
{
    // The notes shown again as they stand: the wells are marked already.
    if (notes.findings().isSharedWith(wellNotes.findings()))
        return;
    // Each well's mark is compared as it is set; the findings' texts are not.
    wellNotes = notes;
    for (int r = 0; r < plateItem->format().wellCount(); ++r) {
        WellLook look = plateItem->look(r);
        look.findingMark = wellNotes.wellHasNotes(r);
        plateItem->setLook(r, look);
    }
}

QString PlateView::wellToolTip(int row) const
{
    const QAbstractItemModel *table = proxyModel->sourceModel();
    auto text = [table, row](int column) { return readableCell(table->index(row, column).data(Qt::DisplayRole)); };
    QStringList lines{text(PlateColumn::Well)};
    if (!text(PlateColumn::Concentration).isEmpty()) {
        const QString volumeUnit = text(PlateColumn::VolumeUnits);
        lines << tr("Concentration: %1 %2").arg(text(PlateColumn::Concentration), text(PlateColumn::ConcUnits))
              << tr("Stock volume (direct dilution): %1 %2").arg(text(PlateColumn::StockVolume), volumeUnit)
              << tr("Buffer volume (direct dilution): %1 %2").arg(text(PlateColumn::BufferVolume), volumeUnit);
    }
    lines += wellNotes.wellNotes(row);
    return lines.join(QLatin1Char('\n'));
}
