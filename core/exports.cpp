/*
 * Turns planned dilution series into files: CSV tables, transfer lists and worklists for a liquid
 * handler, and a PDF report. Plans are first flattened into one ordered list of transfers; both
 * transfer writers read that list, and so does the check for volumes lost to rounding, which uses
 * the same formatting function as the writers. The CSV tables are built as rows of strings and
 * pass through one function for quoting and line ends. The report is HTML in a text document with
 * the drawn plate as an image, printed to PDF in memory before a file is written.
 */
#include "core/exports.h"

#include "core/converter.h"
#include "core/experimentfile.h"
#include "core/model.h"
#include "core/shading.h"
#include "core/wellnames.h"

#include <QCoreApplication>
#include <QBuffer>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>

#include <cmath>

namespace {

// the liquid handler's name for the plate; every other rack holds liquids for it
const QString plateRack = QStringLiteral("Plate");

QString tr(const char *text)
{
    return QCoreApplication::translate("Exports", text);
}

// A cell as the exports write it: numbers in their shortest form, text as it is.
QString cell(const QVariant &value)
{
    // Only a double is shortened. Other types go through toString(), which gives an empty string
    // for an unset value.
    if (value.userType() == QMetaType::Double)
        return shortestNumber(value.toDouble());
    return value.toString();
}

// A field quoted as RFC 4180 asks: in double quotes, with quotes doubled,
// when it holds a comma, a quote or a line break.
QString csvField(const QString &field)
{
    if (!field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('"')) && !field.contains(QLatin1Char('\n'))
        && !field.contains(QLatin1Char('\r')))
        return field;
    // replace() changes the string it is called on, so it works on a copy of the const field. As
    // an example, a"b becomes "a""b".
    return QLatin1Char('"') + QString(field).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// Quotes and joins the fields and ends each line with CR LF, the last one included. The result is
// UTF-8 without a byte order mark.
QByteArray csv(const QList<QStringList> &lines)
{
    QString text;
    for (const QStringList &line : lines) {
        QStringList fields;
        for (const QString &field : line)
            fields.append(csvField(field));
        text += fields.join(QLatin1Char(',')) + QLatin1String("\r\n");
    }
    return text.toUtf8();
}

// The racks of stock, mixing tubes, pre-dilutions and buffer have the places
// of a 96-well plate; the plate has its own size.
const PlateFormat rackFormat;

// Where a well of the plate or a rack is on a liquid handler: counted down the columns.
int handlerPosition(const Transfer &step, bool source, const PlateFormat &plateFormat)
{
    // Racks are told apart by name, so a step into the plate must carry exactly plateRack; with
    // another name its well would be counted in the 96-well format.
    const QString &rack = source ? step.sourceRack : step.destinationRack;
    const PlateFormat &format = rack == plateRack ? plateFormat : rackFormat;
    return format.handlerPosition(format.wellIndex(source ? step.sourceWell : step.destinationWell));
}

// The place of series k (from 1) in a rack, counted like a plate's.
QString rackWell(int k)
{
    // Fills a column before going on to the next. With the 8 rows of a 96-well rack, k = 1 gives
    // row 0, column 0 (A1), k = 8 gives H1 and k = 9 gives A2.
    return wellName((k - 1) % rackFormat.rows(), (k - 1) / rackFormat.rows());
}

// The rows that hold a series, by well name.
QHash<QString, int> seriesRowOfWell(const QList<SeriesRow> &rows)
{
    // The values are indexes into rows, good only while that list is unchanged. Wells without a
    // series are left out, so callers look up with a default of -1 to recognise them. If two rows
    // name the same well, the later one wins.
    QHash<QString, int> byWell;
    for (int k = 0; k < rows.size(); ++k) {
        if (rows.at(k).holdsSeries())
            byWell.insert(rows.at(k).well, k);
    }
    return byWell;
}

// A volume as a file of transfers writes it: to the thousandth of a ul in
// the shortest form in a transfer list, with two decimals in a worklist.
QString writtenVolume(double volume, TransferFile file)
{
    // A volume of 2.3456 becomes 2.346 in a list and 2.35 in a worklist. A small volume can end up
    // as zero: 0.004 stays 0.004 in a list but becomes 0.00 in a worklist, which transferFindings
    // looks for.
    if (file == TransferFile::List)
        return shortestNumber(std::round(volume * 1000) / 1000);
    return QString::number(volume, 'f', 2);
}

// The drawn plate: each well shaded by its share of the highest
// concentration. Larger plates get smaller wells, so that every plate
// prints about as wide as a 96-well one.
QImage plateImage(const QList<SeriesRow> &rows, const PlateFormat &format)
{
    // The extra column makes room for the row letters. 12 columns give 390 / 13 = 30 pixels and 24
    // give 390 / 25 = 15; 48 would give 7 and are held at 12, so that image is wider.
    const int pitch = qBound(12, 390 / (format.columns() + 1), 30);
    QImage image(pitch * (format.columns() + 1), pitch * (format.rows() + 1), QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(qMax(7, pitch / 2));
    painter.setFont(font);
    // Both lookups use the index of a row in rows: rowOfWell gives it for a well name, and levels
    // is read at it.
    const QList<double> levels = fillLevels(rows);
    const QHash<QString, int> rowOfWell = seriesRowOfWell(rows);
    const int inset = qMax(1, pitch / 10);
    for (int r = 0; r < format.rows(); ++r) {
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, pitch * (r + 1), pitch, pitch), Qt::AlignCenter, rowLetters(r));
        for (int c = 0; c < format.columns(); ++c) {
            // The outline of the well before left the pen blue, so it goes back to black for the
            // column number.
            painter.setPen(Qt::black);
            if (r == 0)
                painter.drawText(QRect(pitch * (c + 1), 0, pitch, pitch), Qt::AlignCenter, QString::number(c + 1));
            const int k = rowOfWell.value(wellName(r, c), -1);
            // A well without a series is drawn like one at level 0.
            const double level = k >= 0 ? levels.at(k) : 0;
            // Green and blue stay full and only red varies, so the shades run between white and
            // cyan.
            painter.setBrush(QColor(shadingRed(level), 255, 255));
            painter.setPen(QPen(QColor(0, 162, 230), pitch >= 20 ? 2 : 1));
            painter.drawRoundedRect(QRectF(pitch * (c + 1) + inset, pitch * (r + 1) + inset, pitch - 2 * inset,
                                           pitch - 2 * inset),
                                    pitch / 7.5, pitch / 7.5);
        }
    }
    return image;
}

} // namespace

// Lays the concentrations out as the plate is seen, one line for each plate row. The loops follow
// the format, so a series well outside it does not appear.
QByteArray plateMapCsv(const QList<SeriesRow> &rows, const PlateFormat &format)
{
    QStringList units;
    for (const SeriesRow &row : rows) {
        if (row.holdsSeries() && !units.contains(row.concentrationUnit))
            units.append(row.concentrationUnit);
    }
    // The unit goes into the corner cell only when all series wells share it. With mM and uM
    // together, or with no series at all, the title stays without a unit.
    QStringList header{units.size() == 1 ? tr("Concentration (%1)").arg(units.first()) : tr("Concentration")};
    for (int c = 1; c <= format.columns(); ++c)
        header.append(QString::number(c));
    QList<QStringList> lines{header};
    const QHash<QString, int> rowOfWell = seriesRowOfWell(rows);
    for (int r = 0; r < format.rows(); ++r) {
        QStringList line{rowLetters(r)};
        for (int c = 0; c < format.columns(); ++c) {
            const int k = rowOfWell.value(wellName(r, c), -1);
            // An empty well still gets an empty field, which keeps later wells under their own
            // column number.
            line.append(k >= 0 ? cell(rows.at(k).concentration) : QString());
        }
        lines.append(line);
    }
    return csv(lines);
}

// Writes one line for each well that holds a series, in the order of rows. The titles are not
// translated, so they are the same in every language.
QByteArray wellListCsv(const QList<SeriesRow> &rows)
{
    QList<QStringList> lines{{QStringLiteral("Well"), QStringLiteral("Dilution name"), QStringLiteral("Sample"),
                              QStringLiteral("Buffer"), QStringLiteral("Concentration"),
                              QStringLiteral("Concentration unit"), QStringLiteral("Stock volume"),
                              QStringLiteral("Buffer volume"), QStringLiteral("Well volume"),
                              QStringLiteral("Volume unit"), QStringLiteral("Stock concentration"),
                              QStringLiteral("Stock unit"), QStringLiteral("Molar mass")}};
    for (const SeriesRow &row : rows) {
        if (!row.holdsSeries())
            continue;
        // The values must stay in the order of the 13 titles above; nothing else ties a value to
        // its column.
        lines.append({exportWellName(row.well), row.dilutionName, row.sample, row.buffer, cell(row.concentration),
                      row.concentrationUnit, shortestNumber(row.stockVolume),
                      shortestNumber(row.bufferVolume), shortestNumber(row.wellVolume), row.volumeUnit,
                      shortestNumber(row.stockConcentration), row.stockUnit, shortestNumber(row.molarMass)});
    }
    return csv(lines);
}

// Gives the pipetting steps in the order they are to be done, with volumes in ul. The buffer is
// always taken from A1 of its rack, and series k has the same place in the stock and mix racks.
QList<Transfer> transfers(const QList<SeriesPlan> &plans, TransferMethod method)
{
    const QString a1 = QStringLiteral("A1");
    const QString stock = QStringLiteral("Stock");
    const QString buffer = QStringLiteral("Buffer");
    const QString mix = QStringLiteral("Mix");
    const QString plate = plateRack;
    const QString preDilution = QStringLiteral("Predilution");
    // Counted across all series, so that no two pre-dilutions share a place: if the first series
    // needs A1 and B1, the next one starts at C1.
    int preDilutionPlaces = 0;
    QList<Transfer> steps;
    for (int k = 0; k < plans.size(); ++k) {
        const SeriesPlan &planned = plans.at(k);
        const QString stockWell = rackWell(k + 1);
        const QString &unit = planned.series.inputs.volumeUnit;
        // Volumes in a plan are in the unit of its own series, so each is converted before it
        // enters the common list.
        auto ul = [&unit](double volume) { return Converter::toMicrolitres(volume, unit); };
        // The direct method makes every well from stock and buffer on its own, using the rows of
        // the series and not its dilution plan.
        if (method == TransferMethod::Direct) {
            for (const SeriesRow &row : planned.series.rows) {
                steps.append({stock, stockWell, plate, row.well, ul(row.stockVolume)});
                steps.append({buffer, a1, plate, row.well, ul(row.bufferVolume)});
            }
            continue;
        }
        const DilutionPlan &plan = planned.plan;
        const QString mixWell = stockWell;
        // Each pre-dilution in a place of its own, made from the one before.
        QString source = stock;
        // The source moves along with the stages. With two of them the first series runs from
        // Stock A1 to Predilution A1, then Predilution B1, then Mix A1.
        QString sourceWell = stockWell;
        for (const PreDilution &stage : plan.preDilutions) {
            const QString stageWell = rackWell(++preDilutionPlaces);
            steps.append({source, sourceWell, preDilution, stageWell, ul(stage.taken)});
            steps.append({buffer, a1, preDilution, stageWell, ul(stage.buffer)});
            source = preDilution;
            sourceWell = stageWell;
        }
        // Takes from the last pre-dilution, or straight from the stock when there was none.
        steps.append({source, sourceWell, mix, mixWell, ul(plan.stockVolume)});
        steps.append({buffer, a1, mix, mixWell, ul(plan.mixBuffer())});
        for (const PlanStep &step : plan.steps) {
            // The well gets its share before buffer goes into the tube. The other way round, this
            // well would receive the weaker mix meant for the next one.
            steps.append({mix, mixWell, plate, step.well, ul(step.pipetted)});
            if (step.bufferAdded > 0)
                steps.append({buffer, a1, mix, mixWell, ul(step.bufferAdded)});
        }
    }
    return steps;
}

// Joins the checks against the pipetting limits with a check of the file itself. The steps must
// come from the same plans and method, and file must be the format to be written, since the
// rounding depends on it.
QList<Finding> transferFindings(const QList<SeriesPlan> &plans, TransferMethod method,
                                const QList<Transfer> &steps, TransferFile file, const PipettingLimits &limits)
{
    QList<Finding> findings;
    if (method == TransferMethod::Serial) {
        findings = checkPlans(plans, limits);
    } else {
        for (const SeriesPlan &plan : plans)
            findings += checkDirect(plan.series, limits);
    }
    for (const Transfer &step : steps) {
        const QString written = writtenVolume(step.volume, file);
        // Keeps only volumes above zero that the file would show as zero. Written as a negated
        // comparison, the test also skips NaN.
        if (!(step.volume > 0) || written.toDouble() != 0)
            continue;
        const QString text = tr("%1 %2 to %3 %4: %5 ul would be written as %6 ul")
                                     .arg(step.sourceRack, exportWellName(step.sourceWell), step.destinationRack,
                                          exportWellName(step.destinationWell), procedureNumber(step.volume), written);
        Finding finding;
        // Only a plate well is named here. The A1 of a mix tube would otherwise read as A1 of the
        // plate.
        finding.well = step.destinationRack == plateRack ? step.destinationWell : QString();
        finding.column = PlateColumn::Well;
        finding.volume = step.volume;
        finding.limit = limits.minimumVolume;
        finding.words = text;
        findings.append(finding);
    }
    return findings;
}

// Writes one line for each transfer and keeps their order, which the serial method depends on.
QByteArray transferListCsv(const QList<Transfer> &steps)
{
    QList<QStringList> lines{{QStringLiteral("Source Plate Name"), QStringLiteral("Source Well"),
                              QStringLiteral("Destination Plate Name"), QStringLiteral("Destination Well"),
                              QStringLiteral("Transfer Volume")}};
    for (const Transfer &step : steps) {
        lines.append({step.sourceRack, exportWellName(step.sourceWell), step.destinationRack,
                      exportWellName(step.destinationWell),
                      writtenVolume(step.volume, TransferFile::List)});
    }
    return csv(lines);
}

// Each transfer becomes three records: A takes the volume up, D gives it out and W ends the use of
// the tip. Wells are written as position numbers instead of names.
QByteArray worklistGwl(const QList<Transfer> &steps, const PlateFormat &format)
{
    QString text;
    for (const Transfer &step : steps) {
        // Formatted once for both records, so the volume given out is the one taken up.
        const QString volume = writtenVolume(step.volume, TransferFile::Worklist);
        text += QStringLiteral("A;%1;;;%2;;%3;;;;\r\n")
                        .arg(step.sourceRack)
                        .arg(handlerPosition(step, true, format))
                        .arg(volume);
        text += QStringLiteral("D;%1;;;%2;;%3;;;;\r\n")
                        .arg(step.destinationRack)
                        .arg(handlerPosition(step, false, format))
                        .arg(volume);
        text += QStringLiteral("W;\r\n");
    }
    return text.toUtf8();
}

void buildReport(QTextDocument *document, const Report &report)
{
    // The image is found through this URL, so it must match the one in the img tag below.
    document->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("tessaro://plate.png")),
                          plateImage(report.rows, report.format));
    // Names and translated texts may hold characters such as < or &, which would be read as markup
    // if put in unescaped.
    auto escaped = [](const QString &text) { return text.toHtmlEscaped(); };
    QString html = QStringLiteral("<h1>%1</h1>").arg(escaped(tr("Tessaro dilution report")));
    // Both texts go in through a single arg() call, which does not search inserted text for
    // markers; a file name holding %2 stays as it is.
    html += QStringLiteral("<p>%1<br>%2</p>")
                    .arg(escaped(QLocale().toString(QDateTime::currentDateTime(), QLocale::LongFormat)),
                         escaped(report.fileName.isEmpty() ? tr("Not saved to a file")
                                                           : QFileInfo(report.fileName).fileName()));
    html += QStringLiteral("<p><img src=\"tessaro://plate.png\"></p>");
    // One section for each series: its wells, its procedure and its checks,
    // under a heading of its own when there are several.
    const bool headed = report.plans.size() > 1;
    for (const SeriesPlan &plan : report.plans) {
        // With several series each has an h2 title, so its parts move down to h3.
        const QString heading = headed ? QStringLiteral("h3") : QStringLiteral("h2");
        if (headed) {
            html += QStringLiteral("<h2>%1</h2>")
                            .arg(escaped(QStringLiteral("%1: %2").arg(plan.series.dilutionName(),
                                                                       plan.series.exportWells().join(
                                                                               QStringLiteral(", ")))));
        }
        html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><tr><th>%1</th>"
                               "<th>%2</th><th>%3</th><th>%4</th><th>%5</th></tr>")
                        .arg(escaped(tr("Well")), escaped(tr("Concentration")), escaped(tr("Stock volume")),
                             escaped(tr("Buffer volume")), escaped(tr("Well volume")));
        for (const SeriesRow &row : plan.series.rows) {
            // The marker %7 occurs three times, so the volume unit follows each of the three
            // volumes.
            html += QStringLiteral("<tr><td>%1</td><td>%2 %3</td><td>%4 %7</td><td>%5 %7</td><td>%6 %7</td></tr>")
                            .arg(escaped(exportWellName(row.well)), escaped(cell(row.concentration)),
                                 escaped(row.concentrationUnit), procedureNumber(row.stockVolume),
                                 procedureNumber(row.bufferVolume), procedureNumber(row.wellVolume),
                                 escaped(row.volumeUnit));
        }
        html += QStringLiteral("</table>");
        // A plan with a refusal has that text shown in place of a procedure. The pre element keeps
        // the line breaks of either.
        const QString procedure =
                plan.refusal.isEmpty() ? procedureText(plan.series.inputs, plan.plan) : plan.refusal;
        html += QStringLiteral("<%1>%2</%1><pre>%3</pre>").arg(heading, escaped(tr("Procedure")), escaped(procedure));
        html += QStringLiteral("<%1>%2</%1>").arg(heading, escaped(tr("Checks before the bench")));
        const QList<Finding> findings = checkSeries(plan.series, plan.plan, report.limits);
        if (findings.isEmpty()) {
            html += QStringLiteral("<p>%1</p>").arg(escaped(tr("All volumes can be pipetted")));
        } else {
            html += QStringLiteral("<ul>");
            for (const Finding &finding : findings)
                html += QStringLiteral("<li>%1</li>").arg(escaped(finding.text()));
            html += QStringLiteral("</ul>");
        }
    }
    document->setHtml(html);
}

QByteArray reportPdf(const Report &report)
{
    QByteArray bytes;
    // The buffer writes straight into bytes, which must therefore outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer and the document live in a block of their own, so both are gone before the
        // bytes are returned.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setTitle(tr("Tessaro dilution report"));
        writer.setCreator(QStringLiteral("Tessaro"));
        QTextDocument document;
        buildReport(&document, report);
        document.print(&writer);
    }
    return bytes;
}

bool writeReportPdf(const QString &fileName, const Report &report, QString *error)
{
    // Made in memory, then written like a plate: checked, and put in place
    // only when complete.
    return writeExperimentFile(fileName, reportPdf(report), error);
}
