/*
 * Turns a report's plans into the bytes of one kind of robot file, or into the reason there are
 * none. Checks run from the cheapest refusal to the user's decision, and the first that fails
 * returns with no files filled in. A picklist is planned from the plans and returns early, while
 * the other kinds share one list of operations. Nothing is written to disk here: the caller takes
 * the names from filesAt.
 */
#include "core/outputs/exportroad.h"

#include "core/outputs/picklist.h"
#include "core/outputs/robotprotocol.h"
#include "core/plan/benchloading.h"
#include "core/plate/plaintext.h"

#include <QFileInfo>

QList<QPair<QString, QByteArray>> RobotExport::filesAt(const QString &fileName) const
{
    QList<QPair<QString, QByteArray>> named;
    for (const auto &file : files)
        named.append({besidePicklist(fileName, file.first), file.second});
    return named;
}

// writeAnyway is called at most once, and only with findings to show; a false answer ends the
// export with those findings kept in the result.
RobotExport robotExport(const Report &report, const QList<Finding> &serialFindings, RobotFile file,
                        TransferMethod method, const BenchNaming &naming,
                        const std::function<bool(const QList<Finding> &)> &writeAnyway)
{
    RobotExport made;
    if (report.plans.isEmpty()) {
        made.stop = RobotExport::Stop::NoSeries;
        return made;
    }
    // Nothing is exported from a cell that holds no number: it reads as 0.
    made.refusals = unreadableNumberTexts(report.rows);
    // Plans are asked for their refusals only once every number reads, so the two kinds of reason
    // are never mixed.
    if (made.refusals.isEmpty())
        made.refusals = planRefusals(report.plans);
    if (!made.refusals.isEmpty()) {
        made.stop = RobotExport::Stop::Refused;
        return made;
    }
    if (file == RobotFile::Picklist) {
        const PicklistSettings settings = picklistSettings(report.limits, report.format, naming);
        const Picklist picklist = planPicklist(report.plans, settings);
        if (!picklist.refusal.isEmpty()) {
            made.stop = RobotExport::Stop::Refused;
            made.refusals.append(visibleText(picklist.refusal));
            return made;
        }
        // What the plate's check finds is as wrong in droplets as in tips.
        made.findings = serialFindings + picklist.findings;
        if (!made.findings.isEmpty() && !writeAnyway(made.findings)) {
            made.stop = RobotExport::Stop::Unpipettable;
            return made;
        }
        made.files = picklistFiles(picklist, settings);
        return made;
    }
    // The same steps are checked and then written, so the file holds the operations that were
    // judged. A picklist never gets here and ignores method.
    const LiquidOperations steps = transfers(report.plans, method);
    // A plain transfer list gets an empty text here, so it cannot stop as Unloadable.
    const QString unloadable = file == RobotFile::Protocol
            ? RobotProtocol::refusal(steps, report.limits, report.format, naming)
            : file == RobotFile::Worklist ? loadRefusal(steps, report.limits) : QString();
    if (!unloadable.isEmpty()) {
        made.stop = RobotExport::Stop::Unloadable;
        made.refusals.append(unloadable);
        return made;
    }
    // The caller's findings cover serial steps only; direct transfers are checked afresh.
    made.findings = method == TransferMethod::Serial ? serialFindings
                                                     : transferFindings(report.plans, method, report.limits);
    if (!made.findings.isEmpty() && !writeAnyway(made.findings)) {
        made.stop = RobotExport::Stop::Unpipettable;
        return made;
    }
    const QByteArray bytes = file == RobotFile::Protocol
            ? RobotProtocol::python(steps, report.limits, QFileInfo(report.fileName).fileName())
            : file == RobotFile::Worklist ? worklistGwl(steps, report.format, report.limits) : transferListCsv(steps);
    made.files.append({QString(), bytes});
    return made;
}
