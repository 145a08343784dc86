#include "viewevents.h"

Viewevents::Viewevents(QWidget *parent)
    : QGraphicsView(parent)
{
}

void Viewevents::mouseReleaseEvent(QMouseEvent *event)
{
    emit mouseReleased();
    QGraphicsView::mouseReleaseEvent(event);
}
