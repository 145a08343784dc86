/*
 * Turns the rows of a plate into CSV tables, a worklist of pipetting steps and a report that is
 * laid out as HTML and printed to PDF. The text exports return their bytes and leave the writing
 * to the caller; only the PDF is written to a file here. Liquid transfers take two stages:
 * transfers() works out a list of steps in ul, and transferListCsv() or worklistGwl() formats that
 * list without seeing the rows again.
 */
#include "app/exports.h"

#include "model/converter.h"
#include "model/wellnames.h"
#include "plate/paintedrect.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <QUrl>

#include <cmath>

namespace {

// Free functions have no tr() of their own, so texts are looked up under the context "Exports"; a
// translation filed under another context is not found here.
QString tr(const char *text)
{
    return QCoreApplication::translate("Exports", text);
}

// A cell as the exports write it: numbers in their shortest form, text as it is.
QString cell(const QVariant &value)
{
    // Only a value stored as a double is reformatted; a number stored as text keeps its spelling.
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
    // replace() changes the string it is called on, hence the copy. A field a"b comes out as
    // "a""b".
    return QLatin1Char('"') + QString(field).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

QByteArray csv(const QList<QStringList> &lines)
{
    QString text;
    for (const QStringList &line : lines) {
        QStringList fields;
        for (const QString &field : line)
            fields.append(csvField(field));
        // The last line ends in CR LF as well, on every platform.
        text += fields.join(QLatin1Char(',')) + QLatin1String("\r\n");
    }
    return text.toUtf8();
}

// Tells a used well from an empty one by the text of its concentration, so a concentration of 0
// still counts as used.
bool holdsSeries(const SeriesRow &row)
{
    return !row.concentration.toString().isEmpty();
}

// Where a plate well is on a liquid handler: counted down the columns.
int platePosition(const QString &well)
{
    // The index runs along the rows, so the remainder is the column and the quotient the row. On 8
    // rows by 12 columns, B_1 has index 12 and gets position 2; A_10 has index 9 and gets 9 * 8 +
    // 0 + 1 = 73.
    const int row = wellIndex(well);
    return (row % plateColumns) * plateRows + row / plateColumns + 1;
}

double toUl(double volume, const QString &unit)
{
    // Dividing by the base volume of 1 ul makes the result independent of the unit the converter
    // uses as its base.
    return Converter::toBaseVolume(volume, unit) / Converter::toBaseVolume(1, QStringLiteral("ul"));
}

// The drawn plate: each well shaded by its share of the highest concentration.
QImage plateImage(const QList<SeriesRow> &rows)
{
    constexpr int pitch = 30;
    // One extra column and row of cells hold the numbers and letters: 13 * 30 by 9 * 30 gives 390
    // x 270 pixels.
    QImage image(pitch * (plateColumns + 1), pitch * (plateRows + 1), QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before anything is drawn.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Starts above zero so that the division by it below is defined even when no row has a
    // concentration.
    double highest = 0.01;
    for (const SeriesRow &row : rows)
        highest = std::max(highest, row.concentration.toDouble());
    for (int r = 0; r < plateRows; ++r) {
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, pitch * (r + 1), pitch, pitch), Qt::AlignCenter, QString(QLatin1Char('A' + r)));
        for (int c = 0; c < plateColumns; ++c) {
            painter.setPen(Qt::black);
            if (r == 0)
                painter.drawText(QRect(pitch * (c + 1), 0, pitch, pitch), Qt::AlignCenter, QString::number(c + 1));
            const QString name = wellName(r, c);
            double level = 0;
            // Wells are matched by name, so the order of the rows does not matter; if a well came
            // twice, the last row would count.
            for (const SeriesRow &row : rows) {
                if (row.well == name && holdsSeries(row))
                    level = row.concentration.toDouble() * 100 / highest;
            }
            // The level is a percentage: a well at 50 under a highest of 200 gets 25. Empty wells
            // stay at 0 and are drawn too. Only the red part varies with it.
            painter.setBrush(QColor(PaintedRect::centreRed(level), 255, 255));
            painter.setPen(QPen(QColor(0, 162, 230), 2));
            painter.drawRoundedRect(QRectF(pitch * (c + 1) + 3, pitch * (r + 1) + 3, pitch - 6, pitch - 6), 4, 4);
        }
    }
    return image;
}

} // namespace

QString exportWellName(const QString &well)
{
    return QString(well).remove(QLatin1Char('_'));
}

// Looks up each grid position among the rows by name, so the rows may cover just part of the
// plate; positions without a series become empty fields.
QByteArray plateMapCsv(const QList<SeriesRow> &rows)
{
    QStringList units;
    for (const SeriesRow &row : rows) {
        if (holdsSeries(row) && !units.contains(row.concentrationUnit))
            units.append(row.concentrationUnit);
    }
    // The corner cell names the unit only when the used wells agree on one. The values themselves
    // are written unconverted.
    QStringList header{units.size() == 1 ? tr("Concentration (%1)").arg(units.first()) : tr("Concentration")};
    for (int c = 1; c <= plateColumns; ++c)
        header.append(QString::number(c));
    QList<QStringList> lines{header};
    for (int r = 0; r < plateRows; ++r) {
        QStringList line{QString(QLatin1Char('A' + r))};
        for (int c = 0; c < plateColumns; ++c) {
            QString value;
            for (const SeriesRow &row : rows) {
                if (row.well == wellName(r, c) && holdsSeries(row))
                    value = cell(row.concentration);
            }
            line.append(value);
        }
        lines.append(line);
    }
    return csv(lines);
}

QByteArray wellListCsv(const QList<SeriesRow> &rows)
{
    QList<QStringList> lines{{QStringLiteral("Well"), QStringLiteral("Dilution name"), QStringLiteral("Sample"),
                              QStringLiteral("Buffer"), QStringLiteral("Concentration"),
                              QStringLiteral("Concentration unit"), QStringLiteral("Stock volume"),
                              QStringLiteral("Buffer volume"), QStringLiteral("Well volume"),
                              QStringLiteral("Volume unit"), QStringLiteral("Stock concentration"),
                              QStringLiteral("Stock unit"), QStringLiteral("Molar mass")}};
    for (const SeriesRow &row : rows) {
        if (!holdsSeries(row))
            continue;
        // These thirteen fields must stay in the order of the thirteen headings above.
        lines.append({exportWellName(row.well), row.dilutionName, row.sample, row.buffer, cell(row.concentration),
                      row.concentrationUnit, shortestNumber(row.stockVolume),
                      shortestNumber(row.bufferVolume), shortestNumber(row.wellVolume), row.volumeUnit,
                      shortestNumber(row.stockConcentration), row.stockUnit, shortestNumber(row.molarMass)});
    }
    return csv(lines);
}

// Steps are appended without clearing the list, so the caller starts with an empty one. Both
// refusals come before the first append, so a refused plan leaves the list as it was.
bool transfers(const QList<SeriesRow> &rows, TransferMethod method, QList<Transfer> *steps, QString *error)
{
    const GatheredSeries series = gatherSeries(rows);
    if (!series.refusal.isEmpty()) {
        *error = series.refusal;
        return false;
    }
    const QString a1 = QStringLiteral("A1");
    const QString stock = QStringLiteral("Stock");
    const QString buffer = QStringLiteral("Buffer");
    const QString mix = QStringLiteral("Mix");
    const QString plate = QStringLiteral("Plate");
    const DilutionInputs &in = series.inputs;
    // Gathering has already succeeded here, so direct transfers too are made only from rows that
    // it accepts as one series.
    if (method == TransferMethod::Direct) {
        for (const SeriesRow &row : rows) {
            if (!holdsSeries(row))
                continue;
            const QString &well = row.well;
            steps->append({stock, a1, plate, well, toUl(row.stockVolume, row.volumeUnit)});
            steps->append({buffer, a1, plate, well, toUl(row.bufferVolume, row.volumeUnit)});
        }
        return true;
    }
    const DilutionPlan plan = planDilution(in, series.molarMass);
    *error = planRefusal(in, plan);
    if (!error->isEmpty())
        return false;
    // The tube is filled to its first volume: with 200 planned and 50 of stock, the next step adds
    // 150 of buffer.
    steps->append({stock, a1, mix, a1, toUl(plan.stockVolume, in.volumeUnit)});
    steps->append({buffer, a1, mix, a1, toUl(plan.volumes.at(0) - plan.stockVolume, in.volumeUnit)});
    const int n = plan.volumes.size();
    for (int i = 0; i < n; ++i) {
        // The well is filled before the buffer below is added, because that buffer dilutes the
        // tube for the next well. Swapping the two would change the concentrations.
        steps->append({mix, a1, plate, in.wellNames.at(i), toUl(in.wellVolumes.at(i), in.volumeUnit)});
        if (i + 1 < n) {
            // Tops up what is left in the tube to the next planned volume: 200 less 100 for the
            // well leaves 100, so a next volume of 150 needs 50 of buffer. Nothing is added after
            // the last well.
            const double added = plan.volumes.at(i + 1) - (plan.volumes.at(i) - in.wellVolumes.at(i));
            // The procedure adds buffer only above this.
            if (added > 1e-08)
                steps->append({buffer, a1, mix, a1, toUl(added, in.volumeUnit)});
        }
    }
    return true;
}

QByteArray transferListCsv(const QList<Transfer> &steps)
{
    QList<QStringList> lines{{QStringLiteral("Source Plate Name"), QStringLiteral("Source Well"),
                              QStringLiteral("Destination Plate Name"), QStringLiteral("Destination Well"),
                              QStringLiteral("Transfer Volume")}};
    for (const Transfer &step : steps) {
        // Volumes are rounded to a thousandth of a ul: 12.34567 becomes 12346 / 1000 = 12.346.
        lines.append({step.sourceRack, exportWellName(step.sourceWell), step.destinationRack,
                      exportWellName(step.destinationWell),
                      shortestNumber(std::round(step.volume * 1000) / 1000)});
    }
    return csv(lines);
}

QByteArray worklistGwl(const QList<Transfer> &steps)
{
    QString text;
    auto position = [](const QString &rack, const QString &well) {
        // The name compared here must stay the one transfers() gives the plate, or its wells would
        // all be written as position 1.
        return rack == QLatin1String("Plate") ? platePosition(well) : 1;
    };
    for (const Transfer &step : steps) {
        // Formatted once, so that the A and D records of a transfer carry the same volume.
        // QString::number() writes a decimal point in any locale.
        const QString volume = QString::number(step.volume, 'f', 2);
        text += QStringLiteral("A;%1;;;%2;;%3;;;;\r\n")
                        .arg(step.sourceRack)
                        .arg(position(step.sourceRack, step.sourceWell))
                        .arg(volume);
        text += QStringLiteral("D;%1;;;%2;;%3;;;;\r\n")
                        .arg(step.destinationRack)
                        .arg(position(step.destinationRack, step.destinationWell))
                        .arg(volume);
        text += QStringLiteral("W;\r\n");
    }
    return text.toUtf8();
}

void buildReport(QTextDocument *document, const Report &report)
{
    // The address must match the img tag below, which is how the document finds the picture among
    // its resources.
    document->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("tessaro://plate.png")),
                          plateImage(report.rows));
    // Names and units may contain < or &, which setHtml() would otherwise read as markup.
    auto escaped = [](const QString &text) { return text.toHtmlEscaped(); };
    QString html = QStringLiteral("<h1>%1</h1>").arg(escaped(tr("Tessaro dilution report")));
    // Both texts go into one arg() call: in a chain, a %2 inside the first text would be replaced
    // by the second.
    html += QStringLiteral("<p>%1<br>%2</p>")
                    .arg(escaped(QLocale().toString(QDateTime::currentDateTime(), QLocale::LongFormat)),
                         escaped(report.fileName.isEmpty() ? tr("Not saved to a file")
                                                           : QFileInfo(report.fileName).fileName()));
    html += QStringLiteral("<p><img src=\"tessaro://plate.png\"></p>");
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><tr><th>%1</th><th>%2</th>"
                           "<th>%3</th><th>%4</th><th>%5</th></tr>")
                    .arg(escaped(tr("Well")), escaped(tr("Concentration")), escaped(tr("Stock volume")),
                         escaped(tr("Buffer volume")), escaped(tr("Well volume")));
    for (const SeriesRow &row : report.rows) {
        if (!holdsSeries(row))
            continue;
        // %7 stands after each of the three volumes, so one argument gives them all their unit.
        html += QStringLiteral("<tr><td>%1</td><td>%2 %3</td><td>%4 %7</td><td>%5 %7</td><td>%6 %7</td></tr>")
                        .arg(escaped(exportWellName(row.well)), escaped(cell(row.concentration)),
                             escaped(row.concentrationUnit), procedureNumber(row.stockVolume),
                             procedureNumber(row.bufferVolume), procedureNumber(row.wellVolume),
                             escaped(row.volumeUnit));
    }
    html += QStringLiteral("</table>");
    // The pre element keeps the line breaks and spacing of the procedure.
    html += QStringLiteral("<h2>%1</h2><pre>%2</pre>").arg(escaped(tr("Procedure")), escaped(report.procedure));
    html += QStringLiteral("<h2>%1</h2>").arg(escaped(tr("Checks before the bench")));
    if (report.findings.isEmpty()) {
        html += QStringLiteral("<p>%1</p>").arg(escaped(tr("All volumes can be pipetted")));
    } else {
        html += QStringLiteral("<ul>");
        for (const Finding &finding : report.findings)
            html += QStringLiteral("<li>%1</li>").arg(escaped(finding.text));
        html += QStringLiteral("</ul>");
    }
    document->setHtml(html);
}

bool writeReportPdf(const QString &fileName, const Report &report, QString *error)
{
    // Written aside and put in place only when complete, like a plate.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    {
        // The block destroys the document and the writer before commit(), so nothing still writes
        // to the file when it is put in place.
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setTitle(tr("Tessaro dilution report"));
        writer.setCreator(QStringLiteral("Tessaro"));
        QTextDocument document;
        buildReport(&document, report);
        document.print(&writer);
    }
    // Until this succeeds, a file already under that name is untouched; an earlier write error
    // also makes it fail.
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}
