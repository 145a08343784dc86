#include "app/experimentfiles.h"

#include "app/experimentdocument.h"
#include "app/lastfolder.h"
#include "app/platestate.h"
#include "app/recentfiles.h"
#include "app/recoveryfile.h"
#include "app/runaside.h"
#include "core/file/atomicwrite.h"
#include "core/file/platetablewrites.h"
#include "core/plate/bulkwrite.h"
#include "core/file/experimentfile.h"
#include "core/plate/model.h"
#include "core/plate/modqsortproxymodel.h"
#include "plate/plateview.h"

#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QThreadPool>

ExperimentFiles::ExperimentFiles(PlateState *plateState, ExperimentDocument *experiment, PlateView *view,
                                 RecentFiles *recent, QWidget *parent)
    : QObject(parent), plate(plateState), document(experiment), plateView(view), recentFiles(recent), window(parent)
{
}

void ExperimentFiles::newPlate()
{
    if (!maybeSave())
        return;
    QAbstractItemModel *table = plate->table();
    const QStringList &keys = plate->model()->columnKeys();
    for (int i = 1; i < table->columnCount(); ++i)
        table->setHeaderData(i, Qt::Horizontal, keys.at(i), Qt::EditRole);
    {
        // Emptied cell by cell, molar masses included, so that the undo
        // step knows what each cell held; the well names stay.
        BulkWrite bulk(plate->shownTable());
        clearPlate(table);
    }
    // A new plate is planned for the limits kept for its size, whatever the
    // plate before it had from its file.
    plate->setLimits(PipettingLimits::load(plate->format()));
    plate->setDesign(DesignAttributes());
    plateView->updateColors(plate->rows(), plate->series());
    plateView->announceSelection();
    document->startDocument(QString());
    document->recordStep(tr("New Plate"));
    document->markSaved();
    emit summaryDue();
}

void ExperimentFiles::newPlateOfAnotherSize()
{
    if (!maybeSave())
        return;
    const QList<PlateFormat> formats = PlateFormat::standardFormats();
    QStringList choices;
    for (const PlateFormat &format : formats)
        choices.append(format.description());
    bool chosen = false;
    const QString choice = QInputDialog::getItem(window, tr("New Plate of Another Size"), tr("Plate size:"), choices,
                                                 formats.indexOf(plate->format()), false, &chosen);
    if (!chosen)
        return;
    const PlateFormat format = formats.at(choices.indexOf(choice));
    setPlateFormat(format);
    // The kept bench's plate type is for the size it was kept with: a robot
    // would refuse it on a plate of another size.
    PipettingLimits limits = plate->limits();
    const QString keptType = limits.labware.plateType;
    if (limits.labware.fitPlateTypeTo(format.rows(), format.columns())) {
        plate->setLimits(limits);
        plate->runChecks();
        emit statusMessage(limits.labware.plateType.isEmpty()
                                   ? tr("No labware type of the catalogue has %1: the plate's type %2 is "
                                        "cleared.")
                                             .arg(format.description(), keptType)
                                   : tr("The plate's labware type is now %1, of %2, in place of %3.")
                                             .arg(limits.labware.plateType, format.description(), keptType),
                           0);
    }
    document->markSaved();
    emit procedureOutOfDate();
}

void ExperimentFiles::setPlateFormat(const PlateFormat &format)
{
    plate->model()->plateTable()->resetPlate(format);
    plate->setDesign(DesignAttributes());
    // Steps of a plate of another size cannot be written into this one.
    document->startHistory();
    plate->setLimits(PipettingLimits::load(format));
    emit formatChanged(format);
    // A plate of the same size keeps its drawing, so its wells are shaded
    // and named anew from the emptied table.
    plateView->updateColors(plate->rows(), plate->series());
    plate->runChecks();
    plateView->announceSelection();
}

void ExperimentFiles::open()
{
    if (!maybeSave())
        return;
    const QString fileName = QFileDialog::getOpenFileName(window, QString(), LastFolder::folder(),
                                                          tr("Tessaro experiment (*.tessaro *.xml);;"
                                                             "XML (*.xml);;All files (*)"));
    if (fileName.isEmpty())
        return;
    LastFolder::remember(fileName);
    loadFile(fileName);
}

bool ExperimentFiles::save()
{
    const QString fileName = document->fileName();
    if (fileName.isEmpty())
        return saveAs();
    // Another program, or another window, wrote the file since this window
    // read or wrote it: overwriting would lose that work unasked.
    if (document->changedOnDisk(fileName)) {
        QMessageBox box(QMessageBox::Warning, tr("File changed on disk"),
                        tr("%1 was changed on disk since Tessaro last opened or saved it. Overwrite it with "
                           "this plate?")
                                .arg(fileName),
                        QMessageBox::Cancel, window);
        QPushButton *overwrite = box.addButton(tr("Overwrite"), QMessageBox::AcceptRole);
        box.setDefaultButton(QMessageBox::Cancel);
        box.exec();
        if (box.clickedButton() != overwrite)
            return false;
    }
    return writeExperiment(fileName);
}

bool ExperimentFiles::saveAs()
{
    // New plates are saved as Tessaro experiments; a plate read from an
    // .xml file keeps its kind unless the user picks the other.
    const QString currentFile = document->fileName();
    const QString experimentFilter = tr("Tessaro experiment (*.tessaro)");
    const QString xmlFilter = tr("XML (*.xml)");
    QFileDialog dialog(window, tr("Choose a file name"),
                       currentFile.isEmpty() ? LastFolder::suggestedFile(currentFile, QStringLiteral("tessaro"))
                                             : currentFile,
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
    LastFolder::remember(dialog.selectedFiles().constFirst());
    return writeExperiment(dialog.selectedFiles().constFirst());
}

bool ExperimentFiles::writeExperiment(const QString &fileName)
{
    // Saved with its findings as they stand, so that the window shows the
    // check of the plate the file keeps.
    plate->waitForChecks();
    const QByteArray bytes = document->experimentBytes();
    QString error;
    // A file that Open would refuse is not written: the plate stays unsaved, and the user is told why.
    if (!opensAgain(bytes, experimentKeys(plate->model()->columnKeys()), &error)) {
        QMessageBox::warning(window, tr("Could not save"),
                             tr("Cannot save %1: the file could not be opened again:\n%2.").arg(fileName, error));
        return false;
    }
    if (!writeFileAtomically(fileName, bytes, &error)) {
        QMessageBox::warning(window, tr("Could not save"), tr("Cannot write file %1:\n%2.").arg(fileName, error));
        return false;
    }
    emit statusMessage(tr("Saved '%1'").arg(fileName), 2000);
    document->saved(fileName, bytes);
    recentFiles->add(fileName);
    return true;
}

void ExperimentFiles::loadFile(const QString &fileName)
{
    QByteArray digest;
    if (!readFile(fileName, &digest))
        return;
    document->remember(fileName, digest);
    document->startDocument(fileName);
    document->recordStep(tr("Open %1").arg(QFileInfo(fileName).fileName()));
    document->markSaved();
    recentFiles->add(fileName);
}

bool ExperimentFiles::readFile(const QString &fileName, QByteArray *digest)
{
    // Said at once: the menu closes and the status bar tells what opens
    // while the file is read and understood on a thread of its own.
    emit statusMessage(tr("Opening %1…").arg(QFileInfo(fileName).fileName()), 0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QStringList keys = experimentKeys(plate->model()->columnKeys());
    ExperimentContent content;
    QString error;
    bool found = false;
    bool readable = false;
    runAside([&] {
        QByteArray bytes;
        found = readExperimentFile(fileName, &bytes, &error);
        if (found)
            *digest = ExperimentDocument::digestOf(bytes);
        readable = found && readExperiment(bytes, keys, &content, &error);
    });
    if (!found) {
        QApplication::restoreOverrideCursor();
        emit statusMessage(QString(), 0);
        warnUnreadable(fileName, error);
        return false;
    }
    if (readable)
        showContent(content);
    // The records are thousands of small texts, now in the table: they are
    // let go on a thread of the pool, not between two frames of the window.
    QThreadPool::globalInstance()->start([records = std::move(content.records)] { Q_UNUSED(records) });
    QApplication::restoreOverrideCursor();
    if (!readable) {
        emit statusMessage(QString(), 0);
        warnUnreadable(fileName, error);
        return false;
    }

    plate->model()->setColumnKeys(keys);
    plateView->updateColors(plate->rows(), plate->series());
    // The table shows the plate's selection again, so that a load never
    // changes which wells Apply and Calculate work on.
    plateView->announceSelection();
    emit statusMessage(tr("File loaded"), 2000);
    return true;
}

void ExperimentFiles::showContent(const ExperimentContent &content)
{
    // The file's plate, exactly: wells it does not name are empty.
    if (content.format != plate->format())
        setPlateFormat(content.format);
    {
        BulkWrite bulk(plate->shownTable());
        replacePlate(content, plate->table());
    }
    // The file's plate is planned for the file's limits, and keeps its design.
    plate->setLimits(content.limits);
    plate->setDesign(content.design);
}

void ExperimentFiles::putDesignedPlate(const ExperimentContent &content, const QString &fileName)
{
    showContent(content);
    plateView->updateColors(plate->rows(), plate->series());
    plateView->announceSelection();
    // A plate whose others were written beside it belongs to the file they
    // were named after; one alone stays the plate's own, as an imported layout does.
    if (!fileName.isEmpty())
        document->startDocument(fileName);
    document->recordStep(tr("Design Plates"));
    emit summaryDue();
}

bool ExperimentFiles::offerRecovery()
{
    // Newest first; once a plate is restored the others wait for the next
    // start, as this window holds one plate.
    for (const QString &orphan : RecoveryFile::orphans()) {
        QMessageBox box(QMessageBox::Warning, tr("Unsaved plate found"),
                        tr("Tessaro found a plate that was not saved when it last ended. Restore it?"),
                        QMessageBox::NoButton, window);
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
        QByteArray digest;
        if (box.clickedButton() != restore || !readFile(orphan, &digest))
            continue;
        document->recoveryFile()->adopt(orphan);
        // Restored work is not saved anywhere yet.
        document->startDocument(QString());
        document->recordStep(tr("Restore unsaved plate"));
        document->setModified(true);
        return true;
    }
    return false;
}

bool ExperimentFiles::maybeSave()
{
    if (!document->isModified())
        return true;
    const QMessageBox::StandardButton answer =
            QMessageBox::warning(window, tr("Warning"), tr("Experiment was modified, but not saved!"),
                                 QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    if (answer == QMessageBox::Save)
        return save();
    return answer == QMessageBox::Discard;
}

void ExperimentFiles::warnUnreadable(const QString &fileName, const QString &reason)
{
    QMessageBox::warning(window, tr("Application"), tr("Cannot read file %1:\n%2.").arg(fileName, reason));
}
