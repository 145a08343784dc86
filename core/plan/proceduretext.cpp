/*
 * Words a finished dilution plan as bench instructions or, when its volumes are not all finite, as
 * a refusal. The procedure is built in the order of the work: diluents, pre-dilutions, the first
 * mix, then a numbered step for each well. Two running tube numbers are carried along, one for the
 * wells' diluent and one for the level tubes, so passages must be appended in bench order.
 * procedureText does not test the volumes itself, so planRefusal has to be asked first.
 */
#include "core/plan/proceduretext.h"

#include "core/plan/dilutionplan.h"
#include "core/plate/readablenumbers.h"

#include <QCoreApplication>

QString planRefusal(const DilutionInputs &in, const DilutionPlan &plan)
{
    // A unit the converter does not know yields no usable volume; a
    // procedure made of them would read as plain buffer.
    if (plan.allFinite)
        return QString();
    return QCoreApplication::translate("Calculator",
                                       "The plan holds a volume that is not a finite number. Check the stock "
                                       "concentration and the units of the selected wells: stock %1 %2, series "
                                       "unit \"%3\", volume unit \"%4\".")
            .arg(procedureNumber(in.stockConcentration), in.stockUnit, in.concentrationUnit, in.volumeUnit);
}

QString procedureText(const DilutionInputs &in, const DilutionPlan &plan)
{
    const int n = plan.steps.size();
    const QString &vol = in.volumeUnit;
    auto volume = [&vol](double value) { return procedureNumber(value) + vol; };

    // Without a vehicle the plan dilutes with the buffer itself.
    auto diluted = [&plan](Diluent::Use use) {
        // Indexed by Diluent::Use, so the order of the names must follow the values of that enum.
        static const char *const names[] = {"the diluent for the mix", "the diluent for the wells"};
        return plan.hasVehicle() ? QLatin1String(names[use]) : QLatin1String("buffer");
    };

    QString text;
    // a line or two for each well, reserved at once rather than grown
    text.reserve(128 * (n + 4));
    // The first tube of the wells' diluent is the entry in plan.diluents and the others are in
    // furtherWellsDiluents. Two further entries make three tubes, and the third (tube == 2) is
    // entry 1 there.
    const int wellsTubes = 1 + plan.furtherWellsDiluents.size();
    for (int use = 0; use < plan.diluents.size(); ++use) {
        const Diluent &diluent = plan.diluents.at(use);
        // A diluent with a total of 0 gets no line. For the wells' diluent this passes over its
        // further tubes too.
        if (diluent.total() == 0)
            continue;
        if (use == Diluent::ForWells && wellsTubes > 1) {
            // Too much for one tube: each tube holds what its steps draw.
            for (int tube = 0; tube < wellsTubes; ++tube) {
                const Diluent &made = tube == 0 ? diluent : plan.furtherWellsDiluents.at(tube - 1);
                // The share is a fraction: 0.005 is shown as 0.5 percent.
                text += QStringLiteral("Prepare tube %1 of %2 of %3 (%4% %5): mix %6 of %5 with %7 of buffer.\n")
                                .arg(QString::number(tube + 1), QString::number(wellsTubes),
                                     diluted(Diluent::ForWells), procedureNumber(100 * made.share), in.vehicle,
                                     volume(made.vehicle), volume(made.buffer));
            }
            continue;
        }
        text += QStringLiteral("Prepare %1 (%2% %3): mix %4 of %3 with %5 of buffer.\n")
                        .arg(diluted(Diluent::Use(use)), procedureNumber(100 * diluent.share), in.vehicle,
                             volume(diluent.vehicle), volume(diluent.buffer));
    }
    // Where the wells' diluent is in several tubes, the line before the
    // first draw from the next tube says so.
    int wellsTube = 0;
    // Changes wellsTube besides giving the text, so it must be called ahead of the draws and in
    // their order. Draws from tubes 0, 0, 1 and 1 give a single line, before the third draw, and
    // it names tube 2 because the bench counts from 1.
    auto fromTube = [&](int tube) {
        if (tube == wellsTube)
            return QString();
        wellsTube = tube;
        return QStringLiteral("Take %1 from its tube %2 from here on.\n")
                .arg(diluted(Diluent::ForWells), QString::number(tube + 1));
    };
    for (int k = 0; k < plan.preDilutions.size(); ++k) {
        const PreDilution &stage = plan.preDilutions.at(k);
        text += fromTube(stage.diluentTube);
        // Each arg binds to the literal just before it, ahead of the +, so the placeholders of the
        // second half start again at %1.
        text += (k == 0 ? QStringLiteral("Pre-dilute the stock 1:%1: mix %2 of stock solution")
                        : QStringLiteral("Pre-dilute again 1:%1: mix %2 of the last pre-dilution"))
                        .arg(QString::number(stage.factor, 'f', 0), volume(stage.taken))
                + QStringLiteral(" with %1 of %2 to get %3%4.\n")
                          .arg(volume(stage.buffer), diluted(Diluent::ForWells),
                               procedureNumber(stage.concentration), in.stockUnit);
    }
    if (plan.tubePerLevel)
        text += QStringLiteral("The levels do not fit one mixing tube: each is made in a tube of its own, numbered "
                               "from 1.\n");
    text += QCoreApplication::translate("Calculator", "Total stock consumption for this dilution is: ");
    // With M as the common unit the amount is in moles, and "ol" completes its unit: an amountUnit
    // of "um" is printed as "umol".
    text += procedureNumber(plan.totalAmount) + plan.amountUnit
            + (plan.commonUnit == QLatin1String("M") ? QStringLiteral("ol") : QString()) + QLatin1Char('\n');
    // After pre-dilutions the mix is made from the last of them, so this volume is not one of the
    // original stock.
    text += QStringLiteral("You will need  ") + volume(plan.stockVolume)
            + (plan.preDilutions.isEmpty() ? QStringLiteral(" of stock solution.\n")
                                           : QStringLiteral(" of the last pre-dilution.\n"));
    text += QStringLiteral("Add ") + volume(plan.mixBuffer()) + QStringLiteral(" of ") + diluted(Diluent::ForMix);
    if (plan.tubePerLevel) {
        text += QStringLiteral(" to get to the liquid volume of ") + volume(plan.mixVolume())
                + QStringLiteral(" in tube 1.");
    } else {
        text += QStringLiteral(" to get to the total liquid volume of ") + volume(plan.mixVolume())
                + QStringLiteral(" for all dilutions. ");
    }
    text += QStringLiteral("\nNow: \n");
    int tube = 1; // with a tube for each level, the level's tube

    for (int i = 0; i < n; ++i) {
        const PlanStep &step = plan.steps.at(i);
        const bool last = i + 1 == n;
        // The tube line must stand before the step's own number, and only for steps that draw on
        // the wells' diluent. Asked for at another step, it would announce the next tube too
        // early.
        if (step.fromBuffer || step.bufferAdded > 0)
            text += fromTube(step.diluentTube);
        if (step.fromBuffer) {
            // A blank is filled from the buffer, never from the tube.
            text += QString::number(i + 1) + QStringLiteral(".)Pipette ") + volume(step.pipetted)
                    + QStringLiteral("of ") + diluted(Diluent::ForWells) + QStringLiteral(" to well ") + step.well;
            if (!last)
                text += QLatin1Char('\n');
            continue;
        }
        // The last step ends without a line break, and so does the text. Below this branch i + 1
        // is a valid index into the steps, which the lines reading the next step's prepared volume
        // rely on.
        if (last) {
            text += QString::number(n) + QStringLiteral(".)");
            if (step.prepared > 0)
                text += QStringLiteral("Pipette ") + volume(step.pipetted) + QStringLiteral(" to well ") + step.well;
            continue;
        }
        text += QString::number(i + 1) + QStringLiteral(".) ");
        text += QStringLiteral("Pipette") + volume(step.pipetted) + QStringLiteral(" of liquid to well ")
                + step.well + QStringLiteral(". ");
        // The level is made up in the next tube, so the number moves on before it is printed.
        // Blanks have left the loop body by now and use up no tube number.
        if (step.carried > 0) {
            ++tube;
            text += QStringLiteral("Transfer %1 of it to tube %2 and add %3 of %4.\n")
                            .arg(volume(step.carried), QString::number(tube), volume(step.bufferAdded),
                                 diluted(Diluent::ForWells));
            text += QStringLiteral("You now have %1 of liquid in tube %2. Shake rattle and roll! \n\n")
                            .arg(volume(plan.steps.at(i + 1).prepared), QString::number(tube));
            continue;
        }
        if (step.bufferAdded > 0) {
            text += QStringLiteral("Add ") + volume(step.bufferAdded) + QStringLiteral(" of ")
                    + diluted(Diluent::ForWells) + QStringLiteral(" to the remaining ")
                    + volume(step.remaining) + QStringLiteral(".\n");
            // With a surplus, what the tube holds now is not yet what the
            // rest of the dilutions take.
            if (step.discarded > 0) {
                // With 150 remaining, 100 added and 50 to discard, this line says 250. The discard
                // line below then names what stays, the next step's prepared volume.
                text += QStringLiteral("You now have ") + volume(step.remaining + step.bufferAdded)
                        + QStringLiteral(" of liquid. Shake rattle and roll! \n");
            } else {
                text += QStringLiteral("You now have ") + volume(plan.steps.at(i + 1).prepared)
                        + QStringLiteral(" of liquid for the rest of the dilutions. Shake rattle and roll! \n");
            }
        }
        // Kept outside the branch above, so that a discard is told even when no buffer was added.
        if (step.discarded > 0) {
            text += QStringLiteral("Discard ") + volume(step.discarded) + QStringLiteral(" of it to waste: ")
                    + volume(plan.steps.at(i + 1).prepared) + QStringLiteral(" stay for the rest of the dilutions.\n");
        }
        text += QLatin1Char('\n');
    }
    return text;
}
