#pragma once

#include <QWidget>

class PlateState;
class QLabel;
class QPlainTextEdit;

// The bench procedure last calculated, read only, under a line that says
// when the plate, the selection or the limits changed since.
class ProcedurePanel : public QWidget
{
    Q_OBJECT

public:
    explicit ProcedurePanel(PlateState *plate, QWidget *parent = nullptr);

    // Calculate: plans the shown series and shows their procedure, or says
    // in a box why it cannot be made
    void calculate();
    // shows a newly calculated procedure, up to date
    void showProcedure(const QString &text);
    // the procedure on show no longer belongs to the plate or the selection
    void markOutOfDate();
    // while the plate is checked, its procedure's findings are still to come
    void setChecking(bool checking);

    QPlainTextEdit *textEdit() const { return text; }
    QLabel *staleNotice() const { return notice; }

signals:
    // no well is selected: a word for the status bar
    void nothingSelected(const QString &message);
    // a procedure of this many series was calculated and shown
    void calculated(int series);

private:
    PlateState *plate;
    QPlainTextEdit *text;
    QLabel *notice;
    QLabel *checkingNote;
};
