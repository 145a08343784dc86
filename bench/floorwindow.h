#pragma once

#include <QMainWindow>
#include <QVector>

#include <memory>

class FloorFindings;
class FloorPlate;
struct FormSetting;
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
class QTableView;
class QToolBar;

// The least window that shows what the program's window shows, made of
// stock widgets: the plate as a scene of ellipses shaded by fill level,
// drawn without antialiasing and repainted only where a shade changed, the
// table of every well told once of the cells a change wrote, the procedure
// text, and the findings in a plain list model that words a finding when
// its line is shown, in docks; the buttons, the tool bar and the menu that
// the same roads take. Each road does the floor plate's arithmetic on the
// window's thread and shows the result.
class FloorWindow : public QMainWindow
{
public:
    FloorWindow();
    ~FloorWindow() override;

    // a new plate of this size, checked against these limits
    void usePlate(const PlateFormat &format, const PipettingLimits &limits);
    // the docks at the sizes of the program's parts
    void matchSizes(const QWidget *table, const QWidget *text, const QWidget *findings);
    // the files that File > Open Recent lists
    void setRecentFiles(const QStringList &files, const QStringList &keys);
    // an apply of the setting to the first wells, as an edit before a
    // Calculate: the plate checked and shown again
    void applyToFirst(const FormSetting &setting, int wells);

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
    FloorFindings *findingLines;
    QPushButton *apply;
    QPushButton *calculate;
    QAction *undo;
    QToolBar *tools;
    QMenu *recent;
    QDockWidget *tableDock;
    QDockWidget *textDock;
    QDockWidget *findingsDock;
};
