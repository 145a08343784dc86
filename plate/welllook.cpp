/*
 * Paints one well in layers and compares two looks. The order decides what stays visible: the
 * opaque shade goes down first, then the control ring, the label and the outline, and last the
 * warning corner and the keyboard's square.
 */
#include "plate/welllook.h"

#include "core/plan/shading.h"
#include "report/platepainting.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QRadialGradient>

namespace {

const QColor outlineBlue(0, 162, 230, 255);
const QColor selectionOrange(255, 88, 9, 255);
// the concentration's letters, in scene units, and the room they have
constexpr int labelPixels = 9;
constexpr double labelWidth = wellSize - 2;

} // namespace

void WellLook::paint(QPainter *painter, bool withLabel) const
{
    const int w = static_cast<int>(wellSize);

    const QPen pen(selected ? selectionOrange : outlineBlue, 3, Qt::SolidLine);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);

    // White is reached 40 units out (0.8 of 50), while the farthest corner is about 30 from the
    // centre, so the corners keep some of the shade.
    QRadialGradient gradient(20, 20, 50);
    const ShadeColour centre = colour();
    gradient.setColorAt(0, QColor(centre.red, centre.green, centre.blue));
    gradient.setColorAt(0.8, Qt::white);
    painter->fillRect(QRect(1, 1, w, w), QBrush(gradient));

    QFont font = QApplication::font();
    font.setWeight(75);
    font.setPixelSize(labelPixels);
    painter->setFont(font);
    // The ring reaches 17 plus half its 2.5 pen, 18.25 from the centre, just inside the outline,
    // which begins at 18.5.
    if (controlMark)
        paintControlMark(painter, QPointF(1 + w / 2.0, 1 + w / 2.0), w / 2.0 - 3);
    if (withLabel && !wellLabel.isEmpty()) {
        painter->setPen(pen.color().darker(150));
        // Whole words on as many lines as fit, centred; nothing rather than
        // a number cut off from its unit's letters.
        const QFontMetricsF metrics(font);
        const int lineCount = int(labelWidth / metrics.height());
        const QStringList lines =
                labelLines(wellLabel, int(labelWidth / metrics.horizontalAdvance(QLatin1Char('0'))), lineCount);
        const double top = 1 + (w - lines.size() * metrics.height()) / 2;
        for (int k = 0; k < lines.size(); ++k) {
            painter->drawText(QRectF(1, top + k * metrics.height(), w, metrics.height()), Qt::AlignCenter,
                              lines.at(k));
        }
        // The outline below is drawn with the current pen, which the label darkened.
        painter->setPen(pen);
    }

    painter->drawRoundedRect(QRectF(1, 1, w, w), 5, 5, Qt::AbsoluteSize);
    if (findingMark) {
        // A dark corner with a white "!" reads in colour and in grey scale.
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(170, 0, 0));
        painter->drawPolygon(QPolygonF({QPointF(w - 14, 1), QPointF(w + 1, 1), QPointF(w + 1, 16)}));
        painter->setPen(Qt::white);
        painter->drawText(QRectF(w - 8, 0, 9, 10), Qt::AlignCenter, QStringLiteral("!"));
    }
    if (focusMark) {
        painter->setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(5, 5, w - 8, w - 8));
    }
}

bool WellLook::operator==(const WellLook &other) const
{
    // A field added to the struct has to be compared here too, or differing looks count as equal.
    return fillLevel == other.fillLevel && hue == other.hue && wellLabel == other.wellLabel && controlMark == other.controlMark
            && selected == other.selected && focusMark == other.focusMark && findingMark == other.findingMark;
}
