#include "plate/plateview.h"

#include "core/diagnostics.h"
#include "core/dilutionplan.h"
#include "core/model.h"
#include "core/series.h"
#include "core/shading.h"
#include "core/wellnames.h"
#include "plate/paintedrect.h"
#include "plate/viewevents.h"

#include <QGraphicsScene>
#include <QGraphicsSceneHelpEvent>
#include <QGraphicsTextItem>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSortFilterProxyModel>

#include <algorithm>

namespace {

// the distance from one well to the next: a well and a gap of 10
constexpr double pitch = wellSize + 10;

QGraphicsTextItem *addLabel(QGraphicsScene *scene, const QString &text, const QFont &font, qreal x, qreal y)
{
    auto *label = new QGraphicsTextItem(text);
    label->setDefaultTextColor(Qt::blue);
    label->setPos(x, y);
    label->setFont(font);
    scene->addItem(label);
    return label;
}

} // namespace

PlateView::PlateView(QSortFilterProxyModel *tableProxy, QWidget *parent)
    : QWidget(parent)
    , wellNames(::wellNames())
    , proxyModel(tableProxy)
    , rows(plateRows)
    , columns(plateColumns)
{
    view = new Viewevents(this);
    scene = new QGraphicsScene(this);
    view->show();
    view->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    view->setScene(scene);
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    view->setDragMode(QGraphicsView::RubberBandDrag);
    view->setRubberBandSelectionMode(Qt::ContainsItemShape);

    QFont font(QStringLiteral("Tahoma"), 15, 50, false);
    for (int i = 0; i < rows; ++i) {
        rowLabels.append(addLabel(scene, QString(QLatin1Char('A' + i)), font, 20, pitch * i + 55));
        for (int j = 0; j < columns; ++j) {
            if (i == 0)
                columnLabels.append(addLabel(scene, QString::number(j + 1), font, pitch * j + 60, 15));
            auto *well = new PaintedRect;
            well->setX(pitch * j + 50);
            well->setY(pitch * i + 50);
            well->setFlags(QGraphicsItem::ItemIsSelectable);
            scene->addItem(well);
            wells.append(well);
        }
    }

    connect(view, SIGNAL(mouseReleased()), this, SLOT(getSearchString()));
    view->setFocusPolicy(Qt::StrongFocus);
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    scene->installEventFilter(this);
    wells.first()->focusMark = true;
    // The scene is the plate with its labels and a margin, drawn to fit the
    // view whatever its size: nothing to scroll to.
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scene->setSceneRect(0, 0, pitch * columns + 50, pitch * rows + 50);
    if (parent)
        view->setGeometry(0, 0, parent->width(), parent->height());
}

void PlateView::getSearchString()
{
    QString result;
    for (int k = 0; k < wells.size(); ++k) {
        if (wells.at(k)->isSelected()) {
            diagnostic() << wellNames.at(k);
            result += wellNames.at(k) + QLatin1Char('|');
        }
    }
    result.chop(1);
    diagnostic() << "search string:" << result;
    emit searchString(result);
}

void PlateView::selectWells(const QStringList &names)
{
    for (int k = 0; k < wells.size(); ++k)
        wells.at(k)->setSelected(names.contains(wellNames.at(k)));
    getSearchString();
}

bool PlateView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view && event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent *>(event)))
        return true;
    if (watched == view->viewport() && event->type() == QEvent::MouseButtonPress
        && handlePress(static_cast<QMouseEvent *>(event)))
        return true;
    // Made only when asked for: a plate change then costs no text at all.
    if (watched == scene && event->type() == QEvent::GraphicsSceneHelp) {
        const QPointF place = static_cast<QGraphicsSceneHelpEvent *>(event)->scenePos();
        for (int r = 0; r < wells.size(); ++r) {
            if (wells.at(r)->sceneBoundingRect().contains(place))
                wells.at(r)->setToolTip(wellToolTip(r));
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The view follows its central area whenever that changes, also when a dock
// beside it is hidden or moved and the window itself keeps its size.
void PlateView::resizeEvent(QResizeEvent *event)
{
    view->setGeometry(rect());
    QWidget::resizeEvent(event);
}

bool PlateView::handlePress(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    const QPointF place = view->mapToScene(event->pos());
    const bool adding = event->modifiers() & Qt::ControlModifier;
    // a row letter or a column number: the whole row or column
    auto hit = [&place](const QList<QGraphicsItem *> &labels) {
        for (int k = 0; k < labels.size(); ++k) {
            if (labels.at(k)->sceneBoundingRect().contains(place))
                return k;
        }
        return -1;
    };
    const int row = hit(rowLabels);
    const int column = hit(columnLabels);
    if (row >= 0 || column >= 0) {
        for (int k = 0; k < wells.size(); ++k) {
            const bool inLine = row >= 0 ? k / columns == row : k % columns == column;
            if (inLine || !adding)
                wells.at(k)->setSelected(inLine || (adding && wells.at(k)->isSelected()));
        }
        getSearchString();
        return true;
    }
    int clicked = -1;
    for (int k = 0; k < wells.size(); ++k) {
        if (wells.at(k)->sceneBoundingRect().contains(place))
            clicked = k;
    }
    if (clicked < 0)
        return false;
    if (!(event->modifiers() & Qt::ShiftModifier)) {
        anchorWell = clicked;
        return false;
    }
    // Shift-click extends from the well clicked last, as Shift+arrows do.
    selectRectangle(anchorWell, clicked);
    getSearchString();
    return true;
}

void PlateView::selectRectangle(int from, int to)
{
    const int top = qMin(from / columns, to / columns);
    const int bottom = qMax(from / columns, to / columns);
    const int left = qMin(from % columns, to % columns);
    const int right = qMax(from % columns, to % columns);
    for (int k = 0; k < wells.size(); ++k) {
        const int r = k / columns;
        const int c = k % columns;
        wells.at(k)->setSelected(r >= top && r <= bottom && c >= left && c <= right);
    }
}

bool PlateView::handleKey(QKeyEvent *event)
{
    if (event->matches(QKeySequence::SelectAll)) {
        for (PaintedRect *well : qAsConst(wells))
            well->setSelected(true);
        getSearchString();
        return true;
    }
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
        target = qMin(row + 1, rows - 1) * columns + column;
        break;
    case Qt::Key_Space:
        wells.at(focusWell)->setSelected(!wells.at(focusWell)->isSelected());
        anchorWell = focusWell;
        getSearchString();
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
    getSearchString();
    return true;
}

void PlateView::moveFocusMark(int well)
{
    wells.at(focusWell)->focusMark = false;
    wells.at(focusWell)->update();
    focusWell = well;
    wells.at(focusWell)->focusMark = true;
    wells.at(focusWell)->update();
}

void PlateView::updateColors()
{
    const QAbstractItemModel *plate = proxyModel->sourceModel();
    // The table keeps its rows in plate order, so row r is drawn by well r.
    const int count = std::min(plate->rowCount(), static_cast<int>(wells.size()));
    const QList<double> levels = fillLevels(seriesRows(plate));
    for (int r = 0; r < count; ++r) {
        PaintedRect *well = wells.at(r);
        well->fillLevel = levels.at(r);
        well->wellLabel = plate->index(r, PlateColumn::DilutionName).data(Qt::DisplayRole);
        well->update();
    }
    view->viewport()->update();
}

void PlateView::setWellNotes(const QHash<int, QStringList> &notes)
{
    if (notes == wellNotes)
        return;
    wellNotes = notes;
    for (int r = 0; r < wells.size(); ++r) {
        wells.at(r)->findingMark = wellNotes.contains(r);
        wells.at(r)->update();
    }
}

QString PlateView::wellToolTip(int row) const
{
    const QAbstractItemModel *plate = proxyModel->sourceModel();
    auto text = [plate, row](int column) {
        const QVariant value = plate->index(row, column).data(Qt::DisplayRole);
        bool number = false;
        const double asNumber = value.toDouble(&number);
        return number ? procedureNumber(asNumber) : value.toString();
    };
    QStringList lines{wellNames.at(row)};
    if (!text(PlateColumn::Concentration).isEmpty()) {
        const QString volumeUnit = text(PlateColumn::VolumeUnits);
        lines << tr("Concentration: %1 %2").arg(text(PlateColumn::Concentration), text(PlateColumn::ConcUnits))
              << tr("Stock volume: %1 %2").arg(text(PlateColumn::StockVolume), volumeUnit)
              << tr("Buffer volume: %1 %2").arg(text(PlateColumn::BufferVolume), volumeUnit);
    }
    lines += wellNotes.value(row);
    return lines.join(QLatin1Char('\n'));
}
