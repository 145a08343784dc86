/*
 * Turns finished report content into a laid out document or the bytes of a PDF. reportContentPdf
 * prints, into memory, a document filled by layOutReport, which has plateImage paint the plate and
 * then sets the HTML. plateImage derives its sizes from one pitch, goes through the wells row by
 * row and leaves the strip below them to paintLegend.
 */
#include "report/reportprinter.h"

#include "core/outputs/reportcontent.h"
#include "core/plan/shading.h"
#include "report/platepainting.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>

namespace {

// The legend under the plate, a line each: the control mark when there are
// controls, then each series' colours from its lowest concentration to its
// highest, with both and their unit.
void paintLegend(QPainter *painter, const ReportContent &content, QRectF line)
{
    QFont font = painter->font();
    font.setPixelSize(int(line.height() * 0.6));
    painter->setFont(font);
    const QRectF bar(0, 2, 3 * line.height(), line.height() - 4);
    // Each call moves line, this function's own copy, one line down, so a mark has to be painted
    // before its words.
    auto text = [painter, &line, &bar](const QString &words) {
        painter->setPen(Qt::black);
        painter->drawText(line.adjusted(bar.width() + 6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, words);
        line.translate(0, line.height());
    };
    if (content.controls.contains(true)) {
        paintControlMark(painter, line.topLeft() + bar.center(), bar.height() / 2);
        text(QCoreApplication::translate("ReportPrinter", "control well"));
    }
    for (const SeriesShading &series : content.legend) {
        const QRectF place = bar.translated(line.topLeft());
        // The bar is outlined in the current pen, and text() leaves that black, so it is set again
        // for each series.
        painter->setPen(QPen(QColor(0, 162, 230), 1));
        paintShadingBar(painter, place, series);
        text(series.legendText());
    }
}

// The drawn plate: each well in its shade, labelled with its concentration
// where a well has room for it, the controls ringed, the rows lettered and
// the columns numbered, and under it the legend. Larger plates get smaller
// wells, so that every plate prints about as wide as a 96-well one.
QImage plateImage(const ReportContent &content)
{
    const int rows = content.rowLabels.size();
    const int columns = content.columns;
    // With 12 columns the pitch is 390 / 13 = 30, with 24 it is 390 / 25 = 15; 48 columns would
    // give 7 and are held at 12, which makes a wider image.
    const int pitch = qBound(12, 390 / (columns + 1), 30);
    const int legendLine = 16;
    const bool anyControl = content.controls.contains(true);
    // This has to count the lines as paintLegend draws them, or the legend runs past the image's
    // end.
    const int legendLines = content.legend.size() + (anyControl ? 1 : 0);
    const int plateHeight = pitch * (rows + 1);
    // The one extra legend line is margin, half above the legend and half below: two lines take 48
    // pixels and start 8 below the plate.
    QImage image(pitch * (columns + 1), plateHeight + (legendLines > 0 ? legendLine * (legendLines + 1) : 0),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(qMax(7, pitch / 2));
    painter.setFont(font);
    QFont labelFont = font;
    labelFont.setPixelSize(7);
    const QFontMetricsF labelMetrics(labelFont);
    const int inset = qMax(1, pitch / 10);
    const double room = pitch - 2 * inset - 2;
    // Below a pitch of 24, as with 24 columns, no characters are allowed on a line.
    const int charactersPerLine = pitch >= 24 ? int(room / labelMetrics.horizontalAdvance(QLatin1Char('0'))) : 0;
    const int lineCount = int(room / labelMetrics.height());
    for (int r = 0; r < rows; ++r) {
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, pitch * (r + 1), pitch, pitch), Qt::AlignCenter, content.rowLabels.at(r));
        for (int c = 0; c < columns; ++c) {
            const int well = r * columns + c;
            painter.setPen(Qt::black);
            if (r == 0)
                painter.drawText(QRect(pitch * (c + 1), 0, pitch, pitch), Qt::AlignCenter, QString::number(c + 1));
            const QRectF square(pitch * (c + 1) + inset, pitch * (r + 1) + inset, pitch - 2 * inset,
                                pitch - 2 * inset);
            // value() gives a default for a well that has no entry, where at() would require one.
            const ShadeColour colour = content.wellColours.value(well);
            painter.setBrush(QColor(colour.red, colour.green, colour.blue));
            painter.setPen(QPen(QColor(0, 162, 230), pitch >= 20 ? 2 : 1));
            painter.drawRoundedRect(square, pitch / 7.5, pitch / 7.5);
            if (content.controls.value(well))
                paintControlMark(&painter, square.center(), square.width() / 2 - inset);
            const QStringList lines = labelLines(content.wellLabels.value(well), charactersPerLine, lineCount);
            painter.setFont(labelFont);
            painter.setPen(Qt::black);
            const double top = square.center().y() - lines.size() * labelMetrics.height() / 2;
            for (int k = 0; k < lines.size(); ++k) {
                painter.drawText(QRectF(square.left(), top + k * labelMetrics.height(), square.width(),
                                        labelMetrics.height()),
                                 Qt::AlignCenter, lines.at(k));
            }
            // The next column number or row letter needs the larger font again.
            painter.setFont(font);
        }
    }
    paintLegend(&painter, content, QRectF(pitch / 2.0, plateHeight + legendLine / 2.0, image.width() - pitch, legendLine));
    return image;
}

} // namespace

void layOutReport(QTextDocument *document, const ReportContent &content)
{
    // Added before the HTML is set, so that the drawing is there when its name is looked up.
    document->addResource(QTextDocument::ImageResource, QUrl(ReportContent::plateImageName()), plateImage(content));
    document->setHtml(content.html);
}

QByteArray reportContentPdf(const ReportContent &content)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer writes through buffer into bytes, so both outlive it; the block ends the
        // writer before bytes is returned.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setTitle(content.title);
        writer.setCreator(QStringLiteral("Tessaro"));
        QTextDocument document;
        layOutReport(&document, content);
        document.print(&writer);
    }
    return bytes;
}
