#include "app/mainwindow.h"

#include "app/experimentdocument.h"
#include "app/experimentfiles.h"
#include "app/exportactions.h"
#include "app/findingspanel.h"
#include "app/layoutimporter.h"
#include "app/platedesigner.h"
#include "app/limitseditor.h"
#include "app/platestate.h"
#include "app/procedurepanel.h"
#include "app/recentfiles.h"
#include "app/recoveryfile.h"
#include "app/runaside.h"
#include "core/plate/model.h"
#include "core/plate/modqsortproxymodel.h"
#include "dilution/dilutiondefiner.h"
#include "plate/plateview.h"
#include "plate/selectionwidget.h"
#include "plate/viewevents.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>

MainWindow::MainWindow()
    : QMainWindow(nullptr)
{
    auto *plateModel = new Model(this);
    selection = new SelectionWidget;
    selection->setMinimumWidth(300);
    selection->setMaximumWidth(800);
    selection->setPlateModel(plateModel->createPlateTable(selection));
    plateState = new PlateState(plateModel, selection->proxyModel(), this);

    form = new DilutionDefiner(selection->proxyModel(), nullptr);
    form->setMinimumWidth(320);

    plate = new PlateView(selection->proxyModel(), this);
    plate->setMinimumSize(600, 500);
    setCentralWidget(plate);

    procedure = new ProcedurePanel(plateState);
    findings = new FindingsPanel(plateState);
    document = new ExperimentDocument(plateState, this);
    exportActions = new ExportActions(plateState, document, this);
    menus = new WindowMenus(this, document->undoStack());
    connectActions();
    statusBar()->showMessage(tr("Ready"));
    formatLabel = new QLabel(plateState->format().description());
    formatLabel->setObjectName(QStringLiteral("plateFormatLabel"));
    statusBar()->addPermanentWidget(formatLabel);
    createDocks();
    connectComponents();
    document->startDocument(QString());

    // The names the new table was given are no step of the user's.
    plateModel->plateTable()->clearJournal();
    setLimits(PipettingLimits::load(plateState->format()));
    // The first step's side before it holds the empty plate's findings under
    // these limits, so that undoing it brings them back.
    runChecks();
    setAcceptDrops(true);
}

MainWindow::~MainWindow() = default;

void MainWindow::connectActions()
{
    auto *recentFiles = new RecentFiles(menus->recent(), this);
    files = new ExperimentFiles(plateState, document, plate, recentFiles, this);
    connect(recentFiles, &RecentFiles::fileChosen, this, [this](const QString &fileName) {
        if (maybeSave())
            files->loadFile(fileName);
    });
    connect(menus->newPlate(), &QAction::triggered, files, &ExperimentFiles::newPlate);
    connect(menus->newSize(), &QAction::triggered, files, &ExperimentFiles::newPlateOfAnotherSize);
    connect(menus->open(), &QAction::triggered, files, &ExperimentFiles::open);
    auto *layoutImporter = new LayoutImporter(plateState, document, plate, this);
    connect(menus->importLayout(), &QAction::triggered, layoutImporter, &LayoutImporter::importLayout);
    connect(layoutImporter, &LayoutImporter::statusMessage, this, &MainWindow::showTimedMessage);
    auto *designer = new PlateDesigner(plateState, files, this);
    connect(menus->designPlates(), &QAction::triggered, designer, &PlateDesigner::designPlates);
    connect(designer, &PlateDesigner::statusMessage, this, &MainWindow::showTimedMessage);
    connect(menus->save(), &QAction::triggered, files, &ExperimentFiles::save);
    connect(menus->saveAs(), &QAction::triggered, files, &ExperimentFiles::saveAs);
    connect(menus->quit(), &QAction::triggered, this, &QWidget::close);
    connect(menus->about(), &QAction::triggered, this, &MainWindow::about);
    connect(menus->printPreview(), &QAction::triggered, exportActions, &ExportActions::printPreview);
    connect(menus->print(), &QAction::triggered, exportActions, &ExportActions::print);
    connect(menus, &WindowMenus::exportChosen, exportActions, &ExportActions::exportShownWells);
    auto *limitsEditor = new LimitsEditor(plateState, document, this);
    connect(menus->limits(), &QAction::triggered, limitsEditor, &LimitsEditor::edit);
    connect(limitsEditor, &LimitsEditor::limitsChanged, this, [this] { showCheckSummary(); });
}

void MainWindow::createDocks()
{
    tableDock = new QDockWidget(tr("Table View"), this);
    tableDock->setObjectName(QStringLiteral("tableDock"));
    tableDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea | Qt::TopDockWidgetArea);
    tableDock->setWidget(selection);
    addDockWidget(Qt::RightDockWidgetArea, tableDock);
    menus->view()->addAction(tableDock->toggleViewAction());
    // Columns as wide as their headings, no wider.
    QTableView *table = selection->tableView();
    const QFontMetrics headings(table->horizontalHeader()->font());
    for (int column = 0; column < PlateColumn::Count; ++column) {
        const QString heading = table->model()->headerData(column, Qt::Horizontal).toString();
        // the Well column also shows the sort mark
        const int sortMark = column == PlateColumn::Well ? 16 : 0;
        table->setColumnWidth(column, headings.horizontalAdvance(heading) + 10 + sortMark);
    }

    dilutionDock = new QDockWidget(tr("Dilution"), this);
    dilutionDock->setObjectName(QStringLiteral("dilutionDock"));
    // On a small screen the form scrolls rather than being cut off, but
    // never narrower than its own minimum, so that its buttons read in full.
    auto *formScroller = new QScrollArea;
    formScroller->setWidget(form);
    formScroller->setFrameShape(QFrame::NoFrame);
    formScroller->setMinimumWidth(form->minimumWidth() + formScroller->verticalScrollBar()->sizeHint().width());
    dilutionDock->setWidget(formScroller);
    addDockWidget(Qt::LeftDockWidgetArea, dilutionDock);
    menus->view()->addAction(dilutionDock->toggleViewAction());

    auto *textDock = new QDockWidget(tr("Text View"), this);
    textDock->setObjectName(QStringLiteral("textDock"));
    textDock->setWidget(procedure);
    addDockWidget(Qt::RightDockWidgetArea, textDock);
    menus->view()->addAction(textDock->toggleViewAction());

    // Below the plate, like a list of problems under an editor; a few
    // lines high so that the plate keeps its room. The form's dock keeps
    // the whole height of the window's left side, so that on a laptop
    // screen the form needs no scrolling.
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    auto *findingsDock = new QDockWidget(tr("Findings"), this);
    findingsDock->setObjectName(QStringLiteral("findingsDock"));
    findingsDock->setWidget(findings);
    addDockWidget(Qt::BottomDockWidgetArea, findingsDock);
    resizeDocks({findingsDock}, {findings->fontMetrics().lineSpacing() * 5}, Qt::Vertical);
    menus->view()->addAction(findingsDock->toggleViewAction());
}

void MainWindow::connectComponents()
{
    connect(files, &ExperimentFiles::statusMessage, this, &MainWindow::showTimedMessage);
    connect(files, &ExperimentFiles::summaryDue, this, [this] { showCheckSummary(); });
    connect(files, &ExperimentFiles::procedureOutOfDate, procedure, &ProcedurePanel::markOutOfDate);
    connect(files, &ExperimentFiles::formatChanged, this,
            [this](const PlateFormat &format) { formatLabel->setText(format.description()); });
    connect(exportActions, &ExportActions::statusMessage, this, &MainWindow::showTimedMessage);

    connect(document, &ExperimentDocument::fileNameChanged, this, &MainWindow::showFileName);
    // Every written cell lands here, and rebuilding an unchanged title is not free.
    connect(document, &ExperimentDocument::modifiedChanged, this, &QWidget::setWindowModified);
    connect(document, &ExperimentDocument::plateChanged, procedure, &ProcedurePanel::markOutOfDate);
    connect(document, &ExperimentDocument::stepCrossed, this, [this] {
        // The selection is as it was: the table follows the written cells by itself.
        plate->updateColors(plateState->rows(), plateState->series());
        showCheckSummary();
    });
    connect(document, &ExperimentDocument::stepsDropped, this, &MainWindow::showStatusMessage);
    connect(document, &ExperimentDocument::recoveryFailed, this,
            [this](const QString &message) { statusBar()->showMessage(message); });
    // Every write through the table's proxy is an edit of the experiment.
    connect(selection->proxyModel(), &ModQSortProxyModel::modelModified, this,
            [this] { document->setModified(true); });
    connect(selection->proxyModel(), &ModQSortProxyModel::writeRefused, this, &MainWindow::showStatusMessage);

    connect(plateState, &PlateState::notesChanged, this, [this](const PlateNotes &notes) {
        plate->setWellNotes(notes);
        findings->refresh();
    });
    // The check runs on a thread of its own: until it arrives the findings
    // and the procedure say so, and the status bar's summary follows it.
    connect(plateState, &PlateState::checkingChanged, this, [this](bool checking) {
        const bool summaryShown = statusBar()->currentMessage() == shownSummary;
        findings->setChecking(checking);
        procedure->setChecking(checking);
        if (summaryShown)
            showCheckSummary(summaryLead);
    });
    // An action that waits for the check says so until the check arrives.
    connect(plateState, &PlateState::waitingForChecks, this, [this] {
        summaryLead.clear();
        shownSummary = tr("Waiting for the check of the plate…");
        statusBar()->showMessage(shownSummary);
    });
    connect(findings, &FindingsPanel::seriesChosen, plate, &PlateView::selectWells);

    connect(form, &DilutionDefiner::calculateRequested, procedure, &ProcedurePanel::calculate);
    connect(procedure, &ProcedurePanel::nothingSelected, this, &MainWindow::showStatusMessage);
    connect(procedure, &ProcedurePanel::calculated, this, [this](int series) {
        runChecks();
        showCheckSummary(series > 1 ? tr("%1 series planned. ").arg(series) : QString());
    });
    connect(form, &DilutionDefiner::fillLayoutChosen, selection, &SelectionWidget::setFillLayout);
    connect(form, &DilutionDefiner::calculateQuantitiesParams, selection, &SelectionWidget::fillSelection);
    connect(form, &DilutionDefiner::statusMessage, this, &MainWindow::showStatusMessage);
    connect(plate, &PlateView::wellsSelected, selection, &SelectionWidget::showWells);
    // After the table shows the new selection: its findings, and the
    // procedure of the wells shown before is out of date.
    connect(plate, &PlateView::wellsSelected, this, [this] {
        findings->refresh();
        showCheckSummary();
        procedure->markOutOfDate();
    });
    // A status tip or a timed message leaves the findings' summary behind.
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString &message) {
        if (message.isEmpty() && !findings->summary().isEmpty())
            statusBar()->showMessage(findings->summary());
    });

    // Undo steps, each made once its action is done: an apply after the
    // form and the series fill have run, with the plate shaded from the rows
    // the checks read too; a cell edit after the table has written it.
    connect(form, &DilutionDefiner::applied, this, [this] {
        plate->updateColors(plateState->rows(), plateState->series());
        const int wells = selection->proxyModel()->rowCount();
        document->recordStep(wells == 1 ? tr("Apply to 1 well") : tr("Apply to %1 wells").arg(wells));
        showCheckSummary();
    });
    QTableView *table = selection->tableView();
    connect(table->itemDelegate(), &QAbstractItemDelegate::commitData, this, [this, table] {
        const QModelIndex cell = table->currentIndex();
        if (!cell.isValid()) {
            document->recordStep(tr("Edit a cell"));
            return;
        }
        document->recordStep(tr("Edit %1 of %2")
                                     .arg(cell.model()->headerData(cell.column(), Qt::Horizontal).toString(),
                                          cell.siblingAtColumn(PlateColumn::Well).data().toString()));
    });
}

void MainWindow::openFile(const QString &fileName)
{
    files->loadFile(fileName);
}

bool MainWindow::offerRecovery()
{
    return files->offerRecovery();
}

bool MainWindow::maybeSave()
{
    return files->maybeSave();
}

void MainWindow::setLimits(const PipettingLimits &bench)
{
    plateState->setLimits(bench);
}

const PipettingLimits &MainWindow::limits() const
{
    return plateState->limits();
}

const PlateNotes &MainWindow::notes() const
{
    plateState->waitForChecks();
    return plateState->notes();
}

void MainWindow::runChecks()
{
    plateState->runChecks();
}

bool MainWindow::workInProgress() const
{
    return document->isModified();
}

Model *MainWindow::model() const
{
    return plateState->model();
}

QPlainTextEdit *MainWindow::textEdit() const
{
    return procedure->textEdit();
}

QLabel *MainWindow::staleNotice() const
{
    return procedure->staleNotice();
}

QListView *MainWindow::findingsList() const
{
    return findings;
}

QUndoStack *MainWindow::undoStack() const
{
    return document->undoStack();
}

UndoBound *MainWindow::undoBound() const
{
    return document->undoBound();
}

RecoveryFile *MainWindow::recoveryFile() const
{
    return document->recoveryFile();
}

void MainWindow::about()
{
    QMessageBox::about(this, tr("About Tessaro"),
                       tr("Tessaro is a free dilution calculator. It can do serial dilutions <b> with "
                          "non-constant sample volumes</b> and <b>custom concentration steps.</b> Let "
                          "Tessaro do the math!")
                               + QStringLiteral("<p>")
                               + tr("Version %1").arg(QCoreApplication::applicationVersion().toHtmlEscaped())
                               + QStringLiteral("</p>"));
}

void MainWindow::showStatusMessage(const QString &message)
{
    showTimedMessage(message, 5000);
}

void MainWindow::showTimedMessage(const QString &message, int timeout)
{
    statusBar()->showMessage(message, timeout);
}

void MainWindow::showCheckSummary(const QString &lead)
{
    if (findings->summary().isEmpty())
        return;
    summaryLead = lead;
    shownSummary = lead + findings->summary();
    statusBar()->showMessage(shownSummary);
}

void MainWindow::showFileName(const QString &fileName)
{
    setWindowFilePath(fileName);
    setWindowTitle(tr("%1[*] - Tessaro").arg(fileName.isEmpty() ? tr("Untitled") : QFileInfo(fileName).fileName()));
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (docksSized)
        return;
    docksSized = true;
    // Once the window has its size: the whole form, and a table wide enough
    // to show the well, names, concentration and volumes, where the screen
    // has room for them beside the plate.
    QTableView *table = selection->tableView();
    int shownColumns = table->verticalHeader()->sizeHint().width() + 2 * table->frameWidth()
            + table->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column <= PlateColumn::WellVolume; ++column)
        shownColumns += table->columnWidth(column);
    const int formWidth = form->sizeHint().width() + 20;
    resizeDocks({tableDock, dilutionDock}, {shownColumns, formWidth}, Qt::Horizontal);
}

namespace {

// how soon a close that came during a wait is tried again, in ms
constexpr int closeRetry = 50;

} // namespace

void MainWindow::closeEvent(QCloseEvent *event)
{
    // An Open or a Save that waits still needs the window: close once it is done.
    if (windowIsWaiting()) {
        event->ignore();
        QTimer::singleShot(closeRetry, this, &QWidget::close);
        return;
    }
    if (!maybeSave()) {
        event->ignore();
        return;
    }
    document->close();
    event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag is no input the waits hold back: while an action waits, no
    // file is taken, so that none opens under the action.
    if (!windowIsWaiting() && !droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const QString fileName = droppedFile(event->mimeData());
    if (fileName.isEmpty() || windowIsWaiting())
        return;
    event->acceptProposedAction();
    if (maybeSave())
        files->loadFile(fileName);
}

QString MainWindow::droppedFile(const QMimeData *data)
{
    if (!data->hasUrls() || data->urls().isEmpty() || !data->urls().constFirst().isLocalFile())
        return QString();
    return data->urls().constFirst().toLocalFile();
}
