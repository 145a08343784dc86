// tessaro-cli: the plan of an experiment file without a window. It prints
// the procedure, checks the volumes, and writes the same exports as the
// window, byte for byte.

#include "app/experimentfile.h"
#include "app/exports.h"
#include "dilution/pipettingchecks.h"
#include "dilution/seriesgathering.h"
#include "model/model.h"
#include "model/wellnames.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QStandardItemModel>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr int failed = 2;

QString tr(const char *text)
{
    return QCoreApplication::translate("tessaro-cli", text);
}

void say(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

// The rows of the wells named as the exports name them ("A1,A10"), in plate
// order; every row of the plate without a list.
bool selectRows(const QList<SeriesRow> &plate, const QString &wells, QList<SeriesRow> *rows)
{
    if (wells.isEmpty()) {
        *rows = plate;
        return true;
    }
    QStringList wanted;
    for (const QString &name : wells.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString well = name.trimmed();
        bool found = false;
        for (const SeriesRow &row : plate)
            found = found || exportWellName(row.well) == well;
        if (!found) {
            say(stderr, tr("Well %1 is not on the plate: wells are named A1 to H12.\n").arg(well));
            return false;
        }
        wanted.append(well);
    }
    for (const SeriesRow &row : plate) {
        if (wanted.contains(exportWellName(row.well)))
            rows->append(row);
    }
    return true;
}

// The procedure of one series, as the window's Calculate shows it.
bool procedureOf(const QList<SeriesRow> &rows, QString *text)
{
    const GatheredSeries series = gatherSeries(rows);
    if (!series.refusal.isEmpty()) {
        say(stderr, series.refusal + QLatin1Char('\n'));
        return false;
    }
    const DilutionPlan plan = planDilution(series.inputs, series.molarMass);
    const QString refusal = planRefusal(series.inputs, plan);
    if (!refusal.isEmpty()) {
        say(stderr, refusal + QLatin1Char('\n'));
        return false;
    }
    *text = procedureText(series.inputs, plan);
    return true;
}

// Without a list of wells: one procedure for each dilution name, in plate order.
bool proceduresOfPlate(const QList<SeriesRow> &rows, QString *text)
{
    QStringList names;
    for (const SeriesRow &row : rows) {
        if (!row.concentration.toString().isEmpty() && !names.contains(row.dilutionName))
            names.append(row.dilutionName);
    }
    bool allMade = true;
    QStringList parts;
    for (const QString &name : qAsConst(names)) {
        QList<SeriesRow> series;
        QStringList wells;
        for (const SeriesRow &row : rows) {
            if (row.dilutionName == name && !row.concentration.toString().isEmpty()) {
                series.append(row);
                wells.append(exportWellName(row.well));
            }
        }
        QString procedure;
        allMade = procedureOf(series, &procedure) && allMade;
        parts.append(QStringLiteral("== %1: %2\n%3").arg(name, wells.join(QStringLiteral(", ")), procedure));
    }
    *text = parts.join(QStringLiteral("\n\n"));
    return allMade;
}

} // namespace

int main(int argc, char *argv[])
{
    // Standard error carries the program's own messages only, and the
    // diagnostic lines when they are switched on.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &message) {
        if (QLatin1String(context.category) == QLatin1String("tessaro.diagnostics"))
            say(stderr, message + QLatin1Char('\n'));
    });
    // Drawing the plate into a PDF needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tessaro"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessaro"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TESSARO_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(tr(
            "The plan of a Tessaro experiment file, without a window.\n\n"
            "  procedure FILE       the bench procedure, one for each series without --wells\n"
            "  check FILE           what cannot be pipetted; exit status 1 when anything\n"
            "  export FORMAT FILE   FORMAT: platemap, wells, transfers, gwl or pdf\n\n"
            "A file that cannot be read, or wells that are not on the plate, give exit status 2."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("command"), tr("procedure, check or export"));
    const QCommandLineOption wellsOption(QStringLiteral("wells"), tr("The wells to use, such as A1,A2,A3."),
                                         tr("wells"));
    const QCommandLineOption methodOption(QStringLiteral("method"), tr("Transfers: serial (default) or direct."),
                                          tr("method"), QStringLiteral("serial"));
    const QCommandLineOption outputOption({QStringLiteral("o"), QStringLiteral("output")},
                                          tr("Write to this file instead of standard output."), tr("file"));
    parser.addOptions({wellsOption, methodOption, outputOption});
    parser.process(app);

    QStringList arguments = parser.positionalArguments();
    const QString command = arguments.value(0);
    const bool exporting = command == QLatin1String("export");
    const QStringList formats = {"platemap", "wells", "transfers", "gwl", "pdf"};
    if (!(QStringList{"procedure", "check", "export"}.contains(command))
        || arguments.size() != (exporting ? 3 : 2) || (exporting && !formats.contains(arguments.at(1)))) {
        say(stderr, parser.helpText());
        return failed;
    }
    const QString format = exporting ? arguments.at(1) : QString();
    const QString fileName = arguments.last();
    const QString method = parser.value(methodOption);
    if (method != QLatin1String("serial") && method != QLatin1String("direct")) {
        say(stderr, tr("The method is serial or direct, not %1.\n").arg(method));
        return failed;
    }
    if (format == QLatin1String("pdf") && !parser.isSet(outputOption)) {
        say(stderr, tr("A PDF is written to a file: name it with -o.\n"));
        return failed;
    }

    // The plate, read as the window's Open reads it.
    QObject owner;
    Model model(&owner);
    QStandardItemModel *plate = model.createPlateTable(&owner);
    QByteArray bytes;
    QString error;
    ExperimentContent content;
    if (!readExperimentFile(fileName, &bytes, &error)
        || !readExperiment(bytes, experimentKeys(model.columnKeys), &content, &error)) {
        say(stderr, tr("Cannot read file %1:\n%2.\n").arg(fileName, error));
        return failed;
    }
    writeRecords(content, plate);

    QList<SeriesRow> rows;
    if (!selectRows(seriesRows(plate), parser.value(wellsOption), &rows))
        return failed;
    const bool chosen = parser.isSet(wellsOption);

    if (command == QLatin1String("procedure")) {
        QString text;
        const bool made = chosen ? procedureOf(rows, &text) : proceduresOfPlate(rows, &text);
        if (!text.isEmpty())
            say(stdout, text + QLatin1Char('\n'));
        return made ? 0 : failed;
    }

    const QList<Finding> findings = checkPlate(rows, PipettingLimits::load());
    if (command == QLatin1String("check")) {
        for (const Finding &finding : findings)
            say(stdout, finding.text + QLatin1Char('\n'));
        return findings.isEmpty() ? 0 : 1;
    }

    QByteArray output;
    if (format == QLatin1String("platemap")) {
        output = plateMapCsv(rows);
    } else if (format == QLatin1String("wells")) {
        output = wellListCsv(rows);
    } else if (format == QLatin1String("transfers") || format == QLatin1String("gwl")) {
        QList<Transfer> steps;
        if (!transfers(rows, method == QLatin1String("direct") ? TransferMethod::Direct : TransferMethod::Serial,
                       &steps, &error)) {
            say(stderr, error + QLatin1Char('\n'));
            return failed;
        }
        output = format == QLatin1String("gwl") ? worklistGwl(steps) : transferListCsv(steps);
    } else {
        Report report{rows, fileName, QString(), findings};
        if (!(chosen ? procedureOf(rows, &report.procedure) : proceduresOfPlate(rows, &report.procedure)))
            return failed;
        if (!writeReportPdf(parser.value(outputOption), report, &error)) {
            say(stderr, tr("Cannot write file %1:\n%2.\n").arg(parser.value(outputOption), error));
            return failed;
        }
        return 0;
    }

    if (!parser.isSet(outputOption)) {
        std::fwrite(output.constData(), 1, size_t(output.size()), stdout);
        return 0;
    }
    if (!writeExperimentFile(parser.value(outputOption), output, &error)) {
        say(stderr, tr("Cannot write file %1:\n%2.\n").arg(parser.value(outputOption), error));
        return failed;
    }
    return 0;
}
