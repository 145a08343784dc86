/*
 * Runs the commands of the program: input is gathered first, the result is built in memory, and an
 * output file is written last, so a refusal on the way leaves none begun. The commands procedure,
 * check and exportFile share one path: readPlate fills a PlannedPlate with the model, the limits,
 * the chosen rows and their plan, and the command renders that. A helper that returns false has
 * already said why on standard error, so its caller has just the exit status left to choose. That
 * status is 0 when the work is done, 1 when findings stand against the plan, and failed otherwise.
 */
#include "cli/clicommands.h"

#include "core/file/atomicwrite.h"
#include "core/file/platetablewrites.h"
#include "core/plate/readablenumbers.h"
#include "cli/clioutput.h"
#include "cli/clirun.h"
#include "cli/clitable.h"
#include "core/design/compoundlist.h"
#include "core/design/designedplates.h"
#include "core/file/experimentfile.h"
#include "core/file/layoutimport.h"
#include "core/outputs/exportroad.h"
#include "core/outputs/fileset.h"
#include "core/outputs/layout.h"
#include "core/outputs/reportmodule.h"
#include "core/plan/labwarecatalogue.h"
#include "core/plan/platechecks.h"
#include "core/plan/plateplan.h"
#include "core/plan/shading.h"
#include "core/plate/model.h"
#include "core/plate/wellnames.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <cmath>

using CliOutput::failed;
using CliOutput::say;
using CliOutput::writeOut;

namespace {

// A free function has no class to take a translation context from, so the context is named here;
// clioutput.cpp uses the same one.
QString tr(const char *text)
{
    return QCoreApplication::translate("tessaro-cli", text);
}

void sayFindings(const QList<Finding> &findings)
{
    for (const Finding &finding : findings)
        say(stderr, finding.text() + QLatin1Char('\n'));
}

// The join puts breaks between the lines, so the last one is added; an empty list would print a
// bare line break.
void sayLines(const QStringList &lines)
{
    say(stderr, lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

bool writeFile(const QString &fileName, const QByteArray &bytes)
{
    QString error;
    if (writeFileAtomically(fileName, bytes, &error))
        return true;
    say(stderr, tr("Cannot write file %1:\n%2.\n").arg(fileName, error));
    return false;
}

// What a command made: to standard output, or to the file named with -o.
int written(const CliRun &run, const QByteArray &bytes)
{
    // Both ways report their own failure, so nothing more is said here.
    if (run.target().isEmpty())
        return writeOut(bytes) ? 0 : failed;
    return writeFile(run.target(), bytes) ? 0 : failed;
}

// The rows of the wells named in a list such as "A1,A10" or "A1,A_10", in
// plate order; every row of the plate without a list.
bool selectRows(const QList<SeriesRow> &plate, const PlateFormat &format, const QString &wells,
                QList<SeriesRow> *rows)
{
    // An empty text means the whole plate. A --wells that was given without a well does not get
    // this far: usageError in climain.cpp turns it away.
    if (wells.isEmpty()) {
        *rows = plate;
        return true;
    }
    // The set holds one spelling of a well, so A1 named twice gives its row once, and the loop
    // over the plate further down sets the order, not the list.
    QSet<QString> wanted;
    for (const QString &name : wells.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString well = name.trimmed();
        const int index = format.wellIndexOfEitherSpelling(well);
        if (index < 0) {
            // The last well comes from the format: 8 rows by 12 columns give row 7, column 11,
            // counted from 0.
            const QString last = wellName(format.rows() - 1, format.columns() - 1);
            say(stderr, tr("Well %1 is not on the plate: wells are named A1 to %2.\n")
                                .arg(visibleText(well), exportWellName(last)));
            return false;
        }
        // The index runs along the rows: on 12 columns, 14 is row 1, column 2, counted from 0. The
        // name is rebuilt from it because row.well is compared as exact text, whichever spelling
        // was typed.
        wanted.insert(wellName(index / format.columns(), index % format.columns()));
    }
    // A named well that has no row in the table adds nothing and is no error here; readPlate
    // refuses later if no plan comes of the choice.
    for (const SeriesRow &row : plate) {
        if (wanted.contains(row.well))
            rows->append(row);
    }
    return true;
}

// The labware names an option gives, over the file's.
const QList<QPair<QString, QString BenchLabware::*>> &labwareOptions()
{
    // Pairs an option with the member it sets, so that applyBenchOptions needs one loop for them.
    // The values are taken as text, the tip volume too, and are judged afterwards in readPlate by
    // the labware's own checks.
    static const QList<QPair<QString, QString BenchLabware::*>> all = {
            {QStringLiteral("stock-label"), &BenchLabware::stockLabel},
            {QStringLiteral("stock-type"), &BenchLabware::stockType},
            {QStringLiteral("tube-label"), &BenchLabware::tubeLabel},
            {QStringLiteral("tube-type"), &BenchLabware::tubeType},
            {QStringLiteral("plate-label"), &BenchLabware::plateLabel},
            {QStringLiteral("plate-type"), &BenchLabware::plateType},
            {QStringLiteral("buffer-label"), &BenchLabware::bufferLabel},
            {QStringLiteral("buffer-type"), &BenchLabware::bufferType},
            {QStringLiteral("source-type"), &BenchLabware::sourceType},
            {QStringLiteral("destination-type"), &BenchLabware::destinationType},
            {QStringLiteral("liquid-class"), &BenchLabware::liquidClass},
            {QStringLiteral("diluent-label"), &BenchLabware::diluentLabel},
            {QStringLiteral("diluent-type"), &BenchLabware::diluentType},
            {QStringLiteral("vehicle-label"), &BenchLabware::vehicleLabel},
            {QStringLiteral("vehicle-type"), &BenchLabware::vehicleType},
            {QStringLiteral("waste-label"), &BenchLabware::wasteLabel},
            {QStringLiteral("tip-volume"), &BenchLabware::tipVolume}};
    return all;
}

// The bench of this run: the file's limits with the options over them;
// never a window's settings, so that a file gives the same plan on every
// machine. The options are read before the file, so that a wrong one is
// told whatever the file holds.
struct BenchOptions
{
    // Holds the limits given on the command line, each with the member it replaces; when empty,
    // the file's volumes stay.
    QList<QPair<double PipettingLimits::*, double>> volumes;
    // 0 stands for an option not given, and the file's count then stays.
    int mixCycles = 0;
    // Counts only when --tip-policy is given: applyBenchOptions asks the run, since this starting
    // value is itself a valid policy and cannot stand for "not given".
    BenchLabware::TipPolicy tipPolicy = BenchLabware::TipPolicy::NewTipPerTransfer;
};

// False, having said why, when an option is wrong.
bool readBenchOptions(const CliRun &run, BenchOptions *options)
{
    const QList<QPair<QString, double PipettingLimits::*>> volumes = {
            {QStringLiteral("min-volume"), &PipettingLimits::minimumVolume},
            {QStringLiteral("well-capacity"), &PipettingLimits::wellCapacity},
            {QStringLiteral("tube-capacity"), &PipettingLimits::tubeCapacity},
            {QStringLiteral("dead-volume"), &PipettingLimits::deadVolume}};
    for (const auto &limit : volumes) {
        if (!run.isSet(limit.first))
            continue;
        bool number = false;
        const QString text = run.value(limit.first);
        const double value = text.toDouble(&number);
        const bool positive = limit.second != &PipettingLimits::deadVolume;
        if (!number || !PipettingLimits::volumeAllowed(limit.second, value)) {
            say(stderr, tr("--%1 takes a volume in ul %2, not %3.\n")
                                .arg(limit.first, positive ? tr("above 0") : tr("of 0 or more"), text));
            return false;
        }
        options->volumes.append({limit.second, value});
    }
    const QString mixCycles = QStringLiteral("mix-cycles");
    if (run.isSet(mixCycles)) {
        bool number = false;
        // The count is stored before it is checked; this does no harm because a false return makes
        // readPlate stop before the options are applied.
        options->mixCycles = run.value(mixCycles).toInt(&number);
        if (!number || !PipettingLimits::mixCyclesAllowed(options->mixCycles)) {
            say(stderr, tr("--mix-cycles takes a count from %1 to %2, not %3.\n")
                                .arg(PipettingLimits::fewestMixCycles)
                                .arg(PipettingLimits::mostMixCycles)
                                .arg(run.value(mixCycles)));
            return false;
        }
    }
    const QString tipPolicy = QStringLiteral("tip-policy");
    // policyOfName both tests the name and stores the policy, and the condition before it keeps it
    // from running on an option that was not given.
    if (run.isSet(tipPolicy) && !BenchLabware::policyOfName(run.value(tipPolicy), &options->tipPolicy)) {
        say(stderr, tr("--tip-policy takes per-transfer or per-source, not %1.\n")
                            .arg(visibleText(run.value(tipPolicy))));
        return false;
    }
    return true;
}

// Writes over the file's limits just what was given. The volumes and the mix count must have
// passed readBenchOptions; the labware names are checked after this call, because a name from the
// file and one from an option have to fit together.
void applyBenchOptions(const CliRun &run, const BenchOptions &options, PipettingLimits *limits)
{
    for (const auto &limit : options.volumes)
        limits->*limit.first = limit.second;
    if (options.mixCycles > 0)
        limits->mixCycles = options.mixCycles;
    for (const auto &name : labwareOptions()) {
        if (run.isSet(name.first))
            limits->labware.*name.second = run.value(name.first);
    }
    if (run.isSet(QStringLiteral("tip-policy")))
        limits->labware.tipPolicy = options.tipPolicy;
    // The first pipette and rack are for the right mount, the second for the left. usageError has
    // made sure that both lists are equally long and hold at most two, so at(0) is in range for
    // both. With one pipette value(1) gives an empty text, which also clears a left pipette that
    // the file names.
    if (run.isSet(QStringLiteral("pipette"))) {
        const QStringList pipettes = run.values(QStringLiteral("pipette"));
        const QStringList tipRacks = run.values(QStringLiteral("tip-rack"));
        limits->labware.pipette = pipettes.at(0);
        limits->labware.tipRackType = tipRacks.at(0);
        limits->labware.leftPipette = pipettes.value(1);
        limits->labware.leftTipRackType = tipRacks.value(1);
    }
}

// The plate of the run's experiment file, read as the window's Open reads
// it, on the run's bench, with the plan of the chosen wells.
struct PlannedPlate
{
    // Declared first because model and table are built with its address; members are destroyed in
    // reverse order, so it outlives model. A QObject cannot be copied, so a PlannedPlate stays
    // where it was made and is passed by address.
    QObject owner;
    Model model{&owner};
    // Made by model, which must therefore stand before it. It is there before the file is loaded,
    // and seriesRows reads the wells through it afterwards.
    PlateTable *table = model.createPlateTable(&owner);
    ExperimentContent content;
    // The file's limits with the run's options laid over them. Plans and reports must use these
    // and not content.limits, or the options would be lost.
    PipettingLimits limits;
    // The chosen wells in plate order. selectRows appends to this list, so it has to start empty.
    QList<SeriesRow> rows;
    // Handed to planPlate only when readPlate is called with checked set.
    PlateChecks checks;
    PlatePlan planned;
    bool chosen = false; // wells named with --wells
};

// Reads and plans; false, having said why, when it cannot. The procedure
// alone is not checked; where plans are needed, wells named on the command
// line must hold a series.
bool readPlate(const CliRun &run, bool checked, bool plansNeeded, PlannedPlate *plate)
{
    BenchOptions options;
    if (!readBenchOptions(run, &options))
        return false;
    QString error;
    if (!loadExperiment(run.fileName(), &plate->model, &plate->content, &error)) {
        say(stderr, tr("Cannot read file %1:\n%2.\n").arg(run.fileName(), error));
        return false;
    }
    plate->limits = plate->content.limits;
    applyBenchOptions(run, options, &plate->limits);
    QString labwareProblem = plate->limits.labware.problem();
    // The catalogue is asked only when the names raise no problem by themselves, so a single
    // problem is told at a time.
    if (labwareProblem.isEmpty())
        labwareProblem = plate->limits.labware.typeProblem(LabwareCatalogue::installed());
    if (!labwareProblem.isEmpty()) {
        say(stderr, visibleText(labwareProblem) + QLatin1Char('\n'));
        return false;
    }
    const QString wells = QStringLiteral("wells");
    if (!selectRows(seriesRows(plate->table), plate->content.format, run.value(wells), &plate->rows))
        return false;
    plate->chosen = run.isSet(wells);
    plate->planned = planPlate(plate->rows, plate->limits, checked ? &plate->checks : nullptr);
    // Only wells the user named are refused here. A whole plate without a series goes on with an
    // empty list of plans, and exportForRobot has a stop of its own for that.
    if (plate->chosen && plansNeeded && plate->planned.plans.isEmpty()) {
        say(stderr, noSeriesRefusal() + QLatin1Char('\n'));
        return false;
    }
    return true;
}

// A whole number option within a range, or the default when it is not given.
bool countOption(const CliRun &run, const QString &name, int lowest, int highest, int *value)
{
    if (!run.isSet(name))
        return true;
    bool number = false;
    const int given = run.value(name).toInt(&number);
    // The test of number matters where 0 is in range, as for --controls: text that is no number
    // also reads as 0. Whatever is refused leaves *value as it was.
    if (number && given >= lowest && given <= highest) {
        *value = given;
        return true;
    }
    say(stderr, tr("--%1 takes a whole number from %2 to %3, not %4.\n")
                        .arg(name)
                        .arg(lowest)
                        .arg(highest)
                        .arg(visibleText(run.value(name))));
    return false;
}

// The design's options as given, over their defaults; a new seed when none is.
bool designOptions(const CliRun &run, DesignOptions *options)
{
    int wells = 96;
    if (run.isSet(QStringLiteral("plate"))) {
        const QString size = run.value(QStringLiteral("plate"));
        // The text itself is compared, so "096" is refused although toInt would read it as 96. 0
        // marks a size that was not accepted.
        wells = QStringList{"96", "384", "1536"}.contains(size) ? size.toInt() : 0;
        if (wells == 0) {
            say(stderr, tr("--plate takes 96, 384 or 1536, not %1.\n").arg(visibleText(size)));
            return false;
        }
    }
    options->format = PlateFormat::ofWellCount(wells);
    // The default volume depends on the format, so it is set after the format and before the loop
    // that may replace it.
    options->wellVolume = DesignOptions::defaultWellVolume(options->format);
    for (const auto &share : {qMakePair(QStringLiteral("volume"), &DesignOptions::wellVolume),
                              qMakePair(QStringLiteral("vehicle-in-wells"), &DesignOptions::vehicleInWells)}) {
        if (!run.isSet(share.first))
            continue;
        bool number = false;
        const double value = run.value(share.first).toDouble(&number);
        const bool percent = share.second == &DesignOptions::vehicleInWells;
        if (!number || !std::isfinite(value) || !(value > 0) || (percent && !(value < 100))) {
            say(stderr, tr("--%1 takes a number above 0%2, not %3.\n")
                                .arg(share.first, percent ? tr(" and below 100") : QString(),
                                     visibleText(run.value(share.first))));
            return false;
        }
        options->*share.second = value;
    }
    // The chain stops at the first wrong option, so one message is printed even when several are
    // wrong.
    if (!countOption(run, QStringLiteral("replicates"), 1, 1536, &options->replicates)
        || !countOption(run, QStringLiteral("controls"), 0, 1536, &options->controls)
        || !countOption(run, QStringLiteral("avoid-edge"), 0, 2, &options->avoidEdge))
        return false;
    options->reference = run.value(QStringLiteral("reference"));
    const QString placement = run.value(QStringLiteral("placement"));
    // The accepted names are those of DesignOptions. Blocks, like an option not given, assigns
    // nothing and leaves the placement that DesignOptions starts with.
    if (placement == DesignOptions::placementName(Placement::Random)) {
        options->placement = Placement::Random;
    } else if (!placement.isEmpty() && placement != DesignOptions::placementName(Placement::Blocks)) {
        say(stderr, tr("--placement takes blocks or random, not %1.\n").arg(visibleText(placement)));
        return false;
    }
    if (!run.isSet(QStringLiteral("seed"))) {
        // The generator gives 32 bits, the same range that --seed takes, so a drawn seed that
        // design prints can be given back to repeat the design.
        options->seed = QRandomGenerator::global()->generate();
        return true;
    }
    bool number = false;
    // toUInt fails for -1 and for 4294967296 as well as for text that is no number, so no separate
    // range test is needed.
    options->seed = run.value(QStringLiteral("seed")).toUInt(&number);
    if (!number) {
        say(stderr, tr("--seed takes a whole number from 0 to 4294967295, not %1.\n")
                            .arg(visibleText(run.value(QStringLiteral("seed")))));
        return false;
    }
    return true;
}

// The bytes of an export for a robot, through the road the window takes
// too; --force is the user's answer to what cannot be pipetted.
int exportForRobot(const CliRun &run, const PlannedPlate &plate, RobotFile file, const QString &notWritten)
{
    // Testing for direct is enough: runError in climain.cpp has refused anything other than serial
    // and direct, and serial is the default.
    const TransferMethod method = run.value(QStringLiteral("method")) == QLatin1String("direct")
            ? TransferMethod::Direct
            : TransferMethod::Serial;
    const Report report{plate.rows, run.fileName(), plate.planned.plans, plate.limits, plate.content.format};
    const bool force = run.isSet(QStringLiteral("force"));
    // A part of the bench is named with its option.
    BenchNaming naming;
    naming.option = [](const QString &option) { return QStringLiteral(" (--%1)").arg(option); };
    const RobotExport made = robotExport(report, plate.planned.findings, file, method, naming,
                                         [force](const QList<Finding> &) { return force; });
    // A plan that cannot be pipetted returns 1, the status that check gives for findings; it is
    // the one stop whose message offers --force. The other stops return failed.
    switch (made.stop) {
    case RobotExport::Stop::NoSeries:
        say(stderr, noSeriesRefusal() + QLatin1Char('\n'));
        return failed;
    case RobotExport::Stop::Refused:
    case RobotExport::Stop::Unloadable:
        sayLines(made.refusals);
        return failed;
    case RobotExport::Stop::Unpipettable:
        sayFindings(made.findings);
        say(stderr, notWritten);
        return 1;
    case RobotExport::Stop::None:
        break;
    }
    // The other outputs are a single file, which may go to standard output. A picklist is a set of
    // files whose names are made from the target, so it takes its own way below.
    if (file != RobotFile::Picklist)
        return written(run, made.files.constFirst().second);
    QString failedFile;
    QString error;
    if (!writeFileSet(made.filesAt(run.target()), &failedFile, &error)) {
        say(stderr, tr("Cannot write file %1:\n%2.\nNo file of the picklist was written.\n").arg(failedFile, error));
        return failed;
    }
    return 0;
}

} // namespace

namespace CliCommands {

// Prints what could be planned even when some of it was refused: the procedures go to standard
// output first, then the refusals to standard error, and the status is failed. A caller must
// therefore look at the status and not take printed text as success.
int procedure(const CliRun &run)
{
    PlannedPlate plate;
    if (!readPlate(run, false, true, &plate))
        return failed;
    const QList<SeriesPlan> &plans = plate.planned.plans;
    // A single series named on the command line reads as the window shows it.
    const QString procedures = plate.planned.procedures(!plate.chosen || plans.size() > 1);
    // An empty procedure prints nothing at all, not even a line break.
    if (!procedures.isEmpty() && !writeOut((procedures + QLatin1Char('\n')).toUtf8()))
        return failed;
    if (!plate.planned.refusals.isEmpty()) {
        sayLines(plate.planned.refusals);
        return failed;
    }
    return 0;
}

// The findings are the result asked for, so they go to standard output, where an export sends them
// to standard error. The status gives the verdict: 0 without findings, 1 with at least one.
int check(const CliRun &run)
{
    PlannedPlate plate;
    if (!readPlate(run, true, true, &plate))
        return failed;
    QString text;
    for (const Finding &finding : plate.planned.findings)
        text += finding.text() + QLatin1Char('\n');
    if (!writeOut(text.toUtf8()))
        return failed;
    return plate.planned.findings.isEmpty() ? 0 : 1;
}

int exportFile(const CliRun &run)
{
    // The pointer is used without a test because usageError has already refused a format name that
    // is not in the table.
    const CliTable::Output output = CliTable::format(run.arguments().at(0))->output;
    // These three outputs are made from the rows or the table and not from the plan, so readPlate
    // is told to accept chosen wells that hold no series.
    const bool planless = output == CliTable::Output::PlateMap || output == CliTable::Output::WellList
            || output == CliTable::Output::Layout;
    PlannedPlate plate;
    if (!readPlate(run, true, !planless, &plate))
        return failed;
    // Nothing is exported from a cell that holds no number: it reads as 0.
    const QStringList unreadable = unreadableNumberTexts(plate.rows);
    // Stands before the switch so that it holds for every output; --force does not get past it.
    if (!unreadable.isEmpty()) {
        sayLines(unreadable);
        return failed;
    }
    const QString unpipettable =
            tr("Nothing was written: the plan cannot be pipetted as it stands. --force writes it anyway.\n");
    switch (output) {
    case CliTable::Output::PlateMap:
        return written(run, plateMapCsv(plate.rows, plate.content.format));
    case CliTable::Output::WellList:
        return written(run, wellListCsv(plate.rows));
    case CliTable::Output::Layout:
        // Takes the whole table, where the plate map and the well list take the chosen rows.
        return written(run, layoutCsv(plate.table));
    case CliTable::Output::Transfers:
        return exportForRobot(run, plate, RobotFile::Transfers, unpipettable);
    case CliTable::Output::Worklist:
        return exportForRobot(run, plate, RobotFile::Worklist, unpipettable);
    case CliTable::Output::Protocol:
        return exportForRobot(run, plate, RobotFile::Protocol, unpipettable);
    case CliTable::Output::Picklist:
        return exportForRobot(
                run, plate, RobotFile::Picklist,
                tr("Nothing was written: the picklist misses its targets. --force writes it anyway.\n"));
    case CliTable::Output::Pdf:
        // Leaves the switch for the test of refusals below, which the robot outputs do not need:
        // robotExport reports theirs through its stops.
        break;
    }
    if (!plate.planned.refusals.isEmpty()) {
        sayLines(plate.planned.refusals);
        return failed;
    }
    const Report report{plate.rows, run.fileName(), plate.planned.plans, plate.limits, plate.content.format};
    // The report module is there whenever this runs: main loads it for a PDF export and ends the
    // program if it cannot.
    return written(run, run.reportModule()->pdf(reportContent(report)));
}

// A plate layout read into an experiment file, or to standard output
// without a target.
int importLayout(const CliRun &run)
{
    QByteArray bytes;
    QString error;
    ExperimentContent content;
    // The second call needs the bytes of the first and runs only if that succeeded, so error holds
    // the reason of the step that failed.
    if (!readLayoutFile(run.fileName(), &bytes, &error) || !readLayout(bytes, nullptr, &content, &error)) {
        say(stderr, tr("Cannot import layout %1:\n%2.\n").arg(run.fileName(), error));
        return failed;
    }
    return written(run, layoutExperimentBytes(content));
}

// The plates of a compound list, each with its layout, written only when
// every plate is planned and checked; the seed is told either way.
int design(const CliRun &run)
{
    if (run.target().isEmpty()) {
        say(stderr, tr("A design is written to files, a plate each: name the first with -o.\n"));
        return failed;
    }
    DesignOptions options;
    if (!designOptions(run, &options))
        return failed;
    // Comes after designOptions, which draws the seed when none was given, and before the list is
    // read, so that a run that fails later has shown it too.
    say(stdout, tr("Seed %1\n").arg(options.seed));
    QByteArray bytes;
    QString error;
    QList<Compound> compounds;
    DesignedFiles files;
    // Three steps in a fixed order, each working on what the one before filled in: the bytes, the
    // compounds, the designed files. The first failure ends the chain and leaves its reason in
    // error.
    if (!readRegularFile(run.fileName(), tr("compound lists"), &bytes, &error)
        || !readCompoundList(bytes, &compounds, &error) || !makeDesignedFiles(compounds, options, &files, &error)) {
        say(stderr, tr("Cannot design plates from %1:\n%2.\n").arg(run.fileName(), error));
        return failed;
    }
    QList<QPair<QString, QByteArray>> set;
    // The names and bytes of the whole set are settled here, before writeFileSet touches the first
    // file.
    if (!designedFileSet(files, run.target(), FirstPlate::Written, run.fileName(), &set, &error)) {
        say(stderr, tr("Cannot write the plates:\n%1.\n").arg(error));
        return failed;
    }
    QString failedFile;
    if (!writeFileSet(set, &failedFile, &error)) {
        say(stderr, tr("Cannot write file %1:\n%2.\n").arg(failedFile, error));
        return failed;
    }
    // File names are printed only once the set is written, so a listed name stands for a finished
    // file. qAsConst keeps the loop from detaching the shared list.
    for (const auto &file : qAsConst(set))
        say(stdout, file.first + QLatin1Char('\n'));
    return 0;
}

// Every labware type of the catalogue with its figures, a line each.
int labware(const CliRun &)
{
    // The six columns of this heading must keep the order of the six fields in the loop.
    QString text = tr("kind\tname\tplaces\tmin ul\tmax ul\tdroplet nl\n");
    const QString none = QStringLiteral("-");
    for (const LabwareType &type : LabwareCatalogue::installed().types()) {
        const bool pipette = type.kind == LabwareType::Kind::Pipette;
        // Pipettes and sources show their smallest volume even when it is 0; other kinds get a
        // dash there. The largest volume and the droplet get a dash when they are not above 0.
        const bool ranged = pipette || type.kind == LabwareType::Kind::Source;
        // One arg call with all the texts fills the places in a single pass, so a "%3" inside a
        // type's name stays as it is; chained calls would take it for a place to fill.
        text += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\n")
                        .arg(LabwareType::kindName(type.kind), type.name,
                             pipette ? none : QStringLiteral("%1 x %2").arg(type.rows).arg(type.columns),
                             ranged ? procedureNumber(type.minimumVolume) : none,
                             type.maximumVolume > 0 ? procedureNumber(type.maximumVolume) : none,
                             type.dropletVolume > 0 ? procedureNumber(type.dropletVolume) : none);
    }
    return writeOut(text.toUtf8()) ? 0 : failed;
}

} // namespace CliCommands
