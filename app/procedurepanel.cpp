#include "app/procedurepanel.h"

#include "app/findingsbox.h"
#include "app/platestate.h"
#include "core/plate/model.h"
#include "core/plate/modqsortproxymodel.h"

#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

ProcedurePanel::ProcedurePanel(PlateState *plateState, QWidget *parent)
    : QWidget(parent), plate(plateState), text(new QPlainTextEdit), notice(new QLabel), checkingNote(new QLabel(tr("Checking…")))
{
    // Tab leaves the text rather than typing into it, so the keyboard can
    // reach every part of the window. The procedure is the plan's, never
    // typed: it is read only.
    text->setTabChangesFocus(true);
    text->setReadOnly(true);

    notice->setText(tr("Out of date: the plate, the selection or the limits changed since this "
                       "procedure was calculated. Calculate again to update it."));
    notice->setObjectName(QStringLiteral("staleNotice"));
    notice->setWordWrap(true);
    notice->setStyleSheet(QStringLiteral("QLabel { background: #fff3cd; color: #7a4b00; padding: 4px; }"));
    notice->hide();
    checkingNote->setObjectName(QStringLiteral("checkingNote"));
    // Its line stays when it hides: the procedure below is not laid out
    // again every time a check starts and arrives.
    QSizePolicy keepsItsLine = checkingNote->sizePolicy();
    keepsItsLine.setRetainSizeWhenHidden(true);
    checkingNote->setSizePolicy(keepsItsLine);
    checkingNote->setStyleSheet(QStringLiteral("QLabel { color: palette(mid); padding: 2px 4px; }"));
    checkingNote->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(notice);
    layout->addWidget(checkingNote);
    layout->addWidget(text);
}

void ProcedurePanel::calculate()
{
    if (plate->shownTable()->rowCount() == 0) {
        emit nothingSelected(tr("No well is selected: select the wells of the series on the plate first."));
        return;
    }
    // Checked, so that the check of the plate that follows finds these
    // series checked already.
    const PlatePlan planned = plate->planShown(PlateState::Findings::Wanted);
    // The table shows its wells in well order again, as it reads them.
    plate->shownTable()->sort(PlateColumn::Well, plate->shownTable()->sortOrder());
    const QStringList refusals = planned.plans.isEmpty() ? QStringList{noSeriesRefusal()}
                                 : planned.incomplete    ? QStringList{incompleteRefusal()}
                                                         : planned.refusals;
    if (!refusals.isEmpty()) {
        FindingsBox::warn(this, tr("Ooops!"), refusals);
        return;
    }
    for (const QString &caution : planned.cautions)
        QMessageBox::warning(this, tr("Ooops!"), caution);
    showProcedure(planned.procedures(planned.plans.size() > 1));
    emit calculated(planned.plans.size());
}

void ProcedurePanel::showProcedure(const QString &procedure)
{
    text->setPlainText(procedure);
    notice->hide();
    checkingNote->hide();
}

void ProcedurePanel::markOutOfDate()
{
    // Asked after every change: the document says whether it is empty
    // without copying out a procedure of thousands of lines.
    if (!text->document()->isEmpty())
        notice->show();
}

void ProcedurePanel::setChecking(bool checking)
{
    checkingNote->setVisible(checking && !text->document()->isEmpty());
}
