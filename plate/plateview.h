#pragma once

#include <QHash>
#include <QStringList>
#include <QWidget>

class PaintedRect;
class QGraphicsItem;
class QGraphicsScene;
class QSortFilterProxyModel;
class QKeyEvent;
class QMouseEvent;
class Viewevents;

// The drawn 96-well plate, the main window's central widget, drawn to fit
// whatever room it has. After every mouse release it emits the selected
// wells as a search string; on request it shades and labels every well
// from the plate table.
class PlateView : public QWidget
{
    Q_OBJECT

public:
    PlateView(QSortFilterProxyModel *tableProxy, QWidget *parent);

signals:
    void searchString(QString);

public slots:
    void getSearchString();
    // selects exactly these wells, as a rubber band over them would
    void selectWells(const QStringList &names);
    void updateColors();
    // marks the wells that have notes (what cannot be pipetted), by row of
    // the plate table; the notes end the wells' tool tips
    void setWellNotes(const QHash<int, QStringList> &notes);

public:
    // a well's tool tip: its name, concentration, volumes and notes, as the
    // plate table holds them now
    QString wellToolTip(int row) const;

protected:
    // the plate from the keyboard: arrows move the focus mark, Space toggles
    // its well, Shift+arrows extend from where the selection began, Ctrl+A
    // selects every well; a well's tool tip is made as it is about to show
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

public:
    // the drawing, its view, the wells and their names in plate order
    QGraphicsScene *scene = nullptr;
    Viewevents *view = nullptr;
    QList<PaintedRect *> wells;
    QStringList wellNames;
    // the row letters and column numbers, which select their row or column
    QList<QGraphicsItem *> rowLabels;
    QList<QGraphicsItem *> columnLabels;
    // reaches the plate table through its source model
    QSortFilterProxyModel *proxyModel = nullptr;
    int rows = 0;
    int columns = 0;

private:
    bool handleKey(QKeyEvent *event);
    // a click on a row letter or column number selects that row or column
    // (Control adds it); Shift-click extends from the well clicked last
    bool handlePress(QMouseEvent *event);
    void selectRectangle(int from, int to);
    void moveFocusMark(int well);

    // the well with the focus mark, and where a Shift selection starts
    int focusWell = 0;
    int anchorWell = 0;
    QHash<int, QStringList> wellNotes;
};
