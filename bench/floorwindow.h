#pragma once

#include <QMainWindow>
#include <QVector>

#include <memory>

class FloorPlate;
class PlateFormat;
struct PipettingLimits;
class QAbstractGraphicsShapeItem;
class QAction;
class QDockWidget;
class QGraphicsScene;
class QGraphicsView;
class QListView;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStringListModel;
class QTableView;
class QToolBar;

// The least window that shows what the program's window shows, made of
// stock widgets: the plate as a scene of ellipses shaded by fill level, the
// table of every well, the procedure text and the findings list in docks,
// and the buttons, the tool bar and the menu that the same roads take. Each
// road does the floor plate's arithmetic and shows the result.
class FloorWindow : public QMainWindow
{
public:
    FloorWindow();
    ~FloorWindow() override;

    // a new plate of this size, checked against these limits
    void usePlate(const PlateFormat &format, const PipettingLimits &limits);
    // the docks at the sizes of the program's parts
    void matchSizes(const QWidget *table, const QWidget *text, const QWidget *findings);
    // the two files that File > Open Recent lists, the newest first
    void setRecentFiles(const QStringList &files, const QStringList &keys);

    FloorPlate *plate() const { return floor.get(); }
    QPushButton *applyButton() const { return apply; }
    QPushButton *calculateButton() const { return calculate; }
    QWidget *undoButton() const;
    QMenu *recentMenu() const { return recent; }
    QPlainTextEdit *textEdit() const { return text; }

private:
    // the plate, the table, the findings and the status bar after a change
    void showPlate();

    std::unique_ptr<FloorPlate> floor;
    int applied = 0;
    QGraphicsScene *scene;
    QVector<QAbstractGraphicsShapeItem *> wells;
    QTableView *table;
    QPlainTextEdit *text;
    QListView *findings;
    QStringListModel *findingLines;
    QPushButton *apply;
    QPushButton *calculate;
    QAction *undo;
    QToolBar *tools;
    QMenu *recent;
    QDockWidget *tableDock;
    QDockWidget *textDock;
    QDockWidget *findingsDock;
};
