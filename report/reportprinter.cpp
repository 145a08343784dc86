#include "report/reportprinter.h"

#include "core/outputs/reportcontent.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>

namespace {

// The drawn plate: each well in its shade, the rows lettered and the
// columns numbered. Larger plates get smaller wells, so that every plate
// prints about as wide as a 96-well one.
QImage plateImage(const ReportContent &content)
{
    const int rows = content.rowLabels.size();
    const int columns = content.columns;
    const int pitch = qBound(12, 390 / (columns + 1), 30);
    QImage image(pitch * (columns + 1), pitch * (rows + 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(qMax(7, pitch / 2));
    painter.setFont(font);
    const int inset = qMax(1, pitch / 10);
    for (int r = 0; r < rows; ++r) {
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, pitch * (r + 1), pitch, pitch), Qt::AlignCenter, content.rowLabels.at(r));
        for (int c = 0; c < columns; ++c) {
            painter.setPen(Qt::black);
            if (r == 0)
                painter.drawText(QRect(pitch * (c + 1), 0, pitch, pitch), Qt::AlignCenter, QString::number(c + 1));
            painter.setBrush(QColor(content.wellReds.value(r * columns + c, 255), 255, 255));
            painter.setPen(QPen(QColor(0, 162, 230), pitch >= 20 ? 2 : 1));
            painter.drawRoundedRect(QRectF(pitch * (c + 1) + inset, pitch * (r + 1) + inset, pitch - 2 * inset,
                                           pitch - 2 * inset),
                                    pitch / 7.5, pitch / 7.5);
        }
    }
    return image;
}

} // namespace

void layOutReport(QTextDocument *document, const ReportContent &content)
{
    document->addResource(QTextDocument::ImageResource, QUrl(ReportContent::plateImageName()), plateImage(content));
    document->setHtml(content.html);
}

QByteArray reportContentPdf(const ReportContent &content)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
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
