#include "app/limitseditor.h"

#include "app/experimentdocument.h"
#include "app/pipettinglimitsdialog.h"
#include "app/platestate.h"
#include "core/plate/plateformat.h"

LimitsEditor::LimitsEditor(PlateState *plateState, ExperimentDocument *experiment, QWidget *parent)
    : QObject(parent), plate(plateState), document(experiment), window(parent)
{
}

void LimitsEditor::edit()
{
    const PlateFormat format = plate->format();
    const PipettingLimits current = plate->limits();
    PipettingLimitsDialog dialog(current, format, window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // What the user changed is kept for the next new plate of this size;
    // what an opened file brought and the user left alone is the file's,
    // not the bench's.
    const PipettingLimits chosen = dialog.limits();
    PipettingLimits kept = PipettingLimits::load(format);
    for (double PipettingLimits::*volume : {&PipettingLimits::minimumVolume, &PipettingLimits::wellCapacity,
                                            &PipettingLimits::tubeCapacity, &PipettingLimits::deadVolume}) {
        if (chosen.*volume != current.*volume)
            kept.*volume = chosen.*volume;
    }
    if (chosen.mixCycles != current.mixCycles)
        kept.mixCycles = chosen.mixCycles;
    if (chosen.labware != current.labware)
        kept.labware = chosen.labware;
    kept.save(format);
    if (chosen == current)
        return;
    plate->setLimits(chosen);
    PipettingLimits limitsAlone = chosen;
    limitsAlone.labware = current.labware;
    document->recordStep(limitsAlone == current ? tr("Change bench and robot") : tr("Change pipetting limits"));
    emit limitsChanged();
}
