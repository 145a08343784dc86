#include "app/findingspanel.h"

#include "app/platestate.h"
#include "core/plan/findingsmodel.h"
#include "core/plate/model.h"
#include "core/plate/modqsortproxymodel.h"
#include "core/plate/plateformat.h"

#include <QPalette>

#include <algorithm>

FindingsPanel::FindingsPanel(PlateState *plateState, QWidget *parent)
    : QListView(parent), plate(plateState)
{
    setObjectName(QStringLiteral("findingsList"));
    setModel(new FindingsModel(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every finding is a line: none is laid out just to learn its height.
    setUniformItemSizes(true);
    // Plain sentences need no text shaping; a full plate's findings repaint
    // within a frame without it.
    QFont findingsFont = font();
    findingsFont.setStyleStrategy(QFont::PreferNoShaping);
    setFont(findingsFont);
    connect(this, &QListView::clicked, this,
            [this](const QModelIndex &finding) { emit seriesChosen(finding.data(Qt::UserRole).toStringList()); });
}

void FindingsPanel::setChecking(bool checking)
{
    // Greyed by its palette, not disabled: a list that has the keyboard
    // keeps it while the check runs.
    const QPalette usual;
    QPalette shade = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        shade.setColor(group, QPalette::Text,
                       usual.color(checking ? QPalette::Disabled : group, QPalette::Text));
    }
    setPalette(shade);
    if (checking)
        checkSummary = tr("Checking…");
}

void FindingsPanel::refresh()
{
    // Listed again once the check arrives.
    if (plate->isChecking()) {
        setChecking(true);
        return;
    }
    // The shown wells, or the whole plate when none is selected; a finding
    // of the mixing tube is shown with any well of its series.
    const QSortFilterProxyModel *table = plate->shownTable();
    const PlateFormat format = plate->format();
    const QList<SeriesRow> &rows = plate->rows();
    const int shownRows = table->rowCount();
    const bool everyWellShown = shownRows == 0 || shownRows == format.wellCount();
    QVector<bool> shown(format.wellCount(), everyWellShown);
    if (!everyWellShown) {
        for (int row = 0; row < shownRows; ++row)
            shown[table->mapToSource(table->index(row, PlateColumn::Well)).row()] = true;
    }
    const PlateNotes &notes = plate->notes();
    const QList<Finding> &found = notes.findings();
    QList<Finding> problems;
    if (everyWellShown) {
        problems = found;
    } else {
        for (int k = 0; k < found.size(); ++k) {
            const Finding &finding = found.at(k);
            const bool ofShownWell = !finding.well.isEmpty() && notes.wellOf(k) >= 0 && shown.at(notes.wellOf(k));
            const bool ofShownSeries = finding.well.isEmpty()
                    && std::any_of(finding.seriesWells.cbegin(), finding.seriesWells.cend(),
                                   [&shown, &format](const QString &well) {
                                       const int row = format.wellIndex(well);
                                       return row >= 0 && shown.at(row);
                                   });
            if (ofShownWell || ofShownSeries)
                problems.append(finding);
        }
    }

    // The findings of the whole plate shown again as they stand are listed
    // already: no need to compare them text by text.
    auto *listed = static_cast<FindingsModel *>(model());
    if (!problems.isSharedWith(listed->findings()))
        listed->setFindings(problems);
    bool anySeries = false;
    for (int row = 0; row < rows.size() && !anySeries; ++row)
        anySeries = shown.at(row) && rows.at(row).holdsSeries();
    // With no series shown there is nothing to say of volumes: the status
    // bar says what it says at start-up.
    if (problems.isEmpty())
        checkSummary = anySeries ? tr("All volumes can be pipetted") : tr("Ready");
    else if (problems.size() == 1)
        checkSummary = tr("1 problem: %1").arg(problems.constFirst().text());
    else
        checkSummary = tr("%1 problems: %2 (and %3 more under Findings)")
                               .arg(problems.size())
                               .arg(problems.constFirst().text())
                               .arg(problems.size() - 1);
}
