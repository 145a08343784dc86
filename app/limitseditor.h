#pragma once

#include <QObject>

class ExperimentDocument;
class PlateState;
class QWidget;

// Edit › Bench and robot…: asks for the bench's limits and what a robot
// calls the bench in a dialog, keeps
// what the user changed for new plates of this size, and changes the
// plate's own limits as a step of the plate that Save writes into its file
// and undo takes back.
class LimitsEditor : public QObject
{
    Q_OBJECT

public:
    LimitsEditor(PlateState *plate, ExperimentDocument *document, QWidget *window);

    void edit();

signals:
    // the plate's limits changed and were checked again
    void limitsChanged();

private:
    PlateState *plate;
    ExperimentDocument *document;
    QWidget *window;
};
