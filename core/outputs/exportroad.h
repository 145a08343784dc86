#pragma once

#include "core/outputs/exports.h"
#include "core/plan/benchnaming.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

// The files a robot is run from: a transfer list, a worklist, a protocol
// or a droplet picklist with the files beside it.
enum class RobotFile { Transfers, Worklist, Protocol, Picklist };

// What an export for a robot came to: the files to write, or why nothing
// is written.
struct RobotExport
{
    enum class Stop {
        None,         // the files are made
        NoSeries,     // the wells hold no series to export
        Refused,      // a cell holds no number, or a plan or the picklist cannot be made
        Unloadable,   // no robot could be loaded for it, whatever the user says
        Unpipettable, // the user did not write a plan that cannot be pipetted
    };
    Stop stop = Stop::None;
    // why, when refused or unloadable, a line each
    QStringList refusals;
    // what cannot be pipetted: the plans' serial findings, each well's
    // direct ones, or the picklist's beside the plans'
    QList<Finding> findings;
    // each file with the suffix its name takes beside the first ("" for the
    // first itself), and its bytes
    QList<QPair<QString, QByteArray>> files;

    // The files named beside the one the user chose.
    QList<QPair<QString, QByteArray>> filesAt(const QString &fileName) const;
};

// The one road of every export for a robot, taken by the window and the
// command line alike: the wells' unreadable cells and the plans' refusals
// stop it; then the operations (or droplets) are made, and what no robot
// could be loaded for stops it; then what cannot be pipetted is found and
// handed to writeAnyway (the window asks the user, the command line reads
// --force), and only then are the bytes made. serialFindings are the
// plans' findings of their serial dilution, as the caller checked them; a
// name of the bench that is missing is asked for as the caller names it.
RobotExport robotExport(const Report &report, const QList<Finding> &serialFindings, RobotFile file,
                        TransferMethod method, const BenchNaming &naming,
                        const std::function<bool(const QList<Finding> &)> &writeAnyway);
