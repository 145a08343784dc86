/*
 * Turns the plate into something outside the window: a file on disk, a printed page or a preview.
 * An export of the shown wells first plans them, then stops on anything that cannot be exported,
 * then builds its content, and only after that asks for a file name and writes, so a refusal or a
 * cancelled dialog leaves the disk as it was. The layout takes a shorter way, straight from the
 * whole plate table and without a plan. PDF, printing and preview share one report, planned anew
 * from the plate on each request.
 */
#include "app/exportactions.h"

#include "app/experimentdocument.h"
#include "app/findingsbox.h"
#include "app/lastfolder.h"
#include "app/platestate.h"
#include "core/file/atomicwrite.h"
#include "core/file/experimentfile.h"
#include "core/outputs/layout.h"
#include "core/outputs/fileset.h"
#include "core/outputs/exportroad.h"
#include "core/plan/shading.h"
#include "report/printedreport.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>

ExportActions::ExportActions(PlateState *plateState, ExperimentDocument *experiment, QWidget *parent)
    : QObject(parent), plate(plateState), document(experiment), window(parent)
{
}

void ExportActions::exportShownWells(Format format)
{
    // Handled before any planning, so a plate without a single series can still be exported as a
    // layout.
    if (format == Format::Layout) {
        exportLayout();
        return;
    }
    // These four formats need the findings of the serial plan. For the others a null pointer is
    // passed below and serialFindings stays empty.
    const bool serial = format == Format::SerialTransfers || format == Format::SerialWorklist
            || format == Format::Protocol || format == Format::Picklist;
    QList<Finding> serialFindings;
    const Report report = shownReport(serial ? &serialFindings : nullptr);
    if (report.plans.isEmpty()) {
        QMessageBox::warning(window, tr("Nothing to export"),
                             tr("The table shows no series to export. Select the wells of a series on the plate."));
        return;
    }
    // Nothing is exported from a cell that holds no number: it reads as 0.
    const QStringList unreadable = unreadableNumberTexts(report.rows);
    if (!unreadable.isEmpty()) {
        FindingsBox::warn(window, tr("Plan cannot be made"), unreadable);
        return;
    }
    const bool worklist = format == Format::SerialWorklist || format == Format::DirectWorklist;
    const bool direct = format == Format::DirectTransfers || format == Format::DirectWorklist;
    // Each entry pairs a name part with the file's bytes. Plate map and well list add one entry
    // with an empty name; PDF adds none.
    RobotExport made;
    if (format == Format::PlateMap) {
        made.files.append({QString(), plateMapCsv(report.rows, report.format)});
    } else if (format == Format::WellList) {
        made.files.append({QString(), wellListCsv(report.rows)});
    } else if (format != Format::Pdf) {
        // Serial and direct variants share a file kind, and the transfer method tells them apart:
        // DirectWorklist becomes RobotFile::Worklist with TransferMethod::Direct.
        const RobotFile file = format == Format::Protocol ? RobotFile::Protocol
                : format == Format::Picklist              ? RobotFile::Picklist
                : worklist                                ? RobotFile::Worklist
                                                          : RobotFile::Transfers;
        BenchNaming naming;
        naming.where = tr(" in Edit > Bench and robot...");
        made = robotExport(report, serialFindings, file, direct ? TransferMethod::Direct : TransferMethod::Serial,
                           naming, [this](const QList<Finding> &problems) { return confirmUnpipettable(problems); });
        if (made.stop == RobotExport::Stop::Refused) {
            FindingsBox::warn(window, tr("Plan cannot be made"), made.refusals);
            return;
        }
        if (made.stop == RobotExport::Stop::Unloadable) {
            QMessageBox::warning(window,
                                 format == Format::Protocol ? tr("Protocol cannot be written")
                                                            : tr("Worklist cannot be written"),
                                 made.refusals.join(QLatin1Char('\n')));
            return;
        }
        // Any other stop ends the export without a box. Going on would reach constFirst() below,
        // which needs at least one file.
        if (made.stop != RobotExport::Stop::None)
            return;
    }
    // Filter and extension test the formats in the same order and must stay in step. Picklist,
    // plate map, well list and both transfer formats fall through to CSV.
    const QString filter = format == Format::Pdf        ? tr("PDF (*.pdf)")
                           : worklist                   ? tr("Worklist (*.gwl)")
                           : format == Format::Protocol ? tr("Python (*.py)")
                                                        : tr("CSV (*.csv)");
    const QString extension = format == Format::Pdf        ? QStringLiteral("pdf")
                              : worklist                   ? QStringLiteral("gwl")
                              : format == Format::Protocol ? QStringLiteral("py")
                                                           : QStringLiteral("csv");
    const QString fileName = exportFileName(filter, extension);
    if (fileName.isEmpty())
        return;
    QString error;
    // A picklist is written as a set, and failedFile may differ from the name the user chose. PDF
    // must be told apart before constFirst() is evaluated, because its list of files is empty.
    if (format == Format::Picklist) {
        QString failedFile;
        if (!writeFileSet(made.filesAt(fileName), &failedFile, &error)) {
            QMessageBox::warning(window, tr("Export failed"),
                                 tr("Cannot write file %1:\n%2.\nNo file of the picklist was written.")
                                         .arg(failedFile, error));
            return;
        }
    } else if (format == Format::Pdf ? !writeReportPdf(fileName, report, &error)
                                     : !writeFileAtomically(fileName, made.files.constFirst().second, &error)) {
        QMessageBox::warning(window, tr("Export failed"), tr("Cannot write file %1:\n%2.").arg(fileName, error));
        return;
    }
    emit statusMessage(tr("Exported '%1'").arg(fileName), 2000);
}

void ExportActions::exportLayout()
{
    // Every well of the plate, whatever the table shows, so that the layout
    // reads back as the same plate.
    const QStringList unreadable = unreadableNumberTexts(plate->rows());
    if (!unreadable.isEmpty()) {
        FindingsBox::warn(window, tr("Plan cannot be made"), unreadable);
        return;
    }
    const QString fileName = exportFileName(tr("CSV (*.csv)"), QStringLiteral("csv"));
    // An empty name means the dialog was cancelled. A failed write has already been reported by
    // writeExport, so only success is announced here.
    if (!fileName.isEmpty() && writeExport(fileName, layoutCsv(plate->table())))
        emit statusMessage(tr("Exported '%1'").arg(fileName), 2000);
}

bool ExportActions::writeExport(const QString &fileName, const QByteArray &bytes)
{
    QString error;
    if (writeFileAtomically(fileName, bytes, &error))
        return true;
    QMessageBox::warning(window, tr("Export failed"), tr("Cannot write file %1:\n%2.").arg(fileName, error));
    return false;
}

// Returns an empty text when the user cancels, and callers must then stop. The folder is
// remembered as soon as a name is chosen, even if the write fails later.
QString ExportActions::exportFileName(const QString &filter, const QString &extension)
{
    const QString fileName = QFileDialog::getSaveFileName(
            window, tr("Export"), LastFolder::suggestedFile(document->fileName(), extension), filter);
    if (!fileName.isEmpty())
        LastFolder::remember(fileName);
    return fileName;
}

void ExportActions::print()
{
    QPrinter printer(QPrinter::ScreenResolution);
    // The dialog stores the user's choices in the printer, which the report is then printed with.
    QPrintDialog dialog(&printer, window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QTextDocument report;
    buildReport(&report, shownReport());
    report.print(&printer);
    emit statusMessage(tr("Ready"), 2000);
}

void ExportActions::printPreview()
{
    QPrinter printer(QPrinter::ScreenResolution);
    QPrintPreviewDialog preview(&printer, window);
    // Connected before exec(), since the preview asks for its pages while it runs. It may ask
    // again, for instance after a change of page setup, and each time the report is rebuilt for
    // the given printer.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *target) {
        QTextDocument report;
        buildReport(&report, shownReport());
        report.print(target);
    });
    preview.exec();
}

// The pointer both asks for the findings and receives them, replacing what the list held; null
// plans without them.
Report ExportActions::shownReport(QList<Finding> *serialFindings)
{
    // What is written agrees with the findings the window shows.
    plate->waitForChecks();
    const PlatePlan planned =
            plate->planShown(serialFindings ? PlateState::Findings::Wanted : PlateState::Findings::Unwanted);
    if (serialFindings)
        *serialFindings = planned.findings;
    // The fields are filled by position, so this order must follow the declaration of Report.
    return Report{planned.rows, document->fileName(), planned.plans, plate->limits(), plate->format()};
}

bool ExportActions::confirmUnpipettable(const QList<Finding> &problems)
{
    if (problems.isEmpty())
        return true;
    FindingsBox box(tr("Plan cannot be pipetted"),
                    tr("A robot would be asked for volumes that cannot be pipetted as written:"),
                    findingTexts(problems), window);
    QPushButton *exportAnyway = box.addButton(tr("Export Anyway"), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    // Cancel is the default, so pressing Enter does not export. Only a click on Export Anyway
    // returns true.
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == exportAnyway;
}
