#include "core/outputs/exports.h"

#include "core/plan/proceduretext.h"
#include "core/plate/readablenumbers.h"
#include "core/plan/benchloading.h"
#include "core/plan/benchplaces.h"
#include "core/plan/pipettesteps.h"
#include "core/file/csvtext.h"
#include "core/plate/converter.h"
#include "core/file/experimentfile.h"
#include "core/plate/model.h"
#include "core/plan/planoperations.h"
#include "core/plan/shading.h"
#include "core/plan/tipruns.h"
#include "core/plate/wellnames.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

#include <cmath>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Exports", text);
}

// Where a place of the plate or a rack is on a liquid handler: counted
// down the columns, the plate's by its size and a rack's by its type.
int handlerPosition(const Place &place, const PlateFormat &plateFormat, const BenchLabware &labware)
{
    if (place.rack == BenchPlaces::plateRack)
        return plateFormat.handlerPosition(plateFormat.wellIndex(place.well));
    return labware.shapeOf(BenchPlaces::roleOf(place.rack)).position(place.well);
}

// The rows that hold a series, by well name.
QHash<QString, int> seriesRowOfWell(const QList<SeriesRow> &rows)
{
    QHash<QString, int> byWell;
    for (int k = 0; k < rows.size(); ++k) {
        if (rows.at(k).holdsSeries())
            byWell.insert(rows.at(k).well, k);
    }
    return byWell;
}

// The longest text of the plate that the report shows whole. A word is
// laid out from its start for every line it wraps to, so a name of
// megabytes in a heading took minutes; cut, the report stays as long as
// the plate is large.
constexpr int shownTextLength = 80;

QString shownText(const QString &text)
{
    return textStart(text, shownTextLength);
}

SeriesRow shownRow(SeriesRow row)
{
    for (QString *text : {&row.dilutionName, &row.sample, &row.buffer, &row.concentrationUnit, &row.volumeUnit,
                          &row.stockUnit})
        *text = shownText(*text);
    if (row.concentration.userType() != QMetaType::Double)
        row.concentration = shownText(row.concentration.toString());
    for (UnreadableNumber &number : row.unreadableNumbers)
        number.text = shownText(number.text);
    return row;
}

// The plan as the report words it: its texts cut, its numbers as they
// are. A unit too long to be shown whole is no unit the converter knows,
// cut or not, so the findings worded from the cut plan say the same.
SeriesPlan shownPlan(SeriesPlan plan)
{
    for (SeriesRow &row : plan.series.rows)
        row = shownRow(row);
    DilutionInputs &in = plan.series.inputs;
    for (QString *text : {&in.stockUnit, &in.concentrationUnit, &in.volumeUnit})
        *text = shownText(*text);
    if (!plan.refusal.isEmpty())
        plan.refusal = seriesRefusal(plan.series, plan.plan);
    return plan;
}

} // namespace

QByteArray plateMapCsv(const QList<SeriesRow> &rows, const PlateFormat &format)
{
    QStringList units;
    for (const SeriesRow &row : rows) {
        if (row.holdsSeries() && !units.contains(row.concentrationUnit))
            units.append(row.concentrationUnit);
    }
    QStringList header{units.size() == 1 ? tr("Concentration (%1)").arg(units.first()) : tr("Concentration")};
    for (int c = 1; c <= format.columns(); ++c)
        header.append(QString::number(c));
    QList<QStringList> lines{header};
    const QHash<QString, int> rowOfWell = seriesRowOfWell(rows);
    for (int r = 0; r < format.rows(); ++r) {
        QStringList line{rowLetters(r)};
        for (int c = 0; c < format.columns(); ++c) {
            const int k = rowOfWell.value(wellName(r, c), -1);
            line.append(k >= 0 ? readableCell(rows.at(k).concentration) : QString());
        }
        lines.append(line);
    }
    return csvBytes(lines);
}

QByteArray wellListCsv(const QList<SeriesRow> &rows)
{
    bool vehicles = false;
    bool controls = false;
    for (const SeriesRow &row : rows) {
        vehicles = vehicles || (row.holdsSeries() && !row.vehicle.isEmpty());
        controls = controls || (row.holdsSeries() && row.isControl());
    }
    QStringList header{QStringLiteral("Well"), QStringLiteral("Dilution name"), QStringLiteral("Sample"),
                       QStringLiteral("Buffer"), QStringLiteral("Concentration"),
                       QStringLiteral("Concentration unit"), QStringLiteral("Stock volume"),
                       QStringLiteral("Buffer volume"), QStringLiteral("Well volume"),
                       QStringLiteral("Volume unit"), QStringLiteral("Stock concentration"),
                       QStringLiteral("Stock unit"), QStringLiteral("Molar mass")};
    // A plate without a vehicle or a control keeps the columns it always had.
    if (vehicles)
        header << QStringLiteral("Vehicle") << QStringLiteral("Vehicle in stock (%)")
               << QStringLiteral("Vehicle in wells (%)");
    if (controls)
        header << QStringLiteral("Role");
    QList<QStringList> lines{header};
    for (const SeriesRow &row : rows) {
        if (!row.holdsSeries())
            continue;
        QStringList line{exportWellName(row.well), row.dilutionName, row.sample, row.buffer, readableCell(row.concentration),
                         row.concentrationUnit, procedureNumber(row.stockVolume),
                         procedureNumber(row.bufferVolume), procedureNumber(row.wellVolume), row.volumeUnit,
                         procedureNumber(row.stockConcentration), row.stockUnit, procedureNumber(row.molarMass)};
        if (vehicles && row.vehicle.isEmpty())
            line << QString() << QString() << QString();
        else if (vehicles)
            line << row.vehicle << procedureNumber(row.vehicleInStock) << procedureNumber(row.vehicleInWells);
        if (controls)
            line << roleName(row.role);
        lines.append(line);
    }
    return csvBytes(lines);
}

LiquidOperations transfers(const QList<SeriesPlan> &plans, TransferMethod method)
{
    LiquidOperations steps;
    for (const SeriesPlan &plan : plans)
        steps += method == TransferMethod::Direct ? plan.directOperations : plan.operations;
    return steps;
}

QList<Finding> transferFindings(const QList<SeriesPlan> &plans, TransferMethod method,
                                const PipettingLimits &limits)
{
    if (method == TransferMethod::Serial)
        return checkPlans(plans, limits);
    QList<Finding> findings;
    for (const SeriesPlan &plan : plans)
        findings += checkDirect(plan, limits);
    return findings;
}

QByteArray transferListCsv(const LiquidOperations &steps)
{
    QList<QStringList> lines{{QStringLiteral("Source Plate Name"), QStringLiteral("Source Well"),
                              QStringLiteral("Destination Plate Name"), QStringLiteral("Destination Well"),
                              QStringLiteral("Transfer Volume")}};
    for (const LiquidOperation &step : steps) {
        lines.append({step.source.rack, exportWellName(step.source.well), step.destination.rack,
                      exportWellName(step.destination.well), transferListVolume(step.volume)});
    }
    return csvBytes(lines);
}

QByteArray worklistGwl(const LiquidOperations &steps, const PlateFormat &format, const PipettingLimits &limits)
{
    const BenchLabware &labware = limits.labware;
    QString text;
    text.reserve(steps.size() * 64);
    // appended, not formatted, so that a name holding "%1" stays as typed
    auto record = [&](QLatin1Char kind, const Place &place, const QString &volume) {
        text += kind;
        text += QLatin1Char(';');
        text += labware.labelOf(place.rack);
        text += QLatin1String(";;");
        text += labware.typeOf(place.rack);
        text += QLatin1Char(';');
        text += QString::number(handlerPosition(place, format, labware));
        text += QLatin1String(";;");
        text += volume;
        text += QLatin1Char(';');
        text += labware.liquidClass;
        text += QLatin1String(";;;\r\n");
    };
    const LiquidOperations tipped = worklistSteps(steps, limits);
    // What to put where before the robot starts.
    for (const BenchLoad &load : benchLoads(tipped, limits)) {
        text += QLatin1String("C;Load ") + worklistVolume(load.volume) + QLatin1String(" ul into ")
                + labware.labelOf(load.place.rack) + QLatin1String(" position ")
                + QString::number(handlerPosition(load.place, format, labware)) + QLatin1String(" (")
                + exportWellName(load.place.well) + QLatin1String("), the dead volume included\r\n");
    }
    for (const LiquidOperations &run : tipRuns(tipped, labware.tipPolicy)) {
        for (const LiquidOperation &step : run) {
            const QString volume = worklistVolume(step.volume);
            const int pairStart = text.size();
            record(QLatin1Char('A'), step.source, volume);
            record(QLatin1Char('D'), step.destination, volume);
            if (step.kind != LiquidOperation::Kind::Mix)
                continue;
            const QString pair = text.mid(pairStart);
            for (int cycle = 1; cycle < limits.mixCycles; ++cycle)
                text += pair;
        }
        text += QLatin1String("W;\r\n");
    }
    return text.toUtf8();
}

ReportContent reportContent(const Report &report)
{
    ReportContent content;
    content.title = tr("Tessaro dilution report");
    // The drawn plate as the window draws it: each well shaded on its
    // series' scale and labelled with its concentration, from the rows as
    // they are, so that no cut name joins two series.
    const PlateFormat &format = report.format;
    const PlateShading shading = plateShading(report.rows, findSeries(report.rows));
    const QHash<QString, int> rowOfWell = seriesRowOfWell(report.rows);
    content.columns = format.columns();
    content.legend = shading.legend;
    for (int r = 0; r < format.rows(); ++r) {
        content.rowLabels.append(rowLetters(r));
        for (int c = 0; c < format.columns(); ++c) {
            const QString well = wellName(r, c);
            const int k = rowOfWell.value(well, -1);
            content.wellColours.append(k >= 0 ? shading.colour(k) : ShadeColour());
            content.wellLabels.append(k >= 0 ? wellLabel(report.rows.at(k)) : QString());
            content.controls.append(k >= 0 && report.rows.at(k).isControl());
        }
    }

    auto escaped = [](const QString &text) { return text.toHtmlEscaped(); };
    QString html = QStringLiteral("<h1>%1</h1>").arg(escaped(content.title));
    html += QStringLiteral("<p>%1<br>%2</p>")
                    .arg(escaped(QLocale().toString(QDateTime::currentDateTime(), QLocale::LongFormat)),
                         escaped(report.fileName.isEmpty() ? tr("Not saved to a file")
                                                           : QFileInfo(report.fileName).fileName()));
    html += QStringLiteral("<p><img src=\"%1\"></p>").arg(ReportContent::plateImageName());
    // One section for each series: its wells, its procedure and its checks,
    // under a heading of its own when there are several.
    const bool headed = report.plans.size() > 1;
    for (const SeriesPlan &given : report.plans) {
        const SeriesPlan plan = shownPlan(given);
        const QString heading = headed ? QStringLiteral("h3") : QStringLiteral("h2");
        if (headed) {
            html += QStringLiteral("<h2>%1</h2>")
                            .arg(escaped(QStringLiteral("%1: %2").arg(plan.series.dilutionName(),
                                                                       plan.series.exportWells().join(
                                                                               QStringLiteral(", ")))));
        }
        // A number keeps its unit on its line, so each
        // column is as wide as its longest quantity and the headings
        // break between their words alone.
        html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\"><tr><th>%1</th>"
                               "<th>%2</th><th>%3</th><th>%4</th><th>%5</th></tr>")
                        .arg(escaped(tr("Well")), escaped(tr("Concentration")), escaped(tr("Stock volume")),
                             escaped(tr("Buffer volume")), escaped(tr("Well volume")));
        for (const SeriesRow &row : plan.series.rows) {
            const QString well = row.isControl() ? tr("%1 (control)").arg(exportWellName(row.well))
                                                 : exportWellName(row.well);
            html += QStringLiteral("<tr><td>%1</td><td style=\"white-space: nowrap\">%2 %3</td>"
                                   "<td style=\"white-space: nowrap\">%4 %7</td>"
                                   "<td style=\"white-space: nowrap\">%5 %7</td>"
                                   "<td style=\"white-space: nowrap\">%6 %7</td></tr>")
                            .arg(escaped(well), escaped(readableCell(row.concentration)),
                                 escaped(row.concentrationUnit), procedureNumber(row.stockVolume),
                                 procedureNumber(row.bufferVolume), procedureNumber(row.wellVolume),
                                 escaped(row.volumeUnit));
        }
        html += QStringLiteral("</table>");
        const QString procedure =
                plan.refusal.isEmpty() ? procedureText(plan.series.inputs, plan.plan) : plan.refusal;
        // Kept line for line, and wrapped at the page's edge between words: a
        // procedure line cut there would lose the volume it ends with.
        html += QStringLiteral("<%1>%2</%1><p style=\"white-space: pre-wrap\">%3</p>")
                        .arg(heading, escaped(tr("Procedure")), escaped(procedure));
        html += QStringLiteral("<%1>%2</%1>").arg(heading, escaped(tr("Checks before the bench")));
        const QList<Finding> findings = checkSeries(plan, report.limits);
        if (findings.isEmpty()) {
            html += QStringLiteral("<p>%1</p>").arg(escaped(tr("All volumes can be pipetted")));
        } else {
            html += QStringLiteral("<ul>");
            for (const Finding &finding : findings)
                html += QStringLiteral("<li>%1</li>").arg(escaped(finding.text()));
            html += QStringLiteral("</ul>");
        }
    }
    content.html = html;
    return content;
}
