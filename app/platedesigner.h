#pragma once

#include <QObject>

class DesignDialog;
class ExperimentFiles;
class PlateState;
class QWidget;

// File › Design Plates…: the design dialog, opened with the plate's own
// design when it has one, and its Apply: the first plate into the window as
// one undo step, the others written beside the file the user names for it
// (plate-2.tessaro, ...), as tessaro-cli design names them. Nothing is
// written or changed while the dialog refuses the design.
class PlateDesigner : public QObject
{
    Q_OBJECT

public:
    PlateDesigner(PlateState *plate, ExperimentFiles *files, QWidget *window);

    void designPlates();

signals:
    // a word for the status bar, shown for this many milliseconds
    void statusMessage(const QString &message, int timeout);

private:
    // true when the design is in the window and the dialog may close
    bool apply(DesignDialog *dialog);

    PlateState *plate;
    ExperimentFiles *files;
    QWidget *window;
};
