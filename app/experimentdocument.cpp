#include "app/experimentdocument.h"

#include "app/platecommand.h"
#include "app/platestate.h"
#include "app/recoveryfile.h"
#include "app/undobound.h"
#include "core/file/experimentfile.h"
#include "core/plate/model.h"
#include "core/plate/modqsortproxymodel.h"
#include "core/plate/platesnapshot.h"

#include <QCryptographicHash>
#include <QFile>
#include <QUndoStack>

ExperimentDocument::ExperimentDocument(PlateState *plateState, QObject *parent)
    : QObject(parent)
    , plate(plateState)
    , steps(new QUndoStack(this))
    , bound(new UndoBound(steps, this))
    , recovery(new RecoveryFile(this))
{
    // Every write of the window's plate can be undone: its table journals them.
    plate->model()->plateTable()->keepJournal(true);
    // Told once the action that dropped them has said what it found.
    connect(bound, &UndoBound::stepsDropped, this, &ExperimentDocument::stepsDropped, Qt::QueuedConnection);
    connect(steps, &QUndoStack::cleanChanged, this, [this](bool clean) { setModified(!clean); });
    connect(recovery, &RecoveryFile::due, this, &ExperimentDocument::writeRecoveryFile);
    connect(recovery, &RecoveryFile::writeFailed, this, [this](const QString &error) {
        emit recoveryFailed(tr("Unsaved work could not be kept for recovery in %1: %2").arg(recovery->path(), error));
    });
}

// The undo stack, a child, says it is clean once more as it ends, when this
// document is no longer whole enough to hear it.
ExperimentDocument::~ExperimentDocument()
{
    disconnect(steps, nullptr, this, nullptr);
}

void ExperimentDocument::setModified(bool changed)
{
    if (modified == changed)
        return;
    modified = changed;
    emit modifiedChanged(modified);
}

void ExperimentDocument::startDocument(const QString &fileName)
{
    currentDocument = documentFiles.size();
    documentFiles.append(fileName);
    setFileName(fileName);
}

void ExperimentDocument::startHistory()
{
    steps->clear();
    documentFiles.clear();
    committedDesign = plate->design();
    startDocument(QString());
    committedDocument = currentDocument;
}

void ExperimentDocument::recordStep(const QString &text)
{
    emit plateChanged();
    PlateTable *table = plate->model()->plateTable();
    const QVector<CellChange> changes = takeChanges(table);
    const PlateCommand::Side before{committedDocument, plate->checkedLimits(), committedDesign};
    committedDocument = currentDocument;
    committedDesign = plate->design();
    plate->runChecks();
    const PlateCommand::Side after{currentDocument, plate->limits(), plate->design()};
    // Without a changed cell the step still changes the document when it
    // leaves its file (an Open, a New Plate), its limits or its design.
    if (changes.isEmpty() && documentFiles.at(before.document) == documentFiles.at(after.document)
        && before.limits == after.limits && before.design == after.design)
        return;
    bound->push(new PlateCommand(text, changes, before, after, plate->shownTable(),
                                 [this, table](const PlateCommand::Side &reached) {
        // After an undo or redo the window follows as after any change,
        // under the file the plate's document has now, a save since
        // included. What the step wrote back is where the plate now stands.
        table->clearJournal();
        currentDocument = reached.document;
        committedDocument = reached.document;
        // The title is rebuilt only when it changes: that is a round trip
        // to the window system.
        if (documentFiles.at(reached.document) != currentFile)
            setFileName(documentFiles.at(reached.document));
        // The plate's limits came with it; its findings under them are
        // found again.
        plate->setLimits(reached.limits);
        plate->setDesign(reached.design);
        committedDesign = reached.design;
        emit plateChanged();
        plate->runChecks();
        emit stepCrossed();
    }));
}

void ExperimentDocument::markSaved()
{
    steps->setClean();
    setModified(false);
}

void ExperimentDocument::remember(const QString &fileName, const QByteArray &digest)
{
    knownContents.insert(fileName, digest);
}

QByteArray ExperimentDocument::digestOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

bool ExperimentDocument::changedOnDisk(const QString &fileName) const
{
    if (!knownContents.contains(fileName))
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash onDisk(QCryptographicHash::Sha256);
    onDisk.addData(&file);
    return onDisk.result() != knownContents.value(fileName);
}

void ExperimentDocument::saved(const QString &fileName, const QByteArray &bytes)
{
    remember(fileName, digestOf(bytes));
    documentFiles[currentDocument] = fileName;
    setFileName(fileName);
    markSaved();
    recovery->remove();
}

QByteArray ExperimentDocument::experimentBytes() const
{
    return ::experimentBytes(plate->table(), experimentKeys(plate->model()->columnKeys()), plate->limits(),
                             plate->design());
}

void ExperimentDocument::close()
{
    recovery->remove();
}

void ExperimentDocument::setFileName(const QString &fileName)
{
    currentFile = fileName;
    emit fileNameChanged(fileName);
}

void ExperimentDocument::writeRecoveryFile()
{
    if (!modified)
        return;
    recovery->write(experimentBytes());
}
