#include "plate/welllook.h"

#include "core/plate/shading.h"

#include <QApplication>
#include <QPainter>
#include <QRadialGradient>

namespace {

const QColor outlineBlue(0, 162, 230, 255);
const QColor selectionOrange(255, 88, 9, 255);

} // namespace

void WellLook::paint(QPainter *painter, bool withLabel) const
{
    const int w = static_cast<int>(wellSize);

    const QPen pen(selected ? selectionOrange : outlineBlue, 3, Qt::SolidLine);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);

    QRadialGradient gradient(20, 20, 50);
    gradient.setColorAt(0, QColor(shadingRed(fillLevel), 255, 255, 255));
    gradient.setColorAt(0.8, Qt::white);
    painter->fillRect(QRect(1, 1, w, w), QBrush(gradient));

    QFont font = QApplication::font();
    font.setWeight(75);
    painter->setFont(font);
    if (withLabel && !wellLabel.isEmpty()) {
        painter->drawText(QPointF(3, 15), wellLabel.mid(0, 5));
        painter->drawText(QPointF(3, 25), wellLabel.mid(5, 5));
        painter->drawText(QPointF(3, 35), wellLabel.mid(10, 5));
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
