// tessaro-cli: the plan of an experiment file without a window. It prints
// the procedure, checks the volumes, and writes the same exports as the
// window, byte for byte.

#include "app/clitable.h"
#include "app/reportloader.h"
#include "core/design/compoundlist.h"
#include "core/design/designedplates.h"
#include "core/file/experimentfile.h"
#include "core/file/layoutimport.h"
#include "core/outputs/exports.h"
#include "core/outputs/layout.h"
#include "core/outputs/fileset.h"
#include "core/outputs/picklist.h"
#include "core/plate/model.h"
#include "core/plan/shading.h"
#include "core/plan/platechecks.h"
#include "core/plan/plateplan.h"
#include "core/outputs/reportmodule.h"
#include "core/outputs/robotprotocol.h"
#include "core/plan/benchloading.h"
#include "core/plan/labwarecatalogue.h"
#include "core/plate/wellnames.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <memory>

namespace {

// The exit status for a bad command line, unreadable input, a refusal or a failed write. Findings
// end in 1 instead, from check or from an export held back by them, so a script can tell a plan
// with problems from a run that did not work.
constexpr int failed = 2;

// These functions belong to no QObject class that would supply a translation context, so their
// texts are looked up under the one context named here.
QString tr(const char *text)
{
    return QCoreApplication::translate("tessaro-cli", text);
}

// The result of the write is not looked at, so this is for messages and short answers. Output that
// a caller depends on goes through writeOut, which reports a short write.
void say(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

// The rows of the wells named in a list such as "A1,A10" or "A1,A_10", in
// plate order; every row of the plate without a list.
bool selectRows(const QList<SeriesRow> &plate, const PlateFormat &format, const QString &wells,
                QList<SeriesRow> *rows)
{
    // An empty list stands for no --wells at all: main refuses a given list that names no well
    // before the experiment is read.
    if (wells.isEmpty()) {
        *rows = plate;
        return true;
    }
    // Holds each well in one spelling, so that a well listed twice, or once in each spelling,
    // selects its row once.
    QSet<QString> wanted;
    for (const QString &name : wells.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString well = name.trimmed();
        const int index = format.wellIndexOfEitherSpelling(well);
        if (index < 0) {
            // Rows and columns count from 0, so on a plate of 8 by 12 the last well is row 7,
            // column 11. The message thus gives the range of the plate at hand.
            const QString last = wellName(format.rows() - 1, format.columns() - 1);
            say(stderr, tr("Well %1 is not on the plate: wells are named A1 to %2.\n")
                                .arg(visibleText(well), exportWellName(last)));
            return false;
        }
        // The index runs along the rows: with 12 columns, index 14 is row 14 / 12 = 1 and column
        // 14 % 12 = 2, counted from 0. Naming the well again from its position gives the spelling
        // that row.well is compared with below, whichever one was typed.
        wanted.insert(wellName(index / format.columns(), index % format.columns()));
    }
    // Looping over the plate and not over the list is what keeps plate order: "B1,A1" and "A1,B1"
    // select the same rows in the same order.
    for (const SeriesRow &row : plate) {
        if (wanted.contains(row.well))
            rows->append(row);
    }
    return true;
}

// Standard output, checked: what was cut short is a failure.
bool writeOut(const QByteArray &bytes)
{
    // Both sides are compared as sizes in bytes, so an empty output counts as written.
    const bool written = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size());
    // Standard output is buffered, so a full disk may show only when the buffer is flushed.
    // Without the flush here, an output cut short could still end in status 0.
    if (written && std::fflush(stdout) == 0)
        return true;
    say(stderr, tr("Cannot write to standard output.\n"));
    return false;
}

// Used where findings explain why an export was held back, hence standard error. The check command
// prints its findings to standard output itself, because there they are the result.
void sayFindings(const QList<Finding> &findings)
{
    for (const Finding &finding : findings)
        say(stderr, finding.text() + QLatin1Char('\n'));
}

// Tells the user about a failure itself, so that callers only have to turn false into an exit
// status.
bool writeFile(const QString &fileName, const QByteArray &bytes)
{
    QString error;
    if (writeExperimentFile(fileName, bytes, &error))
        return true;
    say(stderr, tr("Cannot write file %1:\n%2.\n").arg(fileName, error));
    return false;
}

// A plate layout read into an experiment file, or to standard output
// without a target.
int importLayout(const QString &layoutFile, const QString &target)
{
    QByteArray bytes;
    QString error;
    ExperimentContent content;
    // The layout is parsed only once the file was read, and both steps share error, so one message
    // serves for either failure.
    if (!readLayoutFile(layoutFile, &bytes, &error) || !readLayout(bytes, nullptr, &content, &error)) {
        say(stderr, tr("Cannot import layout %1:\n%2.\n").arg(layoutFile, error));
        return failed;
    }
    // The experiment is complete in memory before the target is touched: a layout that cannot be
    // read leaves an existing target as it was.
    const QByteArray plate = layoutExperimentBytes(content);
    // main passes an empty target both for "-o -" and for no -o.
    if (target.isEmpty())
        return writeOut(plate) ? 0 : failed;
    return writeFile(target, plate) ? 0 : failed;
}

// A whole number option within a range, or the default when it is not given.
bool countOption(const QCommandLineParser &parser, const QString &name, int lowest, int highest, int *value)
{
    // The value is left alone, so the default the caller put there stands. The same holds when the
    // option is refused.
    if (!parser.isSet(name))
        return true;
    bool number = false;
    const int given = parser.value(name).toInt(&number);
    // toInt returns 0 and clears number for a text such as "2.5" or a figure too large for an int.
    // The flag has to be tested beside the range, or such a text would pass as 0 for --controls
    // and --avoid-edge, whose ranges start there.
    if (number && given >= lowest && given <= highest) {
        *value = given;
        return true;
    }
    say(stderr, tr("--%1 takes a whole number from %2 to %3, not %4.\n")
                        .arg(name)
                        .arg(lowest)
                        .arg(highest)
                        .arg(visibleText(parser.value(name))));
    return false;
}

// The design's options as given, over their defaults; a new seed when none is.
bool designOptions(const QCommandLineParser &parser, DesignOptions *options)
{
    int wells = 96;
    if (parser.isSet(QStringLiteral("plate"))) {
        const QString size = parser.value(QStringLiteral("plate"));
        // The text must match one of the three exactly, so "096" is refused although it reads as
        // 96. 0 marks a refused size, as none of the three converts to it.
        wells = QStringList{"96", "384", "1536"}.contains(size) ? size.toInt() : 0;
        if (wells == 0) {
            say(stderr, tr("--plate takes 96, 384 or 1536, not %1.\n").arg(visibleText(size)));
            return false;
        }
    }
    options->format = PlateFormat::ofWellCount(wells);
    // The default volume follows the plate size, so the format is set first, and --volume is read
    // after this line so that a given volume wins over the default.
    options->wellVolume = DesignOptions::defaultWellVolume(options->format);
    // Each option is paired with a pointer to the member it sets, so one loop reads both. The same
    // pointer tells below which of them is the percentage.
    for (const auto &share : {qMakePair(QStringLiteral("volume"), &DesignOptions::wellVolume),
                              qMakePair(QStringLiteral("vehicle-in-wells"), &DesignOptions::vehicleInWells)}) {
        if (!parser.isSet(share.first))
            continue;
        bool number = false;
        const double value = parser.value(share.first).toDouble(&number);
        const bool percent = share.second == &DesignOptions::vehicleInWells;
        if (!number || !std::isfinite(value) || !(value > 0) || (percent && !(value < 100))) {
            say(stderr, tr("--%1 takes a number above 0%2, not %3.\n")
                                .arg(share.first, percent ? tr(" and below 100") : QString(),
                                     visibleText(parser.value(share.first))));
            return false;
        }
        options->*share.second = value;
    }
    // The chain stops at the first option refused, so the user gets one message at a time.
    if (!countOption(parser, QStringLiteral("replicates"), 1, 1536, &options->replicates)
        || !countOption(parser, QStringLiteral("controls"), 0, 1536, &options->controls)
        || !countOption(parser, QStringLiteral("avoid-edge"), 0, 2, &options->avoidEdge))
        return false;
    // Taken as given: the compound list has not been read yet, so there is nothing to compare the
    // name with.
    options->reference = parser.value(QStringLiteral("reference"));
    const QString placement = parser.value(QStringLiteral("placement"));
    // An absent --placement, or blocks, leaves the value that DesignOptions starts with. Any other
    // name than these two is refused in the next branch.
    if (placement == DesignOptions::placementName(Placement::Random)) {
        options->placement = Placement::Random;
    } else if (!placement.isEmpty() && placement != DesignOptions::placementName(Placement::Blocks)) {
        say(stderr, tr("--placement takes blocks or random, not %1.\n").arg(visibleText(placement)));
        return false;
    }
    // A seed drawn here is printed by designPlatesFromList, so that a later run can be given the
    // same one with --seed.
    if (!parser.isSet(QStringLiteral("seed"))) {
        options->seed = QRandomGenerator::global()->generate();
        return true;
    }
    bool number = false;
    // toUInt clears number for a negative figure, for a text and for anything above 4294967295,
    // the largest value of 32 bits. The 0 then left in options does no harm, as the caller stops
    // on false.
    options->seed = parser.value(QStringLiteral("seed")).toUInt(&number);
    if (!number) {
        say(stderr, tr("--seed takes a whole number from 0 to 4294967295, not %1.\n")
                            .arg(visibleText(parser.value(QStringLiteral("seed")))));
        return false;
    }
    return true;
}

// The plates of a compound list, each with its layout, written only when
// every plate is planned and checked; the seed is told either way.
int designPlatesFromList(const QString &listFile, const DesignOptions &options, const QString &target)
{
    // Printed ahead of every step that can fail. With a seed drawn for this run, the user could
    // not otherwise repeat a design that was refused.
    say(stdout, tr("Seed %1\n").arg(options.seed));
    QByteArray bytes;
    QString error;
    QList<Compound> compounds;
    DesignedFiles files;
    // Each step runs only if the one before it succeeded, and all of them report through error, so
    // one message covers an unreadable file, a bad list and a design that cannot be made.
    if (!readRegularFile(listFile, tr("compound lists"), &bytes, &error) || !readCompoundList(bytes, &compounds, &error)
        || !makeDesignedFiles(compounds, options, &files, &error)) {
        say(stderr, tr("Cannot design plates from %1:\n%2.\n").arg(listFile, error));
        return failed;
    }
    QList<QPair<QString, QByteArray>> set;
    for (int k = 0; k < files.plates.size(); ++k) {
        // File names count from 1 and the lists from 0: plates.at(0) and layouts.at(0) both go
        // under number 1. Every plate therefore needs its layout at the same index.
        set.append({designedFileName(target, k + 1), files.plates.at(k)});
        set.append({designedFileName(target, k + 1, QStringLiteral("csv")), files.layouts.at(k)});
    }
    QString failedFile;
    // The plates and layouts go to writeFileSet in one call, after all of them are complete in
    // memory.
    if (!writeFileSet(set, &failedFile, &error)) {
        say(stderr, tr("Cannot write file %1:\n%2.\n").arg(failedFile, error));
        return failed;
    }
    // Names are listed only after the whole set was written, so a script can take the lines after
    // the seed as the files of this design.
    for (const auto &file : qAsConst(set))
        say(stdout, file.first + QLatin1Char('\n'));
    return 0;
}

// Every labware type of the catalogue with its figures, a line each.
QByteArray labwareListing(const LabwareCatalogue &catalogue)
{
    QString text = tr("kind\tname\tplaces\tmin ul\tmax ul\tdroplet nl\n");
    // Stands in for a figure that does not apply, so that every line keeps its six tab-separated
    // fields.
    const QString none = QStringLiteral("-");
    for (const LabwareType &type : catalogue.types()) {
        const bool pipette = type.kind == LabwareType::Kind::Pipette;
        // The minimum volume is shown for pipettes and sources only, whatever the other kinds
        // hold. The maximum and the droplet volume go by their value instead: one that is not
        // above 0 is shown as none.
        const bool ranged = pipette || type.kind == LabwareType::Kind::Source;
        // One call with all the texts fills the places in a single pass. With a chain of single
        // calls, a type name containing something like "%3" would have that part replaced too.
        text += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\n")
                        .arg(LabwareType::kindName(type.kind), type.name,
                             pipette ? none : QStringLiteral("%1 x %2").arg(type.rows).arg(type.columns),
                             ranged ? procedureNumber(type.minimumVolume) : none,
                             type.maximumVolume > 0 ? procedureNumber(type.maximumVolume) : none,
                             type.dropletVolume > 0 ? procedureNumber(type.dropletVolume) : none);
    }
    return text.toUtf8();
}

} // namespace

// Works in stages, and a stage that fails ends the program: the command line is parsed, the
// application made, usage and option values checked, the experiment loaded, its limits merged with
// the options, and the rows planned once for whatever command is left. labware, import and design
// return before an experiment is loaded.
int main(int argc, char *argv[])
{
    // Under a limit on file sizes (ulimit -f) the system would end the
    // program at the first byte past it; ignored, the write fails and the
    // program says "File too large" like any failed write.
    std::signal(SIGXFSZ, SIG_IGN);
    // Standard error carries the program's own messages, the toolkit's
    // fatal and critical ones (so that a program that stops says why), and
    // the diagnostic lines when they are switched on.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
        // An installed handler replaces the toolkit's own output, so whatever does not pass this
        // test is dropped, ordinary warnings included. After a fatal message the toolkit still
        // ends the program once the handler returns.
        if (type == QtFatalMsg || type == QtCriticalMsg
            || QLatin1String(context.category) == QLatin1String("tessaro.diagnostics")) {
            say(stderr, message + QLatin1Char('\n'));
        }
    });
    // These setters are static and work before there is an application object, which is made only
    // after parsing.
    QCoreApplication::setOrganizationName(QStringLiteral("Tessaro"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessaro"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TESSARO_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(CliTable::helpDescription());
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    // Hidden: the manual page and the guide's list of commands are made
    // from the same table as the options.
    QCommandLineOption manualOption(QStringLiteral("manual-page"), QStringLiteral("man(7) page"));
    QCommandLineOption markdownOption(QStringLiteral("markdown-list"), QStringLiteral("Markdown list"));
    manualOption.setFlags(QCommandLineOption::HiddenFromHelp);
    markdownOption.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({manualOption, markdownOption});
    parser.addPositionalArgument(QStringLiteral("command"), tr("procedure, check, export, import, design or labware"));
    // Each option is registered by its long name, the last in its list of names.
    for (const CliTable::Option &option : CliTable::options())
        parser.addOption(CliTable::option(option.names.last()));
    // The parser finds an option by its names and not by the object, so these fresh copies from
    // the table can be used to ask for the options registered above.
    const QCommandLineOption wellsOption = CliTable::option(QStringLiteral("wells"));
    const QCommandLineOption methodOption = CliTable::option(QStringLiteral("method"));
    const QCommandLineOption outputOption = CliTable::option(QStringLiteral("output"));
    const QCommandLineOption forceOption = CliTable::option(QStringLiteral("force"));
    const QCommandLineOption mixCyclesOption = CliTable::option(QStringLiteral("mix-cycles"));
    const QCommandLineOption tipPolicyOption = CliTable::option(QStringLiteral("tip-policy"));
    const QCommandLineOption pipetteOption = CliTable::option(QStringLiteral("pipette"));
    const QCommandLineOption tipRackOption = CliTable::option(QStringLiteral("tip-rack"));
    // The bench's limits for this run, over the ones the file keeps.
    const QList<QPair<QString, double PipettingLimits::*>> limitOptions = {
        {QStringLiteral("min-volume"), &PipettingLimits::minimumVolume},
        {QStringLiteral("well-capacity"), &PipettingLimits::wellCapacity},
        {QStringLiteral("tube-capacity"), &PipettingLimits::tubeCapacity},
        {QStringLiteral("dead-volume"), &PipettingLimits::deadVolume}};
    // What a robot calls the bench, over the names the file keeps.
    const QList<QPair<QString, QString BenchLabware::*>> labwareOptions = {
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

    // parse expects the program's own name as the first entry, so the list starts at argv[0].
    QStringList commandLine;
    for (int k = 0; k < argc; ++k)
        commandLine.append(QString::fromLocal8Bit(argv[k]));
    // Unlike process, parse takes its arguments as a list and does not end the program on an
    // error. That allows parsing before the application exists, and the result decides which kind
    // of application is made.
    const bool parsed = parser.parse(commandLine);
    QStringList arguments = parser.positionalArguments();
    // value gives an empty string past the end of the list, so a call without any argument reaches
    // the usage message instead of a bad index.
    const QString command = arguments.value(0);
    const bool exporting = command == QLatin1String("export");
    // Stays empty for every command but export. The tests on format further down rely on this and
    // do not ask for the command again: "check pdf" loads no report module.
    const QString format = exporting ? arguments.value(1) : QString();

    // Only drawing the plate into a PDF needs the toolkit's fonts and
    // painting: the report module brings them, with an application that
    // draws off screen. Everything else runs on the core alone, with no
    // GUI library, no platform plugin and no display.
    const ReportModule *printing = nullptr;
    std::unique_ptr<QCoreApplication> app;
    if (parsed && format == QLatin1String("pdf")) {
        QString missing;
        printing = loadReportModule(&missing);
        if (!printing) {
            say(stderr, tr("Cannot write a PDF report: %1.\n").arg(missing));
            return failed;
        }
        // The pointer takes over the application made by the module, so either kind is destroyed
        // when main returns.
        app.reset(printing->application(argc, argv));
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }

    // Reported only now because the help text takes the program's name from the application's
    // arguments.
    if (!parsed) {
        say(stderr, parser.errorText() + QLatin1Char('\n') + parser.helpText());
        return failed;
    }
    // Help, version and the hidden listings are answered before the usage checks, so they need no
    // command and no file.
    if (parser.isSet(helpOption)) {
        say(stdout, parser.helpText());
        return 0;
    }
    if (parser.isSet(versionOption)) {
        say(stdout, QStringLiteral("tessaro-cli %1\n").arg(QCoreApplication::applicationVersion()));
        return 0;
    }
    if (parser.isSet(manualOption) || parser.isSet(markdownOption)) {
        say(stdout, parser.isSet(manualOption) ? CliTable::manualPage() : CliTable::markdownList());
        return 0;
    }
    const QStringList formats = {"platemap", "wells", "layout", "transfers", "gwl", "picklist", "protocol", "pdf"};
    const LabwareCatalogue &catalogue = LabwareCatalogue::installed();
    // From here on a problem in the user's catalogue file stops whatever command was given,
    // including those that would not look up a type. The answers above still work.
    if (!catalogue.userFileProblem().isEmpty()) {
        say(stderr, visibleText(catalogue.userFileProblem()) + QLatin1Char('\n'));
        return failed;
    }
    // With a further argument labware does not return here but falls through to the usage checks,
    // which tell that it takes no file.
    if (command == QLatin1String("labware") && arguments.size() == 1)
        return writeOut(labwareListing(catalogue)) ? 0 : failed;
    // The first test that fails decides the message, so the order matters. "export foo" is told
    // about the format and "export wells" about the missing file, and a command is known to be
    // valid by the time its name is put into the message about its file.
    QString usageError;
    if (command.isEmpty())
        usageError = tr("Name a command: procedure, check, export, import, design or labware.");
    else if (!(QStringList{"procedure", "check", "export", "import", "design"}.contains(command)))
        usageError = command == QLatin1String("labware")
                ? tr("labware takes no file.")
                : tr("%1 is no command: the commands are procedure, check, export, import, design and labware.")
                          .arg(visibleText(command));
    else if (parser.values(pipetteOption).size() > 2 || parser.values(tipRackOption).size() > 2
             || parser.values(pipetteOption).size() != parser.values(tipRackOption).size())
        usageError = tr("--pipette and --tip-rack are each given once or twice, as often as each other: the "
                        "right mount first.");
    else if (exporting && arguments.size() >= 2 && !formats.contains(format))
        usageError = tr("export writes platemap, wells, layout, transfers, gwl, picklist, protocol or pdf, not %1.")
                             .arg(visibleText(format));
    else if (arguments.size() != (exporting ? 3 : 2))
        usageError = exporting ? tr("export takes a format and one experiment file.")
                : command == QLatin1String("design") ? tr("design takes one compound list.")
                                                     : tr("%1 takes one experiment file.").arg(command);
    // A second --wells would silently replace the first, and a list without
    // a well would act on the whole plate: neither is what was meant.
    else if (parser.values(wellsOption).size() > 1)
        usageError = tr("--wells is given once, with every well in one list such as A1,A2,A10.");
    else if (parser.isSet(wellsOption) && parser.value(wellsOption).remove(QLatin1Char(',')).trimmed().isEmpty())
        usageError = tr("--wells names no well: list them such as A1,A2,A10.");
    if (!usageError.isEmpty()) {
        say(stderr, usageError + QStringLiteral("\n\n") + parser.helpText());
        return failed;
    }
    // The usage checks have fixed the count at two, or three for export, so the last argument is
    // the file: a compound list for design, a layout for import, otherwise an experiment.
    const QString fileName = arguments.last();
    const QString method = parser.isSet(methodOption) ? parser.value(methodOption) : QStringLiteral("serial");
    // Checked before the commands part ways, so a misspelt method is refused even where no
    // transfers are made.
    if (method != QLatin1String("serial") && method != QLatin1String("direct")) {
        say(stderr, tr("The method is serial or direct, not %1.\n").arg(method));
        return failed;
    }
    // Only a missing -o is refused here: "-o -" is let through and sends the PDF to standard
    // output.
    if (format == QLatin1String("pdf") && !parser.isSet(outputOption)) {
        say(stderr, tr("A PDF is written to a file: name it with -o.\n"));
        return failed;
    }
    // Here "-" is refused too, because the picklist is several files whose names are built from
    // the target, and standard output offers no name to build on.
    if (format == QLatin1String("picklist") && (!parser.isSet(outputOption) || parser.value(outputOption) == "-")) {
        say(stderr, tr("A picklist is written to a file, with its achieved concentrations and source plate "
                       "beside it: name it with -o.\n"));
        return failed;
    }
    // "-o -" and no -o both mean standard output; a file is never the
    // experiment being read.
    const QString target = parser.value(outputOption);
    const bool toStandardOutput = !parser.isSet(outputOption) || target == QLatin1String("-");
    // Canonical paths resolve links and relative parts, so "./a" and a link to it are recognised
    // as one file. A path that does not exist gives an empty canonical path, hence the test for
    // existence first.
    if (!toStandardOutput && QFileInfo::exists(target)
        && QFileInfo(target).canonicalFilePath() == QFileInfo(fileName).canonicalFilePath()) {
        say(stderr, tr("Will not write over the experiment file %1: name another file with -o.\n").arg(target));
        return failed;
    }
    if (command == QLatin1String("import"))
        return importLayout(fileName, toStandardOutput ? QString() : target);
    if (command == QLatin1String("design")) {
        if (toStandardOutput) {
            say(stderr, tr("A design is written to files, a plate each: name the first with -o.\n"));
            return failed;
        }
        DesignOptions options;
        if (!designOptions(parser, &options))
            return failed;
        return designPlatesFromList(fileName, options, target);
    }

    // Limits given as options, over the file's own.
    QList<QPair<double PipettingLimits::*, double>> givenLimits;
    // The values are checked now but applied after loading, because the file's limits are copied
    // whole and would replace them. Only the dead volume may be 0: "--dead-volume 0" is taken,
    // "--min-volume 0" is refused.
    for (const auto &limit : limitOptions) {
        if (!parser.isSet(limit.first))
            continue;
        bool number = false;
        const QString text = parser.value(limit.first);
        const double value = text.toDouble(&number);
        const bool positive = limit.second != &PipettingLimits::deadVolume;
        if (!number || !std::isfinite(value) || value < 0 || (positive && value == 0)) {
            say(stderr, tr("--%1 takes a volume in ul %2, not %3.\n")
                                .arg(limit.first,
                                     positive ? tr("above 0") : tr("of 0 or more"), text));
            return failed;
        }
        givenLimits.append({limit.second, value});
    }

    // Marks an option that was not given. Counts start at 1, so -1 cannot be mistaken for one.
    int mixCycles = -1;
    if (parser.isSet(mixCyclesOption)) {
        bool number = false;
        mixCycles = parser.value(mixCyclesOption).toInt(&number);
        if (!number || mixCycles < 1 || mixCycles > 20) {
            say(stderr, tr("--mix-cycles takes a count from 1 to 20, not %1.\n").arg(parser.value(mixCyclesOption)));
            return failed;
        }
    }

    // This first value is only a definite start for the variable: it reaches the limits solely
    // when --tip-policy was given, so the file's own policy is not replaced by it.
    BenchLabware::TipPolicy tipPolicy = BenchLabware::TipPolicy::NewTipPerTransfer;
    if (parser.isSet(tipPolicyOption) && !BenchLabware::policyOfName(parser.value(tipPolicyOption), &tipPolicy)) {
        say(stderr, tr("--tip-policy takes per-transfer or per-source, not %1.\n")
                            .arg(visibleText(parser.value(tipPolicyOption))));
        return failed;
    }

    // The plate, read as the window's Open reads it.
    QObject owner;
    // Declared after owner, so destroyed before it. An object on the stack must go before its
    // QObject parent, which would otherwise delete it as a child.
    Model model(&owner);
    PlateTable *plate = model.createPlateTable(&owner);
    QString error;
    ExperimentContent content;
    if (!loadExperiment(fileName, &model, &content, &error)) {
        say(stderr, tr("Cannot read file %1:\n%2.\n").arg(fileName, error));
        return failed;
    }
    // The file's limits, then the options: never a window's settings, so
    // that a file gives the same plan on every machine.
    PipettingLimits limits = content.limits;
    for (const auto &limit : qAsConst(givenLimits))
        limits.*limit.first = limit.second;
    if (mixCycles > 0)
        limits.mixCycles = mixCycles;
    for (const auto &name : labwareOptions) {
        // Whether the option was given decides, not whether it has a text, so a name given as
        // empty also replaces the file's.
        if (parser.isSet(name.first))
            limits.labware.*name.second = parser.value(name.first);
    }
    if (parser.isSet(tipPolicyOption))
        limits.labware.tipPolicy = tipPolicy;
    if (parser.isSet(pipetteOption)) {
        // The usage checks made sure that both lists are of the same length, one or two, so at(0)
        // is valid in each. value(1) is empty when only one mount was given, which clears a left
        // mount kept in the file: the options describe both mounts together.
        const QStringList pipettes = parser.values(pipetteOption);
        const QStringList tipRacks = parser.values(tipRackOption);
        limits.labware.pipette = pipettes.at(0);
        limits.labware.tipRackType = tipRacks.at(0);
        limits.labware.leftPipette = pipettes.value(1);
        limits.labware.leftTipRackType = tipRacks.value(1);
    }
    // Checked after the merge, since a name from the file and one from an option can be wrong only
    // in combination. The catalogue is asked only when the names alone raise no problem, so there
    // is one message.
    QString labwareProblem = limits.labware.problem();
    if (labwareProblem.isEmpty())
        labwareProblem = limits.labware.typeProblem(catalogue);
    if (!labwareProblem.isEmpty()) {
        say(stderr, visibleText(labwareProblem) + QLatin1Char('\n'));
        return failed;
    }
    QList<SeriesRow> rows;
    if (!selectRows(seriesRows(plate), content.format, parser.value(wellsOption), &rows))
        return failed;
    const bool chosen = parser.isSet(wellsOption);
    // Every command reads one plan of the rows; all but the procedure read its findings.
    PlateChecks checks;
    // A null pointer for the checks is how the procedure asks for a plan without findings, so
    // planned.findings is of use to the other commands only.
    const PlatePlan planned = planPlate(rows, limits, command == QLatin1String("procedure") ? nullptr : &checks);
    // A reference into planned, like refusals below, so planned has to stay in place until the end
    // of main.
    const QList<SeriesPlan> &plans = planned.plans;
    const QStringList &refusals = planned.refusals;
    // Wells named on the command line must hold a series to be planned.
    const bool needsPlans = command == QLatin1String("procedure") || command == QLatin1String("check")
            || format == QLatin1String("transfers")
            || format == QLatin1String("gwl") || format == QLatin1String("picklist")
            || format == QLatin1String("protocol") || format == QLatin1String("pdf");
    // platemap, wells and layout need no series and pass. Without --wells this test does not
    // apply: the transfer and picklist exports make their own test for an empty plan further down.
    if (chosen && needsPlans && plans.isEmpty()) {
        say(stderr, noSeriesRefusal() + QLatin1Char('\n'));
        return failed;
    }

    if (command == QLatin1String("procedure")) {
        // A single series named on the command line reads as the window shows it.
        const QString procedures = planned.procedures(!chosen || plans.size() > 1);
        // What could be planned is printed before the refusals are told, so a plate with one bad
        // series still gives the procedures of the others. The status is a failure all the same.
        if (!procedures.isEmpty() && !writeOut((procedures + QLatin1Char('\n')).toUtf8()))
            return failed;
        if (!refusals.isEmpty()) {
            say(stderr, refusals.join(QLatin1Char('\n')) + QLatin1Char('\n'));
            return failed;
        }
        return 0;
    }

    if (command == QLatin1String("check")) {
        const QList<Finding> &findings = planned.findings;
        QString text;
        for (const Finding &finding : findings)
            text += finding.text() + QLatin1Char('\n');
        if (!writeOut(text.toUtf8()))
            return failed;
        // Findings end in 1 and a failed write in 2, so a script can tell the two apart.
        return findings.isEmpty() ? 0 : 1;
    }

    // Nothing is exported from a cell that holds no number: it reads as 0.
    const QStringList unreadable = unreadableNumberTexts(rows);
    if (!unreadable.isEmpty()) {
        say(stderr, unreadable.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        return failed;
    }
    QByteArray output;
    if (format == QLatin1String("platemap")) {
        output = plateMapCsv(rows, content.format);
    } else if (format == QLatin1String("wells")) {
        output = wellListCsv(rows);
    } else if (format == QLatin1String("layout")) {
        output = layoutCsv(plate);
    } else if (format == QLatin1String("picklist")) {
        // A single refused series is enough to stop the export, and --force does not change that:
        // the files would lack that series.
        if (plans.isEmpty() || !refusals.isEmpty()) {
            say(stderr, (plans.isEmpty() ? noSeriesRefusal() : refusals.join(QLatin1Char('\n')))
                                + QLatin1Char('\n'));
            return failed;
        }
        // The same settings go into the plan and into the files written from it, so the two have
        // to be kept together.
        const PicklistSettings settings = picklistSettings(limits.labware, content.format);
        const Picklist picklist = planPicklist(plans, settings);
        // A refusal means there is no picklist to write, so it comes before --force is looked at;
        // the findings below can be overridden.
        if (!picklist.refusal.isEmpty()) {
            say(stderr, visibleText(picklist.refusal) + QLatin1Char('\n'));
            return failed;
        }
        // What the plate's check finds is as wrong in droplets as in tips.
        const QList<Finding> problems = planned.findings + picklist.findings;
        if (!problems.isEmpty() && !parser.isSet(forceOption)) {
            sayFindings(problems);
            say(stderr, tr("Nothing was written: the picklist misses its targets. --force writes it anyway.\n"));
            return 1;
        }
        QList<QPair<QString, QByteArray>> files;
        // Each file gets a name derived from the target, and all of them are collected first so
        // that writeFileSet receives the whole picklist at once.
        for (const auto &file : picklistFiles(picklist, settings))
            files.append({besidePicklist(target, file.first), file.second});
        QString failedFile;
        if (!writeFileSet(files, &failedFile, &error)) {
            say(stderr, tr("Cannot write file %1:\n%2.\nNo file of the picklist was written.\n")
                                .arg(failedFile, error));
            return failed;
        }
        // The files are already written, so this branch must return: output is still empty, and
        // falling through would write it to the target.
        return 0;
    } else if (format == QLatin1String("transfers") || format == QLatin1String("gwl")
               || format == QLatin1String("protocol")) {
        // As for the picklist, refused series stop the export whether or not --force is given.
        if (plans.isEmpty() || !refusals.isEmpty()) {
            say(stderr, (plans.isEmpty() ? noSeriesRefusal() : refusals.join(QLatin1Char('\n')))
                                + QLatin1Char('\n'));
            return failed;
        }
        // The method was checked to be serial or direct, so whatever is not direct is serial.
        const TransferMethod how = method == QLatin1String("direct") ? TransferMethod::Direct : TransferMethod::Serial;
        const TransferFile file = format == QLatin1String("gwl") ? TransferFile::Worklist : TransferFile::List;
        const LiquidOperations steps = transfers(plans, how);
        // What no robot could be loaded for is refused whatever --force says.
        const QString unloadable = format == QLatin1String("protocol")
                ? RobotProtocol::refusal(steps, limits, content.format)
                : format == QLatin1String("gwl") ? loadRefusal(steps, limits) : QString();
        if (!unloadable.isEmpty()) {
            say(stderr, unloadable + QLatin1Char('\n'));
            return failed;
        }
        // The serial method reuses the findings made with the plan. Direct transfers are a
        // different set of steps from the same plans, so their findings are worked out here.
        const QList<Finding> problems =
                how == TransferMethod::Serial ? planned.findings : transferFindings(plans, how, limits);
        // With --force the findings are passed over in silence and the file is written with the
        // usual status.
        if (!problems.isEmpty() && !parser.isSet(forceOption)) {
            sayFindings(problems);
            say(stderr, tr("Nothing was written: the plan cannot be pipetted as it stands. --force writes it "
                           "anyway.\n"));
            return 1;
        }
        // The protocol receives the file's name without its folder, so moving the experiment to
        // another folder does not change it.
        if (format == QLatin1String("protocol"))
            output = RobotProtocol::python(steps, limits, QFileInfo(fileName).fileName());
        else
            output = file == TransferFile::Worklist ? worklistGwl(steps, content.format, limits)
                                                    : transferListCsv(steps);
    } else {
        // Formats were checked against the list, so only pdf is left for this branch. Refused
        // series stop the report, while findings do not.
        if (!refusals.isEmpty()) {
            say(stderr, refusals.join(QLatin1Char('\n')) + QLatin1Char('\n'));
            return failed;
        }
        // printing cannot be null here: for this format main has already returned if the report
        // module did not load.
        output = printing->pdf(reportContent(Report{rows, fileName, plans, limits, content.format}));
    }

    // All formats but the picklist meet here with their bytes complete in memory, so a refusal
    // further up leaves the target untouched.
    if (toStandardOutput)
        return writeOut(output) ? 0 : failed;
    return writeFile(target, output) ? 0 : failed;
}
