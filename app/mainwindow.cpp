#include "app/mainwindow.h"

#include "app/pipettinglimitsdialog.h"
#include "app/platecommand.h"
#include "app/recentfiles.h"
#include "app/recoveryfile.h"
#include "core/bulkwrite.h"
#include "core/converter.h"
#include "core/diagnostics.h"
#include "core/experimentfile.h"
#include "core/findingsmodel.h"
#include "core/exports.h"
#include "core/model.h"
#include "core/modqsortproxymodel.h"
#include "core/series.h"
#include "core/seriesplan.h"
#include "core/wellnames.h"
#include "dilution/calculator.h"
#include "dilution/dilutiondefiner.h"
#include "dilution/dilutiondefinerui.h"
#include "plate/plateview.h"
#include "plate/selectionwidget.h"
#include "plate/viewevents.h"
#include "report/printedreport.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QInputDialog>
#include <QDir>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSettings>
#include <QStatusBar>
#include <QTableView>
#include <QTextDocument>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>

MainWindow::MainWindow()
    : QMainWindow(nullptr)
{
    Converter converter;
    diagnostic() << "converting.... "
                 << Converter::convert(1.0, QStringLiteral("ng/ul"), QStringLiteral("mM"), 1000.0);
    workInProgress = false;

    model = new Model(this);
    textEdit = new QPlainTextEdit;
    // Tab leaves the text rather than typing into it, so the keyboard can
    // reach every part of the window. The procedure is the plan's, never
    // typed: it is read only.
    textEdit->setTabChangesFocus(true);
    textEdit->setReadOnly(true);

    selectionWidget = new SelectionWidget;
    selectionWidget->setMinimumWidth(300);
    selectionWidget->setMaximumWidth(800);
    selectionWidget->setPlateModel(model->createPlateTable(selectionWidget));

    dilutionDefiner = new DilutionDefiner(selectionWidget->proxyModel, nullptr);
    dilutionDefiner->setMinimumWidth(320);

    plateView = new PlateView(selectionWidget->proxyModel, this);
    plateView->setMinimumSize(600, 500);
    setCentralWidget(plateView);

    undoStack = new QUndoStack(this);
    createActions();
    createMenus();
    createToolBar();
    statusBar()->showMessage(tr("Ready"));
    formatLabel = new QLabel(plateFormatOf(plateTable()).description());
    formatLabel->setObjectName(QStringLiteral("plateFormatLabel"));
    statusBar()->addPermanentWidget(formatLabel);
    createDocks();
    startDocument(QString());
    connectComponents();

    // The names the new table was given are no step of the user's.
    model->plateTable->clearJournal();
    // Any change of the plate table, a batch's single announcement included,
    // makes the rows read again when next asked for.
    QAbstractItemModel *plate = plateTable();
    auto stale = [this] { plateRowsStale = true; };
    connect(plate, &QAbstractItemModel::dataChanged, this, stale);
    connect(plate, &QAbstractItemModel::modelReset, this, stale);
    connect(plate, &QAbstractItemModel::rowsInserted, this, stale);
    connect(plate, &QAbstractItemModel::rowsRemoved, this, stale);
    connect(plate, &QAbstractItemModel::columnsInserted, this, stale);
    connect(plate, &QAbstractItemModel::columnsRemoved, this, stale);
    setLimits(PipettingLimits::load(plateFormatOf(plateTable())));
    // The first step's side before it holds the empty plate's findings under
    // these limits, so that undoing it brings them back.
    runChecks();
    connect(undoStack, &QUndoStack::cleanChanged, this, [this](bool clean) { setModified(!clean); });

    setAcceptDrops(true);
    recoveryFile = new RecoveryFile(this);
    connect(recoveryFile, &RecoveryFile::due, this, &MainWindow::writeRecoveryFile);
}

// The undo stack, a child, says it is clean once more as it ends, when this
// window is no longer whole enough to hear it.
MainWindow::~MainWindow()
{
    disconnect(undoStack, nullptr, this, nullptr);
}

QAction *MainWindow::createAction(const QString &text, const QString &icon, QKeySequence::StandardKey key,
                                  const QString &statusTip)
{
    auto *action = icon.isEmpty() ? new QAction(text, this) : new QAction(QIcon(icon), text, this);
    if (key != QKeySequence::UnknownKey)
        action->setShortcuts(key);
    action->setStatusTip(statusTip);
    return action;
}

void MainWindow::createActions()
{
    newAct = createAction(tr("&New Plate"), QStringLiteral(":/images/new.png"), QKeySequence::New,
                          tr("Create a new plate"));
    newSizeAct = createAction(tr("New Plate of Another Si&ze..."), QString(), QKeySequence::UnknownKey,
                              tr("Create a new plate of 6 to 1536 wells"));
    connect(newSizeAct, &QAction::triggered, this, &MainWindow::newPlateOfAnotherSize);
    openAct = createAction(tr("&Open..."), QStringLiteral(":/images/open.png"), QKeySequence::Open,
                           tr("Open existing experiment"));
    saveAct = createAction(tr("&Save..."), QStringLiteral(":/images/save.png"), QKeySequence::Save,
                           tr("Save the current form plate"));
    saveAsAct = createAction(tr("Save &As..."), QString(), QKeySequence::UnknownKey,
                             tr("Save the plate under a new name"));
    // Not every platform theme binds the standard Save As key.
    saveAsAct->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    connect(saveAsAct, &QAction::triggered, this, &MainWindow::saveAs);
    quitAct = createAction(tr("&Quit"), QString(), QKeySequence::Quit, tr("Quit the application"));
    aboutAct = createAction(tr("&About"), QString(), QKeySequence::UnknownKey,
                            tr("Show the application's About box"));

    connect(newAct, SIGNAL(triggered()), this, SLOT(newLetter()));
    connect(openAct, SIGNAL(triggered()), this, SLOT(open()));
    connect(saveAct, SIGNAL(triggered()), this, SLOT(save()));
    connect(quitAct, SIGNAL(triggered()), this, SLOT(close()));
    connect(aboutAct, SIGNAL(triggered()), this, SLOT(about()));

    printPreviewAct = createAction(tr("Print Pre&view..."), QString(), QKeySequence::UnknownKey,
                                   tr("Show the report of the shown wells as it will print"));
    printAct = createAction(tr("&Print..."), QStringLiteral(":/images/print.png"), QKeySequence::Print,
                            tr("Print the report of the shown wells"));
    connect(printPreviewAct, &QAction::triggered, this, &MainWindow::printPreview);
    connect(printAct, &QAction::triggered, this, &MainWindow::print);

    limitsAct = createAction(tr("Pipetting limits..."), QString(), QKeySequence::UnknownKey,
                             tr("Set the smallest volume to pipette and what a well and the mixing tube hold"));
    connect(limitsAct, &QAction::triggered, this, &MainWindow::editPipettingLimits);

    undoAct = undoStack->createUndoAction(this, tr("&Undo"));
    undoAct->setIcon(QIcon(QStringLiteral(":/images/undo.png")));
    undoAct->setShortcuts(QKeySequence::Undo);
    undoAct->setStatusTip(tr("Take back the last change of the plate"));
    redoAct = undoStack->createRedoAction(this, tr("&Redo"));
    redoAct->setShortcuts(QKeySequence::Redo);
    redoAct->setStatusTip(tr("Make the change taken back again"));
}

void MainWindow::createMenus()
{
    fileMenu = menuBar()->addMenu(tr("&File"));
    fileMenu->addAction(newAct);
    fileMenu->addAction(newSizeAct);
    fileMenu->addAction(saveAct);
    fileMenu->addAction(saveAsAct);
    fileMenu->addAction(openAct);
    recentMenu = fileMenu->addMenu(tr("Open &Recent"));
    recentFiles = new RecentFiles(recentMenu, this);
    connect(recentFiles, &RecentFiles::fileChosen, this, [this](const QString &fileName) {
        if (maybeSave())
            loadFile(fileName);
    });
    fileMenu->addAction(printPreviewAct);
    fileMenu->addAction(printAct);
    exportMenu = fileMenu->addMenu(tr("&Export"));
    const QList<QPair<QString, ExportFormat>> exports = {
        {tr("Plate map (CSV)..."), ExportFormat::PlateMap},
        {tr("Well list (CSV)..."), ExportFormat::WellList},
        {tr("Transfer list, serial (CSV)..."), ExportFormat::SerialTransfers},
        {tr("Transfer list, direct (CSV)..."), ExportFormat::DirectTransfers},
        {tr("Worklist, serial (GWL)..."), ExportFormat::SerialWorklist},
        {tr("Worklist, direct (GWL)..."), ExportFormat::DirectWorklist},
        {tr("Report (PDF)..."), ExportFormat::Pdf}};
    for (const auto &entry : exports) {
        QAction *action = exportMenu->addAction(entry.first);
        const ExportFormat format = entry.second;
        connect(action, &QAction::triggered, this, [this, format] { exportShownWells(format); });
    }
    fileMenu->addSeparator();
    fileMenu->addAction(quitAct);

    editMenu = menuBar()->addMenu(tr("&Edit"));
    editMenu->addAction(undoAct);
    editMenu->addAction(redoAct);
    editMenu->addSeparator();
    editMenu->addAction(limitsAct);

    viewMenu = menuBar()->addMenu(tr("&View"));
    menuBar()->addSeparator();

    aboutMenu = menuBar()->addMenu(tr("&About"));
    aboutMenu->addAction(aboutAct);
}

void MainWindow::createToolBar()
{
    fileToolBar = addToolBar(tr("File"));
    fileToolBar->addAction(newAct);
    fileToolBar->addAction(saveAct);
    fileToolBar->addAction(openAct);
    fileToolBar->addAction(printAct);
    fileToolBar->addAction(undoAct);
}

void MainWindow::createDocks()
{
    tableDock = new QDockWidget(tr("Table View"), this);
    tableDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea | Qt::TopDockWidgetArea);
    tableDock->setWidget(selectionWidget);
    addDockWidget(Qt::RightDockWidgetArea, tableDock);
    viewMenu->addAction(tableDock->toggleViewAction());
    // Columns as wide as their headings, no wider.
    QTableView *table = selectionWidget->tableView;
    const QFontMetrics headings(table->horizontalHeader()->font());
    for (int column = 0; column < PlateColumn::Count; ++column) {
        const QString heading = table->model()->headerData(column, Qt::Horizontal).toString();
        // the Well column also shows the sort mark
        const int sortMark = column == PlateColumn::Well ? 16 : 0;
        table->setColumnWidth(column, headings.horizontalAdvance(heading) + 10 + sortMark);
    }

    dilutionDock = new QDockWidget(tr("Dilution"), this);
    // On a small screen the form scrolls rather than being cut off.
    auto *formScroller = new QScrollArea;
    formScroller->setWidget(dilutionDefiner);
    formScroller->setFrameShape(QFrame::NoFrame);
    // The form scrolls on a small screen, but never narrower than its own
    // minimum, so that its buttons read in full.
    formScroller->setMinimumWidth(dilutionDefiner->minimumWidth()
                                  + formScroller->verticalScrollBar()->sizeHint().width());
    dilutionDock->setWidget(formScroller);
    addDockWidget(Qt::LeftDockWidgetArea, dilutionDock);
    viewMenu->addAction(dilutionDock->toggleViewAction());

    auto *textDock = new QDockWidget(tr("Text View"), this);
    // Above the procedure, a line says when the plate, the selection or the
    // limits have changed since it was calculated.
    staleNotice = new QLabel(tr("Out of date: the plate, the selection or the limits changed since this "
                                "procedure was calculated. Calculate again to update it."));
    staleNotice->setObjectName(QStringLiteral("staleNotice"));
    staleNotice->setWordWrap(true);
    staleNotice->setStyleSheet(QStringLiteral("QLabel { background: #fff3cd; color: #7a4b00; padding: 4px; }"));
    staleNotice->hide();
    auto *procedureBox = new QWidget;
    auto *procedureLayout = new QVBoxLayout(procedureBox);
    procedureLayout->setContentsMargins(0, 0, 0, 0);
    procedureLayout->setSpacing(0);
    procedureLayout->addWidget(staleNotice);
    procedureLayout->addWidget(textEdit);
    textDock->setWidget(procedureBox);
    addDockWidget(Qt::RightDockWidgetArea, textDock);
    viewMenu->addAction(textDock->toggleViewAction());

    // Every finding of the shown wells, one line each; a click selects the
    // wells of its series.
    auto *findingsDock = new QDockWidget(tr("Findings"), this);
    findingsDock->setObjectName(QStringLiteral("findingsDock"));
    findingsList = new QListView;
    findingsList->setObjectName(QStringLiteral("findingsList"));
    findingsList->setModel(new FindingsModel(findingsList));
    findingsList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every finding is a line: none is laid out just to learn its height.
    findingsList->setUniformItemSizes(true);
    // Plain sentences need no text shaping; a full plate's findings repaint
    // within a frame without it.
    QFont findingsFont = findingsList->font();
    findingsFont.setStyleStrategy(QFont::PreferNoShaping);
    findingsList->setFont(findingsFont);
    findingsDock->setWidget(findingsList);
    // Below the plate, like a list of problems under an editor; a few
    // lines high so that the plate keeps its room.
    addDockWidget(Qt::BottomDockWidgetArea, findingsDock);
    resizeDocks({findingsDock}, {findingsList->fontMetrics().lineSpacing() * 5}, Qt::Vertical);
    viewMenu->addAction(findingsDock->toggleViewAction());
    connect(findingsList, &QListView::clicked, this, [this](const QModelIndex &finding) {
        plateView->selectWells(finding.data(Qt::UserRole).toStringList());
    });
}

void MainWindow::connectComponents()
{
    // The plate is shaded from the rows the checks read too, read once.
    connect(dilutionDefiner->ui->applyButton, &QPushButton::clicked, this,
            [this] { plateView->updateColors(plateSeriesRows(), plateSeries()); });
    connect(dilutionDefiner->ui->calculateButton, SIGNAL(clicked()),
            selectionWidget, SLOT(calculatePipetingProcedure()));
    connect(dilutionDefiner, &DilutionDefiner::fillLayoutChosen, selectionWidget, &SelectionWidget::setFillLayout);
    connect(dilutionDefiner, SIGNAL(calculateQuantitiesParams(byte,double,double)),
            selectionWidget, SLOT(fillSelection(byte,double,double)));
    connect(plateView, SIGNAL(searchString(QString)), selectionWidget, SLOT(textFilterChanged(QString)));
    // After the table shows the new selection: its findings, and the
    // procedure of the wells shown before is out of date.
    connect(plateView, &PlateView::searchString, this, [this] {
        refreshFindings();
        showCheckSummary();
        markProcedureOutOfDate();
    });
    // A status tip or a timed message leaves the findings' summary behind.
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString &message) {
        if (message.isEmpty() && !checkSummary.isEmpty())
            statusBar()->showMessage(checkSummary);
    });
    connect(selectionWidget->calculator, SIGNAL(sendCalculationResults(QString)),
            this, SLOT(getCalculationResults(QString)));
    connect(dilutionDefiner, &DilutionDefiner::statusMessage, this, &MainWindow::showStatusMessage);
    connect(selectionWidget, &SelectionWidget::statusMessage, this, &MainWindow::showStatusMessage);
    connect(selectionWidget->proxyModel, &ModQSortProxyModel::writeRefused, this, &MainWindow::showStatusMessage);
    // Every write through the table's proxy is an edit of the experiment.
    connect(selectionWidget->proxyModel, SIGNAL(modelModified()), this, SLOT(setWorkInProgress()));

    // Undo steps, each made once its action is done: an apply after the
    // form, the series fill and the reshading have run, a cell edit after
    // the table has written it.
    connect(dilutionDefiner, &DilutionDefiner::applied, this, [this] {
        const int wells = selectionWidget->proxyModel->rowCount();
        recordStep(wells == 1 ? tr("Apply to 1 well") : tr("Apply to %1 wells").arg(wells));
        showCheckSummary();
    });
    QTableView *table = selectionWidget->tableView;
    connect(table->itemDelegate(), &QAbstractItemDelegate::commitData, this, [this, table] {
        const QModelIndex cell = table->currentIndex();
        if (!cell.isValid()) {
            recordStep(tr("Edit a cell"));
            return;
        }
        recordStep(tr("Edit %1 of %2")
                           .arg(cell.model()->headerData(cell.column(), Qt::Horizontal).toString(),
                                cell.siblingAtColumn(PlateColumn::Well).data().toString()));
    });
}

void MainWindow::newLetter()
{
    if (!maybeSave())
        return;
    QAbstractItemModel *plate = plateTable();
    for (int i = 1; i < plate->columnCount(); ++i)
        plate->setHeaderData(i, Qt::Horizontal, model->columnKeys.at(i), Qt::EditRole);
    {
        // Emptied cell by cell, molar masses included, so that the undo
        // step knows what each cell held; the well names stay.
        BulkWrite bulk(selectionWidget->proxyModel);
        clearPlate(plate);
    }
    // A new plate is planned for the limits kept for its size, whatever the
    // plate before it had from its file.
    setLimits(PipettingLimits::load(plateFormatOf(plate)));
    plateView->updateColors(plateSeriesRows(), plateSeries());
    plateView->getSearchString();
    startDocument(QString());
    recordStep(tr("New Plate"));
    markSaved();
    showCheckSummary();
}

void MainWindow::newPlateOfAnotherSize()
{
    if (!maybeSave())
        return;
    const QList<PlateFormat> formats = PlateFormat::standardFormats();
    QStringList choices;
    for (const PlateFormat &format : formats)
        choices.append(format.description());
    bool chosen = false;
    const QString choice = QInputDialog::getItem(this, tr("New Plate of Another Size"), tr("Plate size:"), choices,
                                                 formats.indexOf(plateFormatOf(plateTable())), false, &chosen);
    if (!chosen)
        return;
    setPlateFormat(formats.at(choices.indexOf(choice)));
    markSaved();
    markProcedureOutOfDate();
}

void MainWindow::setPlateFormat(const PlateFormat &format)
{
    model->plateTable->resetPlate(format);
    // Steps of a plate of another size cannot be written into this one,
    // and the documents they led through are gone with them.
    undoStack->clear();
    documentFiles.clear();
    startDocument(QString());
    committedDocument = currentDocument;
    setLimits(PipettingLimits::load(format));
    formatLabel->setText(format.description());
    // A plate of the same size keeps its drawing, so its wells are shaded
    // and named anew from the emptied table.
    plateView->updateColors(plateSeriesRows(), plateSeries());
    runChecks();
    plateView->getSearchString();
}

void MainWindow::save()
{
    saveExperiment();
}

void MainWindow::saveAs()
{
    saveExperimentAs();
}

namespace {

// What tells that a file changed: its size and the time it was last written.
QString fileStamp(const QString &fileName)
{
    const QFileInfo file(fileName);
    return file.exists() ? QStringLiteral("%1 %2").arg(file.size()).arg(file.lastModified().toMSecsSinceEpoch())
                         : QString();
}

} // namespace

bool MainWindow::saveExperiment()
{
    if (currentFile.isEmpty())
        return saveExperimentAs();
    // Another program, or another window, wrote the file since this window
    // read or wrote it: overwriting would lose that work unasked.
    const QString stamp = fileStamp(currentFile);
    if (knownStamps.contains(currentFile) && !stamp.isEmpty() && stamp != knownStamps.value(currentFile)) {
        QMessageBox box(QMessageBox::Warning, tr("File changed on disk"),
                        tr("%1 was changed on disk since Tessaro last opened or saved it. Overwrite it with "
                           "this plate?")
                                .arg(currentFile),
                        QMessageBox::Cancel, this);
        QPushButton *overwrite = box.addButton(tr("Overwrite"), QMessageBox::AcceptRole);
        box.setDefaultButton(QMessageBox::Cancel);
        box.exec();
        if (box.clickedButton() != overwrite)
            return false;
    }
    return writeExperiment(currentFile);
}

bool MainWindow::saveExperimentAs()
{
    // New plates are saved as Tessaro experiments; a plate read from an
    // .xml file keeps its kind unless the user picks the other.
    const QString experimentFilter = tr("Tessaro experiment (*.tessaro)");
    const QString xmlFilter = tr("XML (*.xml)");
    QFileDialog dialog(this, tr("Choose a file name"),
                       currentFile.isEmpty() ? suggestedFile(QStringLiteral("tessaro")) : currentFile,
                       experimentFilter + QStringLiteral(";;") + xmlFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const bool keepsXml = currentFile.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive);
    dialog.selectNameFilter(keepsXml ? xmlFilter : experimentFilter);
    dialog.setDefaultSuffix(keepsXml ? QStringLiteral("xml") : QStringLiteral("tessaro"));
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, xmlFilter](const QString &filter) {
        dialog.setDefaultSuffix(filter == xmlFilter ? QStringLiteral("xml") : QStringLiteral("tessaro"));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    rememberFolder(dialog.selectedFiles().constFirst());
    return writeExperiment(dialog.selectedFiles().constFirst());
}

bool MainWindow::writeExperiment(const QString &fileName)
{
    const QStringList keys = experimentKeys(model->columnKeys);
    diagnostic() << "hslist" << keys;
    const QByteArray bytes = experimentBytes(plateTable(), keys, limits);
    diagnostic().noquote() << QString::fromUtf8(bytes);
    QString error;
    if (!writeExperimentFile(fileName, bytes, &error)) {
        QMessageBox::warning(this, tr("Dock Widgets"), tr("Cannot write file %1:\n%2.").arg(fileName, error));
        return false;
    }
    statusBar()->showMessage(tr("Saved '%1'").arg(fileName), 2000);
    knownStamps.insert(fileName, fileStamp(fileName));
    // Every state of this plate that undo reaches is now of this file.
    documentFiles[currentDocument] = fileName;
    setCurrentFile(fileName);
    markSaved();
    recentFiles->add(fileName);
    recoveryFile->remove();
    return true;
}

void MainWindow::open()
{
    if (!maybeSave())
        return;
    const QString fileName = QFileDialog::getOpenFileName(this, QString(), lastFolder(),
                                                          tr("Tessaro experiment (*.tessaro *.xml);;"
                                                             "XML (*.xml);;All files (*)"));
    if (fileName.isEmpty())
        return;
    rememberFolder(fileName);
    loadFile(fileName);
}

void MainWindow::loadFile(const QString &fileName)
{
    const QString stamp = fileStamp(fileName);
    if (!readFile(fileName))
        return;
    knownStamps.insert(fileName, stamp);
    startDocument(fileName);
    recordStep(tr("Open %1").arg(QFileInfo(fileName).fileName()));
    markSaved();
    recentFiles->add(fileName);
}

bool MainWindow::readFile(const QString &fileName)
{
    QByteArray bytes;
    QString error;
    if (!readExperimentFile(fileName, &bytes, &error)) {
        warnUnreadable(fileName, error);
        return false;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QStringList keys = experimentKeys(model->columnKeys);
    ExperimentContent content;
    const bool readable = readExperiment(bytes, keys, &content, &error);
    if (readable) {
        // The file's plate, exactly: wells it does not name are empty.
        if (content.format != plateFormatOf(plateTable()))
            setPlateFormat(content.format);
        BulkWrite bulk(selectionWidget->proxyModel);
        clearPlate(plateTable());
        writeRecords(content, plateTable());
        // The file's plate is planned for the file's limits.
        setLimits(content.limits);
    }
    QApplication::restoreOverrideCursor();
    if (!readable) {
        warnUnreadable(fileName, error);
        return false;
    }

    model->columnKeys = keys;
    plateView->updateColors(plateSeriesRows(), plateSeries());
    // The table shows the plate's selection again, so that a load never
    // changes which wells Apply and Calculate work on.
    plateView->getSearchString();
    statusBar()->showMessage(tr("File loaded"), 2000);
    return true;
}

void MainWindow::openFile(const QString &fileName)
{
    loadFile(fileName);
}

bool MainWindow::offerRecovery()
{
    // Newest first; once a plate is restored the others wait for the next
    // start, as this window holds one plate.
    for (const QString &orphan : RecoveryFile::orphans()) {
        QMessageBox box(QMessageBox::Warning, tr("Unsaved plate found"),
                        tr("Tessaro found a plate that was not saved when it last ended. Restore it?"),
                        QMessageBox::NoButton, this);
        box.setInformativeText(tr("Last written %1.")
                                       .arg(QLocale().toString(QFileInfo(orphan).lastModified(), QLocale::LongFormat)));
        QPushButton *restore = box.addButton(tr("Restore"), QMessageBox::AcceptRole);
        QPushButton *discard = box.addButton(tr("Discard"), QMessageBox::DestructiveRole);
        box.addButton(tr("Keep for Later"), QMessageBox::RejectRole);
        box.exec();
        if (box.clickedButton() == discard) {
            QFile::remove(orphan);
            continue;
        }
        // A file that cannot be read is kept: readFile has said why.
        if (box.clickedButton() != restore || !readFile(orphan))
            continue;
        recoveryFile->adopt(orphan);
        // Restored work is not saved anywhere yet.
        startDocument(QString());
        recordStep(tr("Restore unsaved plate"));
        setModified(true);
        return true;
    }
    return false;
}

bool MainWindow::maybeSave()
{
    if (!workInProgress)
        return true;
    const QMessageBox::StandardButton answer =
            QMessageBox::warning(this, tr("Warning"), tr("Experiment was modified, but not saved!"),
                                 QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    if (answer == QMessageBox::Save)
        return saveExperiment();
    return answer == QMessageBox::Discard;
}

QAbstractItemModel *MainWindow::plateTable() const
{
    return selectionWidget->proxyModel->sourceModel();
}

void MainWindow::recordStep(const QString &text)
{
    markProcedureOutOfDate();
    QVector<CellChange> changes = takeChanges(model->plateTable);
    const PlateCommand::Side before{committedDocument, notes};
    committedDocument = currentDocument;
    runChecks();
    const PlateCommand::Side after{currentDocument, notes};
    // Without a changed cell the step still changes the document when it
    // leaves its file (an Open, a New Plate) or its limits.
    if (changes.isEmpty() && documentFiles.at(before.document) == documentFiles.at(after.document)
        && before.notes.limits() == after.notes.limits())
        return;
    undoStack->push(new PlateCommand(text, std::move(changes), before, after, selectionWidget->proxyModel,
                                     [this](const PlateCommand::Side &reached) {
        // After an undo or redo the window follows as after any change,
        // under the file the plate's document has now, a save since
        // included. What the step wrote back is where the plate now stands.
        model->plateTable->clearJournal();
        currentDocument = reached.document;
        committedDocument = reached.document;
        // The title is rebuilt only when it changes: that is a round trip
        // to the window system.
        if (documentFiles.at(reached.document) != currentFile)
            setCurrentFile(documentFiles.at(reached.document));
        // The plate's limits and its findings under them came with it.
        setLimits(reached.notes.limits());
        markProcedureOutOfDate();
        // The selection is as it was: the table follows the written cells
        // by itself.
        plateView->updateColors(plateSeriesRows(), plateSeries());
        showNotes(reached.notes);
        showCheckSummary();
    }));
}

void MainWindow::runChecks()
{
    showNotes(PlateNotes(plateChecks.check(plateSeries(), limits), plateFormatOf(plateTable()), limits));
}

void MainWindow::showNotes(const PlateNotes &plateNotes)
{
    notes = plateNotes;
    selectionWidget->proxyModel->setCellNotes(notes);
    plateView->setWellNotes(notes);
    refreshFindings();
}

void MainWindow::showCheckSummary(const QString &lead)
{
    if (!checkSummary.isEmpty())
        statusBar()->showMessage(lead + checkSummary);
}

void MainWindow::refreshFindings()
{
    // The shown wells, or the whole plate when none is selected; a finding
    // of the mixing tube is shown with any well of its series.
    const QSortFilterProxyModel *table = selectionWidget->proxyModel;
    const PlateFormat format = plateFormatOf(plateTable());
    const QList<SeriesRow> &plate = plateSeriesRows();
    const int shownRows = table->rowCount();
    const bool everyWellShown = shownRows == 0 || shownRows == format.wellCount();
    QVector<bool> shown(format.wellCount(), everyWellShown);
    if (!everyWellShown) {
        for (int row = 0; row < shownRows; ++row)
            shown[table->mapToSource(table->index(row, PlateColumn::Well)).row()] = true;
    }
    const QList<Finding> &found = notes.findings();
    QList<Finding> problems;
    if (everyWellShown) {
        problems = found;
    } else {
        for (int k = 0; k < found.size(); ++k) {
            const Finding &finding = found.at(k);
            const bool ofShownWell = !finding.well.isEmpty() && notes.wellOf(k) >= 0 && shown.at(notes.wellOf(k));
            const bool ofShownSeries = finding.well.isEmpty()
                    && std::any_of(finding.seriesWells.cbegin(), finding.seriesWells.cend(),
                                   [&shown, &format](const QString &well) {
                                       const int row = format.wellIndex(well);
                                       return row >= 0 && shown.at(row);
                                   });
            if (ofShownWell || ofShownSeries)
                problems.append(finding);
        }
    }

    static_cast<FindingsModel *>(findingsList->model())->setFindings(problems);
    bool anySeries = false;
    for (int row = 0; row < plate.size() && !anySeries; ++row)
        anySeries = shown.at(row) && plate.at(row).holdsSeries();
    // With no series shown there is nothing to say of volumes: the status
    // bar says what it says at start-up.
    if (problems.isEmpty())
        checkSummary = anySeries ? tr("All volumes can be pipetted") : tr("Ready");
    else if (problems.size() == 1)
        checkSummary = tr("1 problem: %1").arg(problems.first().text());
    else
        checkSummary = tr("%1 problems: %2 (and %3 more under Findings)")
                               .arg(problems.size())
                               .arg(problems.first().text())
                               .arg(problems.size() - 1);
}

QList<SeriesRow> MainWindow::seriesRowsShown() const
{
    const QList<SeriesRow> &plate = plateSeriesRows();
    const QSortFilterProxyModel *shown = selectionWidget->proxyModel;
    if (shown->rowCount() == 0)
        return plate;
    // The plate table keeps its rows in plate order.
    QVector<int> rows;
    rows.reserve(shown->rowCount());
    for (int row = 0; row < shown->rowCount(); ++row)
        rows.append(shown->mapToSource(shown->index(row, PlateColumn::Well)).row());
    std::sort(rows.begin(), rows.end());
    QList<SeriesRow> ordered;
    ordered.reserve(rows.size());
    for (int row : qAsConst(rows))
        ordered.append(plate.at(row));
    return ordered;
}

const QList<SeriesRow> &MainWindow::plateSeriesRows() const
{
    if (plateRowsStale) {
        plateRows = seriesRows(plateTable());
        plateSeriesFound = findSeries(plateRows);
        plateRowsStale = false;
    }
    return plateRows;
}

const QList<Series> &MainWindow::plateSeries() const
{
    plateSeriesRows();
    return plateSeriesFound;
}

void MainWindow::markProcedureOutOfDate()
{
    // Asked after every change: the document says whether it is empty
    // without copying out a procedure of thousands of lines.
    if (!textEdit->document()->isEmpty())
        staleNotice->show();
}

void MainWindow::editPipettingLimits()
{
    const PlateFormat format = plateFormatOf(plateTable());
    PipettingLimitsDialog dialog(limits, format, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // What the user changed is kept for the next new plate of this size;
    // what an opened file brought and the user left alone is the file's,
    // not the bench's. The plate's own limits change as a step that Save
    // writes into its file and undo takes back.
    const PipettingLimits chosen = dialog.limits();
    PipettingLimits kept = PipettingLimits::load(format);
    for (double PipettingLimits::*volume : {&PipettingLimits::minimumVolume, &PipettingLimits::wellCapacity,
                                            &PipettingLimits::tubeCapacity, &PipettingLimits::deadVolume}) {
        if (chosen.*volume != limits.*volume)
            kept.*volume = chosen.*volume;
    }
    if (chosen.mixCycles != limits.mixCycles)
        kept.mixCycles = chosen.mixCycles;
    kept.save(format);
    if (chosen == limits)
        return;
    setLimits(dialog.limits());
    recordStep(tr("Change pipetting limits"));
    showCheckSummary();
}

void MainWindow::setLimits(const PipettingLimits &bench)
{
    limits = bench;
    // Calculate plans for the same bench as the checks and the exports.
    selectionWidget->calculator->limits = bench;
}

void MainWindow::markSaved()
{
    undoStack->setClean();
    setModified(false);
}

void MainWindow::setModified(bool modified)
{
    workInProgress = modified;
    // Every written cell lands here, and rebuilding an unchanged title is
    // not free.
    if (isWindowModified() != modified)
        setWindowModified(modified);
}

void MainWindow::startDocument(const QString &fileName)
{
    currentDocument = documentFiles.size();
    documentFiles.append(fileName);
    setCurrentFile(fileName);
}

void MainWindow::setCurrentFile(const QString &fileName)
{
    currentFile = fileName;
    setWindowFilePath(fileName);
    setWindowTitle(tr("%1[*] - Tessaro")
                           .arg(fileName.isEmpty() ? tr("Untitled") : QFileInfo(fileName).fileName()));
}

void MainWindow::writeRecoveryFile()
{
    if (!workInProgress)
        return;
    QString error;
    if (!recoveryFile->write(experimentBytes(plateTable(), experimentKeys(model->columnKeys), limits), &error))
        statusBar()->showMessage(tr("Unsaved work could not be kept for recovery in %1: %2")
                                         .arg(recoveryFile->path(), error));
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
    QTableView *table = selectionWidget->tableView;
    int shownColumns = table->verticalHeader()->sizeHint().width() + 2 * table->frameWidth()
            + table->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column <= PlateColumn::WellVolume; ++column)
        shownColumns += table->columnWidth(column);
    const int form = dilutionDefiner->sizeHint().width() + 20;
    resizeDocks({tableDock, dilutionDock}, {shownColumns, form}, Qt::Horizontal);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!maybeSave()) {
        event->ignore();
        return;
    }
    recoveryFile->remove();
    event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const QString fileName = droppedFile(event->mimeData());
    if (fileName.isEmpty())
        return;
    event->acceptProposedAction();
    if (maybeSave())
        loadFile(fileName);
}

QString MainWindow::droppedFile(const QMimeData *data)
{
    if (!data->hasUrls() || data->urls().isEmpty() || !data->urls().constFirst().isLocalFile())
        return QString();
    return data->urls().constFirst().toLocalFile();
}

void MainWindow::warnUnreadable(const QString &fileName, const QString &reason)
{
    QMessageBox::warning(this, tr("Application"), tr("Cannot read file %1:\n%2.").arg(fileName, reason));
}

void MainWindow::print()
{
    QPrinter printer(QPrinter::ScreenResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QTextDocument document;
    buildReport(&document, shownReport());
    document.print(&printer);
    statusBar()->showMessage(tr("Ready"), 2000);
}

void MainWindow::printPreview()
{
    QPrinter printer(QPrinter::ScreenResolution);
    QPrintPreviewDialog preview(&printer, this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *target) {
        QTextDocument document;
        buildReport(&document, shownReport());
        document.print(target);
    });
    preview.exec();
}

Report MainWindow::shownReport() const
{
    const QList<SeriesRow> rows = seriesRowsShown();
    const QList<SeriesPlan> plans = planSeries(findSeries(rows), limits);
    return Report{rows, currentFile, plans, limits, plateFormatOf(plateTable())};
}

void MainWindow::exportShownWells(ExportFormat format)
{
    const Report report = shownReport();
    const QList<SeriesPlan> &plans = report.plans;
    if (plans.isEmpty()) {
        QMessageBox::warning(this, tr("Nothing to export"),
                             tr("The table shows no series to export. Select the wells of a series on the plate."));
        return;
    }
    // Nothing is exported from a cell that holds no number: it reads as 0.
    const QStringList unreadable = unreadableNumberTexts(report.rows);
    if (!unreadable.isEmpty()) {
        QMessageBox::warning(this, tr("Plan cannot be made"), unreadable.join(QLatin1Char('\n')));
        return;
    }
    QByteArray bytes;
    QString error;
    const bool worklist = format == ExportFormat::SerialWorklist || format == ExportFormat::DirectWorklist;
    if (format == ExportFormat::PlateMap) {
        bytes = plateMapCsv(report.rows, report.format);
    } else if (format == ExportFormat::WellList) {
        bytes = wellListCsv(report.rows);
    } else if (format != ExportFormat::Pdf) {
        const QStringList refusals = planRefusals(plans);
        if (!refusals.isEmpty()) {
            QMessageBox::warning(this, tr("Plan cannot be made"), refusals.join(QLatin1Char('\n')));
            return;
        }
        const bool direct = format == ExportFormat::DirectTransfers || format == ExportFormat::DirectWorklist;
        const TransferMethod method = direct ? TransferMethod::Direct : TransferMethod::Serial;
        if (!confirmUnpipettable(transferFindings(plans, method, limits)))
            return;
        const LiquidOperations steps = transfers(plans, method);
        bytes = worklist ? worklistGwl(steps, report.format, limits.mixCycles) : transferListCsv(steps);
    }
    const QString filter = format == ExportFormat::Pdf ? tr("PDF (*.pdf)")
                           : worklist                  ? tr("Worklist (*.gwl)")
                                                       : tr("CSV (*.csv)");
    const QString extension = format == ExportFormat::Pdf ? QStringLiteral("pdf")
                              : worklist                  ? QStringLiteral("gwl")
                                                          : QStringLiteral("csv");
    const QString fileName = QFileDialog::getSaveFileName(this, tr("Export"), suggestedFile(extension), filter);
    if (fileName.isEmpty())
        return;
    rememberFolder(fileName);
    const bool written = format == ExportFormat::Pdf ? writeReportPdf(fileName, report, &error)
                                                     : writeExperimentFile(fileName, bytes, &error);
    if (!written) {
        QMessageBox::warning(this, tr("Export failed"), tr("Cannot write file %1:\n%2.").arg(fileName, error));
        return;
    }
    statusBar()->showMessage(tr("Exported '%1'").arg(fileName), 2000);
}

bool MainWindow::confirmUnpipettable(const QList<Finding> &problems)
{
    if (problems.isEmpty())
        return true;
    QStringList texts;
    for (const Finding &finding : problems)
        texts.append(finding.text());
    QMessageBox box(QMessageBox::Warning, tr("Plan cannot be pipetted"),
                    tr("A robot would be asked for volumes that cannot be pipetted as written:"),
                    QMessageBox::NoButton, this);
    box.setInformativeText(texts.join(QLatin1Char('\n')));
    QPushButton *exportAnyway = box.addButton(tr("Export Anyway"), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == exportAnyway;
}

QString MainWindow::lastFolder() const
{
    const QString folder = QSettings().value(QStringLiteral("files/lastFolder")).toString();
    return folder.isEmpty() ? QDir::homePath() : folder;
}

void MainWindow::rememberFolder(const QString &fileName)
{
    QSettings().setValue(QStringLiteral("files/lastFolder"), QFileInfo(fileName).absolutePath());
}

QString MainWindow::suggestedFile(const QString &extension) const
{
    const QString base = currentFile.isEmpty() ? tr("plate") : QFileInfo(currentFile).completeBaseName();
    return QDir(lastFolder()).filePath(base + QLatin1Char('.') + extension);
}

void MainWindow::undo()
{
    undoStack->undo();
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

void MainWindow::setWorkInProgress()
{
    setModified(true);
}

void MainWindow::showStatusMessage(const QString &message)
{
    statusBar()->showMessage(message, 5000);
}

void MainWindow::getCalculationResults(QString text)
{
    textEdit->setPlainText(text);
    staleNotice->hide();
    runChecks();
    const int planned = selectionWidget->plannedSeries();
    showCheckSummary(planned > 1 ? tr("%1 series planned. ").arg(planned) : QString());
    diagnostic() << ":getCalculationResults";
}

void MainWindow::resizeEvent(QResizeEvent *e)
{
    plateView->view->setGeometry(0, 0, plateView->width(), plateView->height());
    QMainWindow::resizeEvent(e);
}
