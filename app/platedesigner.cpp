/*
 * Runs the design dialog and carries an accepted design into the window and onto disk. The dialog
 * stays open across attempts: each apply request calls apply(), and only a true result closes it.
 * apply() puts the steps that can fail or be declined first: reading the first plate, asking about
 * unsaved work, naming, composing and writing the other files. The window's plate is replaced
 * last, so a false return comes before putDesignedPlate is reached.
 */
#include "app/platedesigner.h"

#include "app/designdialog.h"
#include "app/experimentfiles.h"
#include "app/lastfolder.h"
#include "app/platestate.h"
#include "core/design/designedplates.h"
#include "core/file/experimentfile.h"
#include "core/outputs/fileset.h"
#include "core/plate/model.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

PlateDesigner::PlateDesigner(PlateState *plateState, ExperimentFiles *experimentFiles, QWidget *parent)
    : QObject(parent), plate(plateState), files(experimentFiles), window(parent)
{
}

void PlateDesigner::designPlates()
{
    DesignDialog dialog(plate->format(), plate->design(), window);
    // The dialog is also the connection's context, so the lambda's reference to this local lives
    // no longer than the dialog itself.
    connect(&dialog, &DesignDialog::applyRequested, &dialog, [this, &dialog] {
        if (apply(&dialog))
            dialog.accept();
    });
    dialog.exec();
}

bool PlateDesigner::apply(DesignDialog *dialog)
{
    const DesignedFiles &designed = dialog->files();
    // first() below needs at least one plate.
    if (designed.plates.isEmpty())
        return false;
    // Read before any question or file dialog, so a plate that cannot be read stops the action
    // with nothing asked or written.
    ExperimentContent first;
    QString error;
    if (!readExperiment(designed.plates.first(), experimentKeys(plate->model()->columnKeys()), &first, &error)) {
        QMessageBox::warning(dialog, tr("Cannot apply the design"), tr("The first plate cannot be read:\n%1.").arg(error));
        return false;
    }
    // Another size replaces the plate and its history, as New Plate of
    // Another Size does: unsaved work is asked about first.
    if (first.format != plate->format() && !files->maybeSave())
        return false;
    // Stays empty for a single plate, which needs no file name; with more plates it is the path
    // the other names are derived from.
    QString firstFile;
    if (designed.plates.size() > 1) {
        // The others go beside the first plate's file, which the user names as for Save As.
        QFileDialog fileDialog(dialog, tr("Choose the first plate's file name: the others are written beside it"),
                               LastFolder::suggestedFile(QString(), QStringLiteral("tessaro")),
                               tr("Tessaro experiment (*.tessaro)"));
        fileDialog.setAcceptMode(QFileDialog::AcceptSave);
        // A name typed without a suffix gets one: plate becomes plate.tessaro.
        fileDialog.setDefaultSuffix(QStringLiteral("tessaro"));
        if (fileDialog.exec() != QDialog::Accepted || fileDialog.selectedFiles().isEmpty())
            return false;
        firstFile = fileDialog.selectedFiles().constFirst();
        LastFolder::remember(firstFile);
        // Every plate's layout goes beside it, for the plate reader's
        // analysis, as the command writes them; the window keeps the first plate.
        QList<QPair<QString, QByteArray>> others;
        // Only composes names and contents in memory, so the whole set can be checked for existing
        // files before any is written.
        if (!designedFileSet(designed, firstFile, FirstPlate::Kept, dialog->listFile(), &others, &error)) {
            QMessageBox::warning(dialog, tr("Cannot apply the design"), tr("%1.").arg(error));
            return false;
        }
        QStringList existing;
        for (const auto &other : qAsConst(others)) {
            if (QFileInfo::exists(other.first))
                existing.append(QFileInfo(other.first).fileName());
        }
        // The dialog asked about the first file only.
        if (!existing.isEmpty()
            && QMessageBox::question(dialog, tr("Replace files"),
                                     tr("%1 already exist. Replace them?").arg(existing.join(QStringLiteral(", "))))
                       != QMessageBox::Yes)
            return false;
        QString failedFile;
        // Written while the window still shows the old plate: a failure here returns without
        // replacing it.
        if (!writeFileSet(others, &failedFile, &error)) {
            QMessageBox::warning(dialog, tr("Cannot apply the design"),
                                 tr("Cannot write file %1:\n%2.").arg(failedFile, error));
            return false;
        }
    }
    files->putDesignedPlate(first, firstFile);
    // With three plates the message names the files of plates 2 and 3. Both names go into one
    // arg() call, so a percent sign in the first is not taken for a place marker.
    emit statusMessage(designed.plates.size() == 1
                               ? tr("The designed plate is in the window")
                               : tr("Plate 1 of %1 is in the window; %2 to %3 and the layouts written beside it")
                                         .arg(designed.plates.size())
                                         .arg(QFileInfo(designedFileName(firstFile, 2)).fileName(),
                                              QFileInfo(designedFileName(firstFile, designed.plates.size())).fileName()),
                       0);
    return true;
}
