#pragma once

#include "core/outputs/exports.h"

#include <QObject>

class ExperimentDocument;
class PlateState;
class QWidget;

// Takes the plan of the shown wells off the screen: the exports of the
// File menu, the printed report and its preview. A plan that cannot be made
// is refused in a box, and one that cannot be pipetted is exported only
// when the user says so.
class ExportActions : public QObject
{
    Q_OBJECT

public:
    enum class Format {
        PlateMap,
        WellList,
        Layout,
        SerialTransfers,
        DirectTransfers,
        SerialWorklist,
        DirectWorklist,
        Picklist,
        Pdf,
        Protocol
    };

    ExportActions(PlateState *plate, ExperimentDocument *document, QWidget *window);

    void exportShownWells(Format format);
    void print();
    void printPreview();

signals:
    // a word for the status bar, shown for this many milliseconds
    void statusMessage(const QString &message, int timeout);

private:
    // the report of the wells the table shows (the whole plate when it
    // shows none), in plate order, and, when asked, the findings of their
    // serial dilutions
    Report shownReport(QList<Finding> *serialFindings = nullptr);
    // asks before a file of transfers is written from a plan with problems;
    // true when there are none or the user exports anyway
    bool confirmUnpipettable(const QList<Finding> &problems);
    // every well of the plate as a layout table
    void exportLayout();
    // writes one file of an export, or says in a box why it cannot
    bool writeExport(const QString &fileName, const QByteArray &bytes);
    // asks for the file to export to; empty when the user cancels
    QString exportFileName(const QString &filter, const QString &extension);

    PlateState *plate;
    ExperimentDocument *document;
    QWidget *window;
};
