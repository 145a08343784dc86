#pragma once

#include "core/plate/plateformat.h"
#include "core/plan/platenotes.h"

#include <QStringList>
#include <QVector>
#include <QWidget>

class LegendItem;
class PlateItem;
struct Series;
struct SeriesRow;
class QGraphicsScene;
class QSortFilterProxyModel;
class QKeyEvent;
class QMouseEvent;
class Viewevents;

// The drawn plate, the main window's central widget, drawn to fit whatever
// room it has, at the size of the plate table. After every mouse release it
// announces the selected wells; on request it shades and labels every well
// from the plate table.
class PlateView : public QWidget
{
    Q_OBJECT

public:
    PlateView(QSortFilterProxyModel *tableProxy, QWidget *parent);

    // the selection, by well in plate order
    bool isWellSelected(int well) const;
    QVector<int> selectedWells() const;
    // a well's tool tip: its name, concentration, volumes and notes, as the
    // plate table holds them now
    QString wellToolTip(int row) const;

signals:
    // the selected wells, as rows of the plate table in plate order
    void wellsSelected(const QVector<int> &wells);

public slots:
    // announces the selection again, as the table is to show it
    void announceSelection();
    // selects exactly these wells, as a rubber band over them would
    void selectWells(const QStringList &names);
    void updateColors();
    // shades and labels the wells from these rows of the plate table, in
    // its order, and the series found in them; marks the control wells, and
    // shows the series' scales in the legend
    void updateColors(const QList<SeriesRow> &rows, const QList<Series> &found);
    // marks the wells that have notes (what cannot be pipetted), by row of
    // the plate table; the notes end the wells' tool tips
    void setWellNotes(const PlateNotes &notes);

protected:
    // the plate from the keyboard: arrows move the focus mark, Space toggles
    // its well, Shift+arrows extend from where the selection began, Ctrl+A
    // selects every well; a well's tool tip is made as it is about to show
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

public:
    // the drawing, its view and the plate painted in it
    QGraphicsScene *scene() const { return drawing; }
    Viewevents *view() const { return graphicsView; }
    PlateItem *plate() const { return plateItem; }
    LegendItem *legend() const { return legendItem; }

private:
    // follows the plate table to another plate size
    void followFormat();
    // the legend under the plate, as wide, and both drawn to fit the view
    void placeLegend();
    void fitScene();
    void setSelected(int well, bool selected);
    void setFocusMark(int well, bool shown);
    bool handleKey(QKeyEvent *event);
    // a click on a row letter or column number selects that row or column
    // (Control adds it); Shift-click extends from the well clicked last
    bool handlePress(QMouseEvent *event);
    // a release without a drag is a click: it picks its well alone, or with
    // Control toggles it; one on no well clears the selection
    void handleClick();
    // the rubber band selects the wells wholly inside it, live; with Control
    // it adds them to those selected when it began
    void followRubberBand(const QRect &band);
    void selectRectangle(int from, int to);
    void moveFocusMark(int well);

    QGraphicsScene *drawing = nullptr;
    Viewevents *graphicsView = nullptr;
    PlateItem *plateItem = nullptr;
    LegendItem *legendItem = nullptr;
    // reaches the plate table through its source model
    QSortFilterProxyModel *proxyModel = nullptr;
    // the well with the focus mark, and where a Shift selection starts
    int focusWell = 0;
    int anchorWell = 0;
    PlateNotes wellNotes;
    // the press that may become a click or a rubber band, and the selection
    // before it
    bool pressed = false;
    bool banding = false;
    bool pressAdds = false;
    QPointF pressPlace;
    QVector<bool> selectionAtPress;
};
