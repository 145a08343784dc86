/*
 * Replaces the contents of the plate with a layout read from a file the user picks. The file is
 * read and parsed completely before the plate is touched; then the wells are rewritten, the design
 * is reset and the view is refreshed. The undo step is recorded after these changes, and the
 * status message comes last.
 */
#include "app/layoutimporter.h"

#include "app/experimentdocument.h"
#include "app/lastfolder.h"
#include "app/platestate.h"
#include "core/file/layoutimport.h"
#include "core/file/platetablewrites.h"
#include "core/plate/bulkwrite.h"
#include "core/plate/modqsortproxymodel.h"
#include "plate/plateview.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

LayoutImporter::LayoutImporter(PlateState *plateState, ExperimentDocument *experiment, PlateView *view,
                               QWidget *parent)
    : QObject(parent), plate(plateState), document(experiment), plateView(view), window(parent)
{
}

void LayoutImporter::importLayout()
{
    const QString fileName = QFileDialog::getOpenFileName(window, tr("Import Layout"), LastFolder::folder(),
                                                          tr("CSV (*.csv);;All files (*)"));
    if (fileName.isEmpty())
        return;
    // Remembered before reading, so a refused file still sets the folder for the next dialog.
    LastFolder::remember(fileName);
    QByteArray bytes;
    QString error;
    ExperimentContent content;
    const PlateFormat format = plate->format();
    // A file that cannot be read is never parsed, and either failure leaves its reason in error
    // for the box.
    if (!readLayoutFile(fileName, &bytes, &error) || !readLayout(bytes, &format, &content, &error)) {
        QMessageBox::warning(window, tr("Cannot import layout"),
                             tr("Cannot import layout %1:\n%2.").arg(fileName, error));
        return;
    }
    {
        // Emptied and written cell by cell, so that the undo step knows what
        // each cell held.
        BulkWrite bulk(plate->shownTable());
        clearPlate(plate->table());
        writeRecords(content, plate->table());
    }
    // A design no longer says how the plate was laid out.
    plate->setDesign(DesignAttributes());
    plateView->updateColors(plate->rows(), plate->series());
    plateView->announceSelection();
    document->recordStep(tr("Import Layout %1").arg(QFileInfo(fileName).fileName()));
    emit statusMessage(tr("Layout imported"), 2000);
}
