/*
 * Builds the window's actions, then places them in the menu bar and the tool bar, all within the
 * constructor. The same action object stands in a menu and on the tool bar, so its enabled state,
 * text and shortcut are set in one place. The entries made by createAction() do nothing until
 * something connects to their triggered signal; undo and redo act on the undo stack directly, and
 * the Export entries all end in the one signal exportChosen.
 */
#include "app/windowmenus.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QUndoStack>

WindowMenus::WindowMenus(QMainWindow *mainWindow, QUndoStack *undoStack)
    : QObject(mainWindow), window(mainWindow)
{
    // Comes first: the menus and the tool bar below add these actions by pointer, and the pointers
    // are null until this has run.
    createActions(undoStack);
    createMenus();
    fileToolBar = window->addToolBar(tr("File"));
    fileToolBar->addAction(newPlateAction);
    fileToolBar->addAction(saveAction);
    fileToolBar->addAction(openAction);
    fileToolBar->addAction(printAction);
    fileToolBar->addAction(undoAction);
}

QAction *WindowMenus::createAction(const QString &text, const QString &icon, QKeySequence::StandardKey key,
                                   const QString &statusTip)
{
    // The window is the parent, so it deletes the action. An empty icon path gives an action with
    // text alone.
    auto *action = icon.isEmpty() ? new QAction(text, window) : new QAction(QIcon(icon), text, window);
    // UnknownKey marks an action without a standard shortcut. For the others the platform's
    // bindings of the key are all taken, which may be several or none.
    if (key != QKeySequence::UnknownKey)
        action->setShortcuts(key);
    action->setStatusTip(statusTip);
    return action;
}

void WindowMenus::createActions(QUndoStack *undoStack)
{
    newPlateAction = createAction(tr("&New Plate"), QStringLiteral(":/images/new.png"), QKeySequence::New,
                                  tr("Create a new plate"));
    newSizeAction = createAction(tr("New Plate of Another Si&ze..."), QString(), QKeySequence::UnknownKey,
                                 tr("Create a new plate of 6 to 1536 wells"));
    openAction = createAction(tr("&Open..."), QStringLiteral(":/images/open.png"), QKeySequence::Open,
                              tr("Open existing experiment"));
    importLayoutAction = createAction(tr("Import &Layout..."), QString(), QKeySequence::UnknownKey,
                                      tr("Replace the plate with a layout read from a CSV file"));
    designPlatesAction = createAction(tr("&Design Plates..."), QString(), QKeySequence::UnknownKey,
                                      tr("Lay out whole plates from a list of compounds"));
    saveAction = createAction(tr("&Save..."), QStringLiteral(":/images/save.png"), QKeySequence::Save,
                              tr("Save the current form plate"));
    saveAsAction = createAction(tr("Save &As..."), QString(), QKeySequence::UnknownKey,
                                tr("Save the plate under a new name"));
    // Not every platform theme binds the standard Save As key.
    saveAsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    quitAction = createAction(tr("&Quit"), QString(), QKeySequence::Quit, tr("Quit the application"));
    aboutAction = createAction(tr("&About"), QString(), QKeySequence::UnknownKey,
                               tr("Show the application's About box"));
    printPreviewAction = createAction(tr("Print Pre&view..."), QString(), QKeySequence::UnknownKey,
                                      tr("Show the report of the shown wells as it will print"));
    printAction = createAction(tr("&Print..."), QStringLiteral(":/images/print.png"), QKeySequence::Print,
                               tr("Print the report of the shown wells"));
    limitsAction = createAction(tr("Bench and robot..."), QString(), QKeySequence::UnknownKey,
                                tr("Set the smallest volume to pipette, what a well and the mixing tube hold, and "
                                   "what a robot calls the bench"));

    // The stack makes this action and the redo one itself: it undoes or redoes when they are
    // triggered, enables them only while there is a step to take, and adds the step's text after
    // the given prefix. Only the icon, shortcuts and tip are left to set.
    undoAction = undoStack->createUndoAction(window, tr("&Undo"));
    undoAction->setIcon(QIcon(QStringLiteral(":/images/undo.png")));
    undoAction->setShortcuts(QKeySequence::Undo);
    undoAction->setStatusTip(tr("Take back the last change of the plate"));
    redoAction = undoStack->createRedoAction(window, tr("&Redo"));
    redoAction->setShortcuts(QKeySequence::Redo);
    redoAction->setStatusTip(tr("Make the change taken back again"));
}

void WindowMenus::createMenus()
{
    // menuBar() makes an empty bar if the window has none yet.
    QMenuBar *bar = window->menuBar();
    fileMenu = bar->addMenu(tr("&File"));
    fileMenu->addAction(newPlateAction);
    fileMenu->addAction(newSizeAction);
    fileMenu->addAction(saveAction);
    fileMenu->addAction(saveAsAction);
    fileMenu->addAction(openAction);
    // Left empty here; whoever fills it reaches it through recent().
    recentMenu = fileMenu->addMenu(tr("Open &Recent"));
    fileMenu->addAction(importLayoutAction);
    fileMenu->addAction(designPlatesAction);
    fileMenu->addAction(printPreviewAction);
    fileMenu->addAction(printAction);
    exportMenu = fileMenu->addMenu(tr("&Export"));
    using Format = ExportActions::Format;
    // The menu shows the entries in the order of this list. A new format needs a line here and a
    // receiver of exportChosen that handles it.
    const QList<QPair<QString, Format>> exports = {
        {tr("Plate map (CSV)..."), Format::PlateMap},
        {tr("Well list (CSV)..."), Format::WellList},
        {tr("Plate layout (CSV)..."), Format::Layout},
        {tr("Transfer list, serial (CSV)..."), Format::SerialTransfers},
        {tr("Transfer list, direct (CSV)..."), Format::DirectTransfers},
        {tr("Worklist, serial (GWL)..."), Format::SerialWorklist},
        {tr("Worklist, direct (GWL)..."), Format::DirectWorklist},
        {tr("Droplet dispenser picklist..."), Format::Picklist},
        {tr("Robot protocol (Python)..."), Format::Protocol},
        {tr("Report (PDF)..."), Format::Pdf}};
    for (const auto &entry : exports) {
        QAction *action = exportMenu->addAction(entry.first);
        const Format format = entry.second;
        // The format is captured by value, as the local is gone when the user chooses an entry.
        // Choosing the PDF report, for example, emits exportChosen(Format::Pdf).
        connect(action, &QAction::triggered, this, [this, format] { emit exportChosen(format); });
    }
    fileMenu->addSeparator();
    fileMenu->addAction(quitAction);

    editMenu = bar->addMenu(tr("&Edit"));
    editMenu->addAction(undoAction);
    editMenu->addAction(redoAction);
    editMenu->addSeparator();
    editMenu->addAction(limitsAction);

    // Gets no entries here; view() hands it out to be filled.
    viewMenu = bar->addMenu(tr("&View"));
    bar->addSeparator();

    helpMenu = bar->addMenu(tr("&About"));
    helpMenu->addAction(aboutAction);
}
