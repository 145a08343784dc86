#pragma once

#include <QListView>
#include <QString>

class PlateState;

// Every finding of the shown wells, one line each, and the status bar's
// word on them; a click on one selects the wells of its series.
class FindingsPanel : public QListView
{
    Q_OBJECT

public:
    explicit FindingsPanel(PlateState *plate, QWidget *parent = nullptr);

    // lists the findings of the shown wells and words their summary
    void refresh();
    // While the plate is checked, the findings listed are those of the
    // plate before: greyed, under a summary that says the check runs. Once
    // it arrives they are listed anew (refresh) and no longer grey.
    void setChecking(bool checking);
    // what the status bar says of them, shown again whenever it is free
    const QString &summary() const { return checkSummary; }

signals:
    // the wells of the clicked finding's series
    void seriesChosen(const QStringList &wells);

private:
    PlateState *plate;
    QString checkSummary;
};
