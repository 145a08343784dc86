#include "core/plan/pipettingchecks.h"

#include "core/plate/readablenumbers.h"
#include "core/plan/benchplaces.h"
#include "core/plate/converter.h"
#include "core/plate/model.h"
#include "core/plan/pipettesteps.h"
#include "core/plan/planoperations.h"
#include "core/plate/tolerances.h"

#include <QCoreApplication>
#include <QSet>

#include <cmath>

namespace {


QString tr(const char *text)
{
    return QCoreApplication::translate("PipettingChecks", text);
}

// The smallest power of ten by which the stock is diluted first so that a
// stock volume reaches the minimum.
double preDilution(double stockVolumeUl, double minimum)
{
    return std::pow(10.0, std::ceil(std::log10(minimum / stockVolumeUl) - Tolerance::unitRoundTrip));
}

class Checker
{
public:
    Checker(const Series &checked, const PipettingLimits &bench)
        : series(checked)
        , limits(bench)
        , toUl(Converter::toMicrolitres(1, checked.inputs.volumeUnit))
    {
        for (const SeriesRow &row : series.rows)
            wells.append(row.well);
        const QString name = series.dilutionName();
        seriesPrefix = name.isEmpty() ? QString() : name + QStringLiteral(", ");
    }

    // A volume to pipette: not finite, negative, or above 0 and below the
    // minimum. Returns whether it was below the minimum.
    bool pipetted(const QString &well, int column, const QString &what, double volume)
    {
        const double inUl = volume * toUl;
        if (!std::isfinite(inUl)) {
            add(well, column, inUl, 0, Finding::Wording::NotFinite, what);
            return false;
        }
        if (inUl < 0) {
            add(well, column, inUl, 0, Finding::Wording::Negative, what);
            return false;
        }
        if (inUl > 0 && inUl < limits.minimumVolume * (1 - Tolerance::unitRoundTrip)) {
            add(well, column, inUl, limits.minimumVolume, Finding::Wording::BelowMinimum, what);
            return true;
        }
        return false;
    }

    void fits(const QString &well, int column, const QString &what, double volume, double capacity,
              const QString &container)
    {
        const double inUl = volume * toUl;
        if (inUl > capacity * (1 + Tolerance::unitRoundTrip)) {
            add(well, column, inUl, capacity, Finding::Wording::AboveCapacity, what);
            findings.last().container = container;
        }
    }

    // A stock volume below the minimum: the pre-dilution by a power of ten
    // that brings it to the minimum, as long as the diluted stock still fits
    // into the liquid it is mixed into.
    void advisePreDilution(double stockVolume, double mixedVolume)
    {
        const double factor = preDilution(stockVolume * toUl, limits.minimumVolume);
        if (!(stockVolume * factor <= mixedVolume * (1 + Tolerance::unitRoundTrip)))
            return;
        Finding &finding = findings.last();
        finding.preDilution = factor;
        finding.dilutedStock = series.inputs.stockConcentration / factor;
        finding.stockUnit = series.inputs.stockUnit;
    }

    // a finding of this series at a place, not yet worded
    Finding at(const QString &well, int column, double volume, double limit) const
    {
        Finding finding;
        finding.well = well;
        finding.column = column;
        finding.volume = volume;
        finding.limit = limit;
        finding.seriesWells = wells;
        return finding;
    }

    void add(const QString &well, int column, double volume, double limit, Finding::Wording wording,
             const QString &what)
    {
        Finding finding = at(well, column, volume, limit);
        finding.wording = wording;
        finding.words = what;
        finding.where = well.isEmpty() ? tubePlace() : seriesPrefix;
        findings.append(finding);
    }

    // a finding in words of its own, after its place
    void addWorded(const QString &well, int column, double volume, double limit, const QString &text)
    {
        Finding finding = at(well, column, volume, limit);
        finding.words = (well.isEmpty() ? tubePlace() : seriesPrefix + well) + QStringLiteral(": ") + text;
        findings.append(finding);
    }

    // A cell that holds no number, or a well that lacks what a plan is
    // made from, makes every volume of the series meaningless: said of
    // each well, that is all there is to say. Returns whether anything was.
    bool incomplete()
    {
        for (const SeriesRow &row : series.rows) {
            for (const UnreadableNumber &cell : row.unreadableNumbers)
                addAbout(row.well, cell.column, unreadableNumberText(row, cell));
        }
        if (!findings.isEmpty())
            return true;
        for (const SeriesRow &row : series.rows) {
            const QList<int> missing = missingColumns(row);
            if (!missing.isEmpty())
                addAbout(row.well, missing.first(), missingFieldsText(row, missing));
        }
        return !findings.isEmpty();
    }

    // a finding of a cell of a well, named by the series
    void addAbout(const QString &well, int column, const QString &text)
    {
        const QString name = series.dilutionName();
        Finding finding = at(well, column, 0, 0);
        finding.words = name.isEmpty() ? text : name + QStringLiteral(": ") + text;
        findings.append(finding);
    }

    // Carries out the operations with their volumes as an output prints
    // them, and notes each fault once, however many outputs share it.
    void execute(const LiquidOperations &operations, const QHash<Place, WellTarget> &targets,
                 const QList<PipetteRange> &pipettes, const QString &how)
    {
        for (const ExecutionFault &fault : executeOperations(operations, targets, limits, pipettes)) {
            const bool inWell = fault.place.rack == BenchPlaces::plateRack;
            const QString text = fault.text + how;
            if (said.contains(fault.text))
                continue;
            said.insert(fault.text);
            Finding finding = at(inWell ? fault.place.well : QString(), PlateColumn::Well, 0, 0);
            finding.words = (inWell ? seriesPrefix : tubePlace() + QStringLiteral(": ")) + text;
            findings.append(finding);
        }
    }

    // The series' mixing tube, worded once. A series across a large plate
    // is named by its ends: a line of a thousand names tells the user
    // nothing more.
    const QString &tubePlace()
    {
        if (!tube.isEmpty())
            return tube;
        const QString named = wells.size() <= 12
                ? wells.join(QStringLiteral(", "))
                : tr("%1, %2, %3 ... %4, %5 wells")
                          .arg(wells.at(0), wells.at(1), wells.at(2), wells.last())
                          .arg(wells.size());
        tube = seriesPrefix + tr("mixing tube (%1)").arg(named);
        return tube;
    }

    // Executes the operations as planned, then as each output prints them,
    // when nothing else was found: a plan found wrong already is not proven.
    void prove(const LiquidOperations &operations, const QHash<Place, WellTarget> &targets,
               const QString &volumeUnit, bool procedurePrinted);

    const QList<Finding> &found() const { return findings; }

private:
    const Series &series;
    const PipettingLimits &limits;
    double toUl;
    QStringList wells;
    QString seriesPrefix;
    QString tube;
    QSet<QString> said;
    QList<Finding> findings;
};

// The outputs whose printed volumes a plan is proven with, how each
// carries the operations out (a robot within its pipettes), and how a
// fault of each is told.
struct ProvenOutput
{
    PlanOutput printing;
    LiquidOperations (*steps)(const LiquidOperations &, const PipettingLimits &);
    QList<PipetteRange> (*pipettes)(const PipettingLimits &); // none for a person's hands
    const char *told;
};

LiquidOperations asPlanned(const LiquidOperations &operations, const PipettingLimits &)
{
    return operations;
}

QList<PipetteRange> byHand(const PipettingLimits &)
{
    return {};
}

QList<PipetteRange> worklistTips(const PipettingLimits &limits)
{
    return {limits.labware.worklistTip(limits.minimumVolume)};
}

QList<PipetteRange> protocolPipettes(const PipettingLimits &limits)
{
    return limits.labware.protocolPipettes();
}

const QList<ProvenOutput> provenOutputs = {
    {PlanOutput::Procedure, asPlanned, byHand, QT_TRANSLATE_NOOP("PipettingChecks", " (as the procedure prints it)")},
    {PlanOutput::TransferList, asPlanned, byHand,
     QT_TRANSLATE_NOOP("PipettingChecks", " (as the transfer list prints it)")},
    {PlanOutput::Worklist, worklistSteps, worklistTips,
     QT_TRANSLATE_NOOP("PipettingChecks", " (as the worklist prints it)")},
    {PlanOutput::Worklist, protocolSteps, protocolPipettes,
     QT_TRANSLATE_NOOP("PipettingChecks", " (as the robot protocol prints it)")}};

void Checker::prove(const LiquidOperations &operations, const QHash<Place, WellTarget> &targets,
                    const QString &volumeUnit, bool procedurePrinted)
{
    if (!findings.isEmpty())
        return;
    // An output prints the same operations with its own volumes; one that
    // prints every volume as an execution that found nothing already did
    // would find nothing either, and is not executed again.
    QVector<QVector<double>> foundRight;
    auto executeOnce = [&](const LiquidOperations &printed, const QList<PipetteRange> &pipettes, const QString &told) {
        QVector<double> volumes(printed.size());
        for (int k = 0; k < printed.size(); ++k)
            volumes[k] = printed.at(k).volume;
        if (pipettes.isEmpty() && foundRight.contains(volumes))
            return;
        const int before = findings.size();
        execute(printed, targets, pipettes, told);
        if (findings.size() == before && pipettes.isEmpty())
            foundRight.append(volumes);
    };
    executeOnce(operations, {}, QString());
    for (const ProvenOutput &output : provenOutputs) {
        const QList<PipetteRange> pipettes = output.pipettes(limits);
        // A bench that names no pipette writes no protocol.
        if ((output.printing == PlanOutput::Procedure && !procedurePrinted)
            || (output.pipettes == protocolPipettes && pipettes.isEmpty()))
            continue;
        executeOnce(asPrinted(output.steps(operations, limits), output.printing, volumeUnit), pipettes,
                tr(output.told));
    }
}

// A vehicle share the wells cannot be kept at, serial or direct: named
// with the share that bounds it.
void checkVehicleShare(Checker &check, const DilutionInputs &in, const DilutionPlan &plan)
{
    if (!plan.vehicleBelowTop && !plan.vehicleAboveStock)
        return;
    const QString wells = procedureNumber(in.vehicleInWells);
    check.addWorded(in.wellNames.value(0), PlateColumn::VehicleInWells, in.vehicleInWells,
                    plan.vehicleBelowTop ? plan.topVehicleFromStock : in.vehicleInStock,
                    plan.vehicleBelowTop
                            ? tr("%1% %2 in the wells is below the %3% that the stock alone brings to the "
                                 "highest concentration")
                                      .arg(wells, in.vehicle, procedureNumber(plan.topVehicleFromStock))
                            : tr("%1% %2 in the wells is above the %3% of the stock")
                                      .arg(wells, in.vehicle, procedureNumber(in.vehicleInStock)));
}

} // namespace

QString Finding::text() const
{
    if (wording == Wording::Given)
        return words;
    QString said;
    switch (wording) {
    case Wording::NotFinite:
        said = tr("the volume of %1 is not a finite number").arg(words);
        break;
    case Wording::Negative:
        said = tr("%1 of %2 is negative").arg(ul(volume), words);
        break;
    case Wording::BelowMinimum:
        said = tr("%1 of %2 is below the minimum pipetting volume of %3").arg(ul(volume), words, ul(limit));
        if (preDilution > 0) {
            said += tr("; pre-dilute the stock 1:%1 to %2 %3")
                            .arg(procedureNumber(preDilution), procedureNumber(dilutedStock), stockUnit);
        }
        break;
    case Wording::AboveCapacity:
        said = tr("%1 %2 is above the %3 of %4").arg(ul(volume), words, container, ul(limit));
        break;
    case Wording::Given:
        break;
    }
    return (well.isEmpty() ? where : where + well) + QStringLiteral(": ") + said;
}

namespace {

// Every part of the findings but the wells of their series.
bool sameApartFromSeries(const Finding &a, const Finding &b)
{
    return a.well == b.well && a.column == b.column && sameNumber(a.volume, b.volume)
            && sameNumber(a.limit, b.limit) && a.wording == b.wording && a.words == b.words && a.where == b.where
            && a.container == b.container && sameNumber(a.preDilution, b.preDilution)
            && sameNumber(a.dilutedStock, b.dilutedStock) && a.stockUnit == b.stockUnit;
}

} // namespace

bool Finding::operator==(const Finding &other) const
{
    return sameApartFromSeries(*this, other) && seriesWells == other.seriesWells;
}

QStringList findingTexts(const QList<Finding> &findings)
{
    QStringList texts;
    texts.reserve(findings.size());
    for (const Finding &finding : findings)
        texts.append(finding.text());
    return texts;
}

bool sameFindings(const QList<Finding> &a, const QList<Finding> &b)
{
    if (a.size() != b.size())
        return false;
    // the last two lists of wells found equal, one from each side
    QStringList equalInA;
    QStringList equalInB;
    for (int k = 0; k < a.size(); ++k) {
        const Finding &x = a.at(k);
        const Finding &y = b.at(k);
        if (!sameApartFromSeries(x, y))
            return false;
        if (x.seriesWells.isSharedWith(equalInA) && y.seriesWells.isSharedWith(equalInB))
            continue;
        if (x.seriesWells != y.seriesWells)
            return false;
        equalInA = x.seriesWells;
        equalInB = y.seriesWells;
    }
    return true;
}

QList<Finding> checkSeries(const SeriesPlan &planned, const PipettingLimits &limits)
{
    const Series &series = planned.series;
    const DilutionPlan &plan = planned.plan;
    Checker check(series, limits);
    const DilutionInputs &in = series.inputs;

    if (check.incomplete())
        return check.found();

    if (plan.sampleAboveStock) {
        check.addWorded(in.wellNames.value(0), PlateColumn::StockConc, in.stockConcentration,
                        in.concentrations.value(0), tr("the stock (%1 %2) cannot reach the highest concentration (%3 %4)")
                          .arg(procedureNumber(in.stockConcentration), in.stockUnit,
                               procedureNumber(in.concentrations.value(0)), in.concentrationUnit));
    }

    // A stock weaker than the series also brings more than all of its
    // vehicle to the top level; that is the same fault, said once above.
    if (!plan.sampleAboveStock)
        checkVehicleShare(check, in, plan);
    // Each diluent is a tube of its own, made from the vehicle and the
    // buffer; the wells' diluent maybe several.
    const QString tubeCapacity = tr("tube capacity");
    for (const Diluent &diluent : plan.diluents + plan.furtherWellsDiluents) {
        const QString what = tr("diluent of %1% %2").arg(procedureNumber(100 * diluent.share), in.vehicle);
        check.pipetted(QString(), PlateColumn::Well, tr("%1 for the %2").arg(in.vehicle, what), diluent.vehicle);
        check.pipetted(QString(), PlateColumn::Well, tr("buffer for the %1").arg(what), diluent.buffer);
        check.fits(QString(), PlateColumn::Well, tr("for the %1").arg(what), diluent.total(), limits.tubeCapacity,
                   tubeCapacity);
    }

    // Each pre-dilution is a tube of its own, filled from the stock or the
    // stage before.
    for (const PreDilution &stage : plan.preDilutions) {
        const QString what = tr("pre-dilution 1:%1").arg(procedureNumber(stage.factor));
        check.pipetted(QString(), PlateColumn::Well, tr("stock for the %1").arg(what), stage.taken);
        check.pipetted(QString(), PlateColumn::Well, tr("buffer for the %1").arg(what), stage.buffer);
        check.fits(QString(), PlateColumn::Well, tr("for the %1").arg(what), stage.taken + stage.buffer,
                   limits.tubeCapacity, tubeCapacity);
    }

    // The mixing tube: the stock that matters is the one mixed first. A
    // stock that could be pre-diluted is, in the plan, in stages made to
    // these limits; one still below the minimum could not be.
    check.pipetted(QString(), PlateColumn::Well, tr("stock for the mix"), plan.stockVolume);
    const QString mixingTubeCapacity = tr("mixing-tube capacity");
    if (!plan.steps.isEmpty()) {
        check.pipetted(QString(), PlateColumn::Well, tr("buffer for the mix"), plan.mixBuffer());
        check.fits(QString(), PlateColumn::Well, tr("mixed"), plan.mixVolume(), limits.tubeCapacity,
                   mixingTubeCapacity);
    }

    // Worded once for the whole series rather than once a well.
    const QString prepared = tr("liquid prepared for the well");
    const QString pipetted = tr("liquid pipetted into the well");
    const QString inWell = tr("in the well");
    const QString wellCapacity = tr("well capacity");
    const QString bufferAdded = tr("buffer added after the well");
    const QString carried = tr("liquid carried to the next tube after the well");
    const QString diluted = tr("liquid diluted after the well");
    for (int i = 0; i < plan.steps.size(); ++i) {
        const PlanStep &step = plan.steps.at(i);
        if (i > 0 && !step.fromBuffer) {
            // Every level the tube holds, not the first alone, must fit it.
            check.pipetted(step.well, PlateColumn::Well, prepared, step.prepared);
            check.fits(step.well, PlateColumn::Well, prepared, step.prepared, limits.tubeCapacity,
                       mixingTubeCapacity);
        }
        check.pipetted(step.well, PlateColumn::WellVolume, pipetted, step.pipetted);
        check.fits(step.well, PlateColumn::WellVolume, inWell, step.pipetted, limits.wellCapacity, wellCapacity);
        check.pipetted(step.well, PlateColumn::Well, carried, step.carried);
        if (step.bufferAdded != 0)
            check.pipetted(step.well, PlateColumn::Well, bufferAdded, step.bufferAdded);
        // A level with a surplus holds more before it goes to waste.
        if (step.discarded > 0)
            check.fits(step.well, PlateColumn::Well, diluted, step.remaining + step.bufferAdded, limits.tubeCapacity,
                       mixingTubeCapacity);
    }
    check.prove(planned.operations, planned.targets, in.volumeUnit, true);
    return check.found();
}

QList<Finding> checkDirect(const SeriesPlan &planned, const PipettingLimits &limits)
{
    const Series &series = planned.series;
    Checker check(series, limits);
    const QString stock = tr("stock");
    const QString buffer = tr("buffer");
    const QString inWell = tr("in the well");
    const QString wellCapacity = tr("well capacity");
    if (check.incomplete())
        return check.found();
    checkVehicleShare(check, series.inputs, planned.plan);
    for (const SeriesRow &row : series.rows) {
        if (check.pipetted(row.well, PlateColumn::StockVolume, stock, row.stockVolume))
            check.advisePreDilution(row.stockVolume, row.wellVolume);
        // With a vehicle, the buffer's part of a well is partly the vehicle.
        const double vehicle = directVehicleVolume(row);
        check.pipetted(row.well, PlateColumn::BufferVolume, buffer, row.bufferVolume - vehicle);
        check.pipetted(row.well, PlateColumn::VehicleInWells, row.vehicle, vehicle);
        check.fits(row.well, PlateColumn::WellVolume, inWell, row.wellVolume, limits.wellCapacity, wellCapacity);
    }
    check.prove(planned.directOperations, planned.targets, series.inputs.volumeUnit, false);
    return check.found();
}

QList<Finding> checkPlateSeries(const Series &series, const PipettingLimits &limits)
{
    return checkSeries(planOneSeries(series, limits), limits);
}

QList<Finding> checkPlans(const QList<SeriesPlan> &plans, const PipettingLimits &limits)
{
    QList<Finding> findings;
    for (const SeriesPlan &plan : plans)
        findings += checkSeries(plan, limits);
    return findings;
}
