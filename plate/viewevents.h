#pragma once

#include <QGraphicsView>

// The plate's graphics view. It draws its whole scene to fit, and reports
// every mouse-button release once the toolkit has handled it, so that the
// plate view can turn the selection, as the release left it, into a search
// string.
class Viewevents : public QGraphicsView
{
    Q_OBJECT

public:
    explicit Viewevents(QWidget *parent = nullptr);

signals:
    void mouseReleased();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    // the whole scene is drawn to fit the view at every size
    void resizeEvent(QResizeEvent *event) override;
};
