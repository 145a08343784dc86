#include "plate/viewevents.h"

Viewevents::Viewevents(QWidget *parent)
    : QGraphicsView(parent)
{
}

void Viewevents::mouseReleaseEvent(QMouseEvent *event)
{
    // The toolkit settles the selection in its own release handling (a
    // Control-click toggles, a plain click picks one well), so the release
    // is reported only after it.
    QGraphicsView::mouseReleaseEvent(event);
    emit mouseReleased();
}

void Viewevents::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    fitInView(sceneRect(), Qt::KeepAspectRatio);
}
