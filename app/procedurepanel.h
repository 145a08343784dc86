#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;

// The bench procedure last calculated, read only, under a line that says
// when the plate, the selection or the limits changed since.
class ProcedurePanel : public QWidget
{
    Q_OBJECT

public:
    explicit ProcedurePanel(QWidget *parent = nullptr);

    // shows a newly calculated procedure, up to date
    void showProcedure(const QString &text);
    // the procedure on show no longer belongs to the plate or the selection
    void markOutOfDate();

    QPlainTextEdit *textEdit() const { return text; }
    QLabel *staleNotice() const { return notice; }

private:
    QPlainTextEdit *text;
    QLabel *notice;
};
