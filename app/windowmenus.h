/*
 * Hands out the actions, menus and tool bar of a main window, so that other code can connect,
 * enable or extend them without knowing how they are built. The constructor makes everything once;
 * the accessors then return the same pointers for the life of the object. Export choices arrive
 * through one signal that carries the format, instead of an accessor for each entry.
 */
#pragma once

#include "app/exportactions.h"

#include <QKeySequence>
#include <QObject>

// Only pointed at here, so a declaration is enough; ExportActions is included in full because the
// signal names its nested Format.
class QAction;
class QMainWindow;
class QMenu;
class QToolBar;
class QUndoStack;

// The window's actions and where they stand: the File, Edit, View and About
// menus, the Export and Open Recent submenus, and the tool bar. Each action
// is connected by the window to the part that does its job.
class WindowMenus : public QObject
{
    Q_OBJECT

public:
    // The window becomes the parent. The stack must not be null, as the undo and redo actions are
    // made from it at once; it is not kept.
    WindowMenus(QMainWindow *window, QUndoStack *undoStack);

    QAction *newPlate() const { return newPlateAction; }
    QAction *newSize() const { return newSizeAction; }
    QAction *open() const { return openAction; }
    QAction *importLayout() const { return importLayoutAction; }
    QAction *designPlates() const { return designPlatesAction; }
    QAction *save() const { return saveAction; }
    QAction *saveAs() const { return saveAsAction; }
    QAction *printPreview() const { return printPreviewAction; }
    QAction *print() const { return printAction; }
    QAction *quit() const { return quitAction; }
    QAction *undo() const { return undoAction; }
    QAction *redo() const { return redoAction; }
    QAction *limits() const { return limitsAction; }
    QAction *about() const { return aboutAction; }

    QMenu *file() const { return fileMenu; }
    QMenu *recent() const { return recentMenu; }
    QMenu *exports() const { return exportMenu; }
    QMenu *edit() const { return editMenu; }
    QMenu *view() const { return viewMenu; }
    // The menu that holds the action about() returns.
    QMenu *aboutMenu() const { return helpMenu; }
    QToolBar *toolBar() const { return fileToolBar; }

signals:
    // an entry of the Export menu was chosen
    void exportChosen(ExportActions::Format format);

private:
    void createActions(QUndoStack *undoStack);
    void createMenus();
    QAction *createAction(const QString &text, const QString &icon, QKeySequence::StandardKey key,
                          const QString &statusTip);

    // Also this object's QObject parent, which deletes it.
    QMainWindow *window;
    QAction *newPlateAction = nullptr;
    QAction *newSizeAction = nullptr;
    QAction *openAction = nullptr;
    QAction *importLayoutAction = nullptr;
    QAction *designPlatesAction = nullptr;
    QAction *saveAction = nullptr;
    QAction *saveAsAction = nullptr;
    QAction *printPreviewAction = nullptr;
    QAction *printAction = nullptr;
    QAction *quitAction = nullptr;
    QAction *undoAction = nullptr;
    QAction *redoAction = nullptr;
    QAction *limitsAction = nullptr;
    QAction *aboutAction = nullptr;
    QMenu *fileMenu = nullptr;
    QMenu *recentMenu = nullptr;
    QMenu *exportMenu = nullptr;
    QMenu *editMenu = nullptr;
    QMenu *viewMenu = nullptr;
    QMenu *helpMenu = nullptr;
    QToolBar *fileToolBar = nullptr;
};
