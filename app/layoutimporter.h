#pragma once

#include <QObject>

class ExperimentDocument;
class PlateState;
class PlateView;
class QWidget;

// File › Import Layout…: reads a plate layout (CSV, as a table of wells or
// as plate-shaped grids) into the plate, which it replaces whole as an
// undo step of its own; the plate keeps its size, its file and its limits.
// A layout that cannot be read or does not fit the plate is refused in a
// box and changes nothing.
class LayoutImporter : public QObject
{
    Q_OBJECT

public:
    LayoutImporter(PlateState *plate, ExperimentDocument *document, PlateView *plateView, QWidget *window);

    void importLayout();

signals:
    // a word for the status bar, shown for this many milliseconds
    void statusMessage(const QString &message, int timeout);

private:
    PlateState *plate;
    ExperimentDocument *document;
    PlateView *plateView;
    QWidget *window;
};
