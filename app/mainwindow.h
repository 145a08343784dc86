#pragma once

#include "core/exports.h"
#include "core/pipettingchecks.h"
#include "core/platechecks.h"
#include "core/platenotes.h"
#include "core/platesnapshot.h"

#include <QHash>
#include <QMainWindow>

class DilutionDefiner;
class PlateFormat;
class Model;
class PlateView;
class QAbstractItemModel;
class QAction;
class QDockWidget;
class QLabel;
class QListView;
class QMenu;
class QMimeData;
class QPlainTextEdit;
class QToolBar;
class QUndoStack;
class RecentFiles;
class RecoveryFile;
class SelectionWidget;
class UndoBound;

// The frame of the program: the plate in the centre, the dilution form in a
// dock on the left, the table of selected wells and the procedure text in
// docks on the right. It builds and connects the components and owns the
// experiment file operations.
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
    // checks every series and marks what cannot be pipetted in the table and on the plate
    void runChecks();

private slots:
    void newLetter();
    // asks for a plate size and starts an empty plate of it
    void newPlateOfAnotherSize();
    void save();
    void saveAs();
    void open();
    void loadFile(const QString &fileName);
    void print();
    void undo();
    void about();
    void setWorkInProgress();
    void getCalculationResults(QString);
    void resizeEvent(QResizeEvent *e) override;
    void showStatusMessage(const QString &message);
    void writeRecoveryFile();
    void editPipettingLimits();
    void printPreview();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

public:
    // the components
    Model *model = nullptr;
    SelectionWidget *selectionWidget = nullptr;
    QPlainTextEdit *textEdit = nullptr;
    QLabel *staleNotice = nullptr;
    QListView *findingsList = nullptr;
    DilutionDefiner *dilutionDefiner = nullptr;
    PlateView *plateView = nullptr;
    QDockWidget *tableDock = nullptr;
    QDockWidget *dilutionDock = nullptr;

    // menus, tool bar and actions
    QMenu *fileMenu = nullptr;
    QMenu *editMenu = nullptr;
    QMenu *viewMenu = nullptr;
    QMenu *aboutMenu = nullptr;
    QToolBar *fileToolBar = nullptr;
    QAction *newAct = nullptr;
    QAction *newSizeAct = nullptr;
    QAction *saveAct = nullptr;
    QAction *saveAsAct = nullptr;
    QAction *openAct = nullptr;
    QAction *aboutAct = nullptr;
    QAction *quitAct = nullptr;
    QAction *undoAct = nullptr;
    QAction *redoAct = nullptr;
    QAction *limitsAct = nullptr;
    QAction *printPreviewAct = nullptr;
    QAction *printAct = nullptr;
    QMenu *exportMenu = nullptr;
    QUndoStack *undoStack = nullptr;
    UndoBound *undoBound = nullptr;
    QMenu *recentMenu = nullptr;
    RecentFiles *recentFiles = nullptr;
    RecoveryFile *recoveryFile = nullptr;

    // the plate's size, always in the status bar
    QLabel *formatLabel = nullptr;

    // changed since it was last saved, and the file it was last saved to or
    // opened from
    bool workInProgress = false;
    QString currentFile;
    // the docks get their first widths once, when the window first shows
    bool docksSized = false;
    // Each plate the window held since its size last changed is a document:
    // the one it started with, and each opened, restored or begun with New
    // Plate. Its file is the one it came from or was last saved to, so that
    // undo and redo show each state of the plate under its own document's
    // file, a save made since included.
    QStringList documentFiles;
    int currentDocument = 0;
    // the document of the plate as the last step recorded or crossed left it
    int committedDocument = 0;
    // each file this window read or wrote, with its size and time then
    QHash<QString, QString> knownStamps;
    // what the bench can do, as the plate's file gives it or the dialog set
    // it, and what the plate asks beyond it
    PipettingLimits limits;
    PlateNotes notes;
    // the status bar's word on them, shown again whenever it is free
    QString checkSummary;
    PlateChecks plateChecks;
    // the plate's rows as last read, and whether the table changed since
    mutable QList<SeriesRow> plateRows;
    mutable QList<Series> plateSeriesFound;
    mutable bool plateRowsStale = true;

private:
    void createActions();
    void createMenus();
    void createToolBar();
    void createDocks();
    void connectComponents();
    // Save writes to the plate's file when it has one; Save As always asks
    bool saveExperiment();
    bool saveExperimentAs();
    bool writeExperiment(const QString &fileName);
    QAbstractItemModel *plateTable() const;
    // makes the plate an empty one of this size, with its own well capacity;
    // the undo steps of the plate before go, as they fit no other size
    void setPlateFormat(const PlateFormat &format);
    // makes an undo step of what changed since the last one
    void recordStep(const QString &text);
    // the plate now matches its file: the undo stack's clean state
    void markSaved();
    // says in the status bar what the last refresh of the findings found,
    // after a lead such as how many series were planned
    void showCheckSummary(const QString &lead = QString());
    // shows these findings of the plate in the table, on the plate and in
    // the findings list
    void showNotes(const PlateNotes &plateNotes);
    // lists the findings of the shown wells and words their summary
    void refreshFindings();
    // the rows the table shows (the whole plate when it shows none), in plate order
    QList<SeriesRow> seriesRowsShown() const;
    // every row of the plate and the series in them, read once after each
    // change of the plate table
    const QList<SeriesRow> &plateSeriesRows() const;
    const QList<Series> &plateSeries() const;
    // the procedure on show no longer belongs to the plate or the selection
    void markProcedureOutOfDate();
    // the report of the wells the table shows (the whole plate when it
    // shows none), in plate order
    Report shownReport() const;
    enum class ExportFormat { PlateMap, WellList, SerialTransfers, DirectTransfers, SerialWorklist, DirectWorklist, Pdf };
    void exportShownWells(ExportFormat format);
    // asks before a file of transfers is written from a plan with problems;
    // true when there are none or the user exports anyway
    bool confirmUnpipettable(const QList<Finding> &problems);
    bool readFile(const QString &fileName);
    // file dialogs start in the folder used last and offer a name with the
    // right extension
    QString lastFolder() const;
    void rememberFolder(const QString &fileName);
    QString suggestedFile(const QString &extension) const;
    void setModified(bool modified);
    // the plate is a new document, of this file or of none yet
    void startDocument(const QString &fileName);
    void setCurrentFile(const QString &fileName);
    static QString droppedFile(const QMimeData *data);
    void warnUnreadable(const QString &fileName, const QString &reason);
    QAction *createAction(const QString &text, const QString &icon, QKeySequence::StandardKey key,
                          const QString &statusTip);
};
