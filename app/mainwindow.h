#pragma once

#include "app/windowmenus.h"

#include <QMainWindow>

class DilutionDefiner;
class ExperimentDocument;
class ExperimentFiles;
class ExportActions;
class FindingsPanel;
class Model;
struct PipettingLimits;
class PlateNotes;
class PlateState;
class PlateView;
class ProcedurePanel;
class QAction;
class QDockWidget;
class QLabel;
class QListView;
class QMenu;
class QMimeData;
class QPlainTextEdit;
class QToolBar;
class QUndoStack;
class RecoveryFile;
class SelectionWidget;
class UndoBound;

// The frame of the program: the plate in the centre, the dilution form in a
// dock on the left, the table of selected wells and the procedure text in
// docks on the right, the findings below. It builds the parts, puts them in
// their places and connects them; each job is done by a part of its own.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow();
    ~MainWindow() override;

    // opens an experiment file as Open does, for a file named at start-up
    void openFile(const QString &fileName);
    // offers to restore the plates of windows that ended without saving
    // them; returns whether one was restored
    bool offerRecovery();
    // asks before unsaved changes are lost; false when the user cancels
    bool maybeSave();
    // what the bench can do, for the checks, the exports and Calculate; the
    // Pipetting limits dialog sets them as a step of the plate that undo
    // takes back, this alone does not
    void setLimits(const PipettingLimits &bench);
    const PipettingLimits &limits() const;
    // the plate's findings under them, as the table, the plate and the list
    // show them once the check of the plate as it stands has arrived
    const PlateNotes &notes() const;
    // checks every series and marks what cannot be pipetted in the table and on the plate
    void runChecks();
    // changed since it was last saved
    bool workInProgress() const;

    // what the window is made of, for the tests that drive it
    Model *model() const;
    SelectionWidget *selectionWidget() const { return selection; }
    DilutionDefiner *dilutionDefiner() const { return form; }
    PlateView *plateView() const { return plate; }
    QPlainTextEdit *textEdit() const;
    QLabel *staleNotice() const;
    QListView *findingsList() const;
    QUndoStack *undoStack() const;
    UndoBound *undoBound() const;
    RecoveryFile *recoveryFile() const;
    QMenu *fileMenu() const { return menus->file(); }
    QMenu *editMenu() const { return menus->edit(); }
    QMenu *viewMenu() const { return menus->view(); }
    QMenu *aboutMenu() const { return menus->aboutMenu(); }
    QMenu *exportMenu() const { return menus->exports(); }
    QMenu *recentMenu() const { return menus->recent(); }
    QToolBar *fileToolBar() const { return menus->toolBar(); }
    QAction *newAct() const { return menus->newPlate(); }
    QAction *newSizeAct() const { return menus->newSize(); }
    QAction *openAct() const { return menus->open(); }
    QAction *saveAct() const { return menus->save(); }
    QAction *saveAsAct() const { return menus->saveAs(); }
    QAction *quitAct() const { return menus->quit(); }
    QAction *aboutAct() const { return menus->about(); }
    QAction *undoAct() const { return menus->undo(); }
    QAction *redoAct() const { return menus->redo(); }
    QAction *limitsAct() const { return menus->limits(); }
    QAction *printAct() const { return menus->print(); }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void createDocks();
    void connectActions();
    void connectComponents();
    void about();
    // a word for the status bar, for five seconds or as long as given
    void showStatusMessage(const QString &message);
    void showTimedMessage(const QString &message, int timeout);
    // says in the status bar what the last refresh of the findings found,
    // after a lead such as how many series were planned
    void showCheckSummary(const QString &lead = QString());
    void showFileName(const QString &fileName);
    static QString droppedFile(const QMimeData *data);

    // the plate and what the window does with it
    PlateState *plateState = nullptr;
    ExperimentDocument *document = nullptr;
    ExperimentFiles *files = nullptr;
    ExportActions *exportActions = nullptr;

    // the parts on show
    SelectionWidget *selection = nullptr;
    DilutionDefiner *form = nullptr;
    PlateView *plate = nullptr;
    ProcedurePanel *procedure = nullptr;
    FindingsPanel *findings = nullptr;
    QDockWidget *tableDock = nullptr;
    QDockWidget *dilutionDock = nullptr;
    // the plate's size, always in the status bar
    QLabel *formatLabel = nullptr;

    WindowMenus *menus = nullptr;
    // the docks get their first widths once, when the window first shows
    bool docksSized = false;
    // the findings' summary last put in the status bar, and what led it,
    // so that a check arriving later replaces it and nothing else
    QString shownSummary;
    QString summaryLead;
};
