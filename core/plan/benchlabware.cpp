/*
 * Answers, for the names a user gives the bench, what each rack is called, which labware type it
 * has and how much it and the pipettes take. A rack label becomes a role through
 * BenchPlaces::roleOf, the role picks a type field, and that name is looked up in the installed
 * catalogue. problem() checks the names by themselves and typeProblem() checks them against a
 * catalogue; both report the first trouble found. The table from names() drives both the
 * comparison and the check for unwritable characters.
 */
#include "core/plan/benchlabware.h"

#include "core/plan/benchplaces.h"
#include "core/plan/labwarecatalogue.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("BenchLabware", text);
}

// A label followed by a rack's number only, as the racks after the 96th
// series are labelled ("Stock2").
bool numbers(const QString &label, const QString &other)
{
    // Equal labels count as a match too, which lets problem() catch plain duplicates with the same
    // call: "stock2" against "stock" is true, and so is "stock" against "stock", but "stocks"
    // against "stock" is false.
    if (!label.startsWith(other) || label.size() == other.size())
        return label == other;
    for (const QChar c : label.midRef(other.size())) {
        if (!c.isDigit())
            return false;
    }
    return true;
}

// A character that ends a field or a line of a worklist, or that nobody sees.
bool unwritable(const QString &name)
{
    for (const QChar c : name) {
        if (c == QLatin1Char(';') || c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

} // namespace

QString BenchLabware::labelOf(const QString &rack) const
{
    // Keeps the rack's number and swaps only the plain part: with the stock label "Src", "Stock2"
    // becomes "Src2" and "Stock" becomes "Src". This relies on roleOf having matched the plain
    // part as a prefix.
    auto numbered = [&rack](const QString &plain, const QString &label) { return label + rack.mid(plain.size()); };
    switch (BenchPlaces::roleOf(rack)) {
    case BenchPlaces::Role::Plate:
        return plateLabel;
    case BenchPlaces::Role::Buffer:
        return bufferLabel;
    case BenchPlaces::Role::Vehicle:
        return vehicleLabel;
    case BenchPlaces::Role::Waste:
        return wasteLabel;
    case BenchPlaces::Role::Stock:
        return numbered(BenchPlaces::stockRack, stockLabel);
    case BenchPlaces::Role::MixingTube:
        return numbered(BenchPlaces::mixRack, tubeLabel);
    case BenchPlaces::Role::Diluent:
        return numbered(BenchPlaces::diluentRack, diluentLabel);
    // Pre-dilution racks land here and keep their number, which is why problem() checks their
    // fixed label against the given ones.
    default:
        return rack;
    }
}

QString BenchLabware::typeOf(const QString &rack) const
{
    return typeOfRole(BenchPlaces::roleOf(rack));
}

QString BenchLabware::typeOfRole(BenchPlaces::Role role) const
{
    switch (role) {
    case BenchPlaces::Role::Plate:
        return plateType;
    case BenchPlaces::Role::Buffer:
        return bufferType;
    case BenchPlaces::Role::Vehicle:
        return vehicleType;
    case BenchPlaces::Role::Diluent:
        return diluentType;
    case BenchPlaces::Role::Stock:
        return stockType;
    case BenchPlaces::Role::MixingTube:
    case BenchPlaces::Role::PreDilution:
        return tubeType;
    default:
        return QString();
    }
}

RackShape BenchLabware::shapeOf(BenchPlaces::Role role) const
{
    const LabwareType *type = LabwareCatalogue::installed().find(typeOfRole(role));
    // Tips and pipettes are catalogue entries too, but no rack of liquid, so naming one here gives
    // the default shape rather than its own rows and columns.
    if (!type || type->kind == LabwareType::Kind::Tips || type->kind == LabwareType::Kind::Pipette)
        return RackShape();
    return {type->rows, type->columns};
}

double BenchLabware::placeCapacity(BenchPlaces::Role role) const
{
    const LabwareType *type = LabwareCatalogue::installed().find(typeOfRole(role));
    // Here 0 means that the capacity is not known, not that nothing fits; loadRefusal() skips its
    // comparison on it.
    return type && type->kind != LabwareType::Kind::Pipette && type->kind != LabwareType::Kind::Tips
            ? type->maximumVolume
            : 0;
}

QList<PipetteRange> BenchLabware::protocolPipettes() const
{
    const LabwareCatalogue &catalogue = LabwareCatalogue::installed();
    QList<PipetteRange> ranges;
    for (const auto &mount : {qMakePair(pipette, tipRackType), qMakePair(leftPipette, leftTipRackType)}) {
        const LabwareType *named = catalogue.find(mount.first);
        // A pipette the catalogue does not find leaves its mount out, so the list can be empty or
        // hold the left pipette alone.
        if (!named)
            continue;
        const LabwareType *tips = catalogue.find(mount.second);
        // A pipette that takes 300 ul with tips that hold 200 ul gets a maximum of 200; tips not
        // found in the catalogue leave it at 300. The minimum is the pipette's alone.
        ranges.append({mount.first, named->minimumVolume,
                       tips ? std::min(named->maximumVolume, tips->maximumVolume) : named->maximumVolume});
    }
    return ranges;
}

PipetteRange BenchLabware::worklistTip(double minimumVolume) const
{
    bool number = false;
    const double given = tipVolume.toDouble(&number);
    // A typed tip volume wins over the tip rack. Empty text fails the conversion and so falls
    // through to the right mount's tip rack, and from there to 1000 if that type is not found or
    // is not tips.
    if (number && given > 0)
        return {QString(), minimumVolume, given};
    const LabwareType *tips = LabwareCatalogue::installed().find(tipRackType);
    return {QString(), minimumVolume, tips && tips->kind == LabwareType::Kind::Tips ? tips->maximumVolume : 1000};
}

bool BenchLabware::fitPlateTypeTo(int rows, int columns)
{
    if (plateType.isEmpty())
        return false;
    const LabwareCatalogue &catalogue = LabwareCatalogue::installed();
    const LabwareType *now = catalogue.find(plateType);
    // A type that already fits is kept even if another of the same shape comes earlier in the
    // catalogue.
    if (now && now->kind == LabwareType::Kind::Plate && now->rows == rows && now->columns == columns)
        return false;
    // Cleared before the search, so that finding no match leaves the plate with no type instead of
    // one of the wrong shape. The result is true then as well, since the old name is gone.
    plateType.clear();
    for (const LabwareType &type : catalogue.types()) {
        if (type.kind == LabwareType::Kind::Plate && type.rows == rows && type.columns == columns) {
            plateType = type.name;
            break;
        }
    }
    return true;
}

QString BenchLabware::problem() const
{
    const QList<QPair<QString, QString>> labels = {{tr("stock rack"), stockLabel},
                                                   {tr("tube rack"), tubeLabel},
                                                   {tr("plate"), plateLabel},
                                                   {tr("buffer trough"), bufferLabel},
                                                   {tr("diluent rack"), diluentLabel},
                                                   {tr("vehicle trough"), vehicleLabel},
                                                   {tr("waste"), wasteLabel},
                                                   {tr("pre-dilution rack"), BenchPlaces::preDilutionRack}};
    for (const auto &label : labels) {
        if (label.second.trimmed().isEmpty())
            return tr("The %1 needs a label.").arg(label.first);
        if (label.second.size() > longestLabel)
            return tr("The label '%1' of the %2 is longer than the %3 characters a worklist takes.")
                    .arg(label.second, label.first)
                    .arg(longestLabel);
    }
    for (int a = 0; a < labels.size(); ++a) {
        // Both orders are tried because numbers() is not symmetric: "stock2" matches "stock", but
        // "stock" does not match "stock2".
        for (int b = 0; b < labels.size(); ++b) {
            if (a != b && numbers(labels.at(a).second.toLower(), labels.at(b).second.toLower()))
                return tr("The label '%1' of the %2 cannot be told apart from the %3's label '%4'.")
                        .arg(labels.at(a).second, labels.at(a).first, labels.at(b).first, labels.at(b).second);
        }
    }
    for (const Name &name : names()) {
        if (unwritable(this->*name.second))
            return tr("'%1' holds a semicolon or a control character, which a worklist cannot hold.")
                    .arg(this->*name.second);
    }
    bool number = false;
    const double tip = tipVolume.toDouble(&number);
    // Empty text passes because worklistTip() then falls back to the tip rack. Writing !(tip > 0)
    // also refuses NaN, which tip <= 0 would let through, and isfinite() refuses infinity.
    if (!tipVolume.isEmpty() && (!number || !(tip > 0) || !std::isfinite(tip)))
        return tr("The tip volume '%1' is not a volume in ul above 0.").arg(tipVolume);
    return QString();
}

QString BenchLabware::typeProblem(const LabwareCatalogue &catalogue) const
{
    using Kind = LabwareType::Kind;
    // A liquid may stand in any of these kinds, so a trough's type can be a tube rack; the plate's
    // own entry below allows plates alone, as fitPlateTypeTo() does.
    const QList<Kind> racks = {Kind::Tubes, Kind::Plate, Kind::Reservoir};
    const QList<std::tuple<QString, QList<Kind>, QString>> named = {
        {stockType, racks, tr("the stock rack")},
        {tubeType, racks, tr("the tube rack")},
        {diluentType, racks, tr("the diluent rack")},
        {vehicleType, racks, tr("the vehicle trough")},
        {bufferType, racks, tr("the buffer trough")},
        {plateType, {Kind::Plate}, tr("the plate")},
        {pipette, {Kind::Pipette}, tr("the right pipette")},
        {leftPipette, {Kind::Pipette}, tr("the left pipette")},
        {tipRackType, {Kind::Tips}, tr("the right pipette's tip racks")},
        {leftTipRackType, {Kind::Tips}, tr("the left pipette's tip racks")},
        {sourceType, {Kind::Source}, tr("the droplet source plates")},
        {destinationType, {Kind::Destination}, tr("the droplet destination plate")}};
    for (const auto &type : named) {
        if (std::get<0>(type).isEmpty())
            continue;
        const QString problem = catalogue.problemOf(std::get<0>(type), std::get<1>(type), std::get<2>(type));
        if (!problem.isEmpty())
            return problem;
    }
    // Comes after the loop, so a left pipette the catalogue refuses is reported as that before its
    // tips are asked for.
    if (!leftPipette.isEmpty() && leftTipRackType.isEmpty())
        return tr("The left pipette %1 needs its tip racks' type.").arg(leftPipette);
    return QString();
}

const QList<BenchLabware::Name> &BenchLabware::names()
{
    // Built once, on the first call, so the returned reference stays valid. A string field added
    // to the struct needs an entry here, or operator== ignores it and problem() does not check its
    // characters.
    static const QList<Name> all = {{QStringLiteral("stockLabel"), &BenchLabware::stockLabel},
                                    {QStringLiteral("stockType"), &BenchLabware::stockType},
                                    {QStringLiteral("tubeLabel"), &BenchLabware::tubeLabel},
                                    {QStringLiteral("tubeType"), &BenchLabware::tubeType},
                                    {QStringLiteral("plateLabel"), &BenchLabware::plateLabel},
                                    {QStringLiteral("plateType"), &BenchLabware::plateType},
                                    {QStringLiteral("bufferLabel"), &BenchLabware::bufferLabel},
                                    {QStringLiteral("bufferType"), &BenchLabware::bufferType},
                                    {QStringLiteral("liquidClass"), &BenchLabware::liquidClass},
                                    {QStringLiteral("pipette"), &BenchLabware::pipette},
                                    {QStringLiteral("tipRackType"), &BenchLabware::tipRackType},
                                    {QStringLiteral("diluentLabel"), &BenchLabware::diluentLabel},
                                    {QStringLiteral("diluentType"), &BenchLabware::diluentType},
                                    {QStringLiteral("vehicleLabel"), &BenchLabware::vehicleLabel},
                                    {QStringLiteral("vehicleType"), &BenchLabware::vehicleType},
                                    {QStringLiteral("wasteLabel"), &BenchLabware::wasteLabel},
                                    {QStringLiteral("leftPipette"), &BenchLabware::leftPipette},
                                    {QStringLiteral("leftTipRackType"), &BenchLabware::leftTipRackType},
                                    {QStringLiteral("tipVolume"), &BenchLabware::tipVolume},
                                    {QStringLiteral("sourceType"), &BenchLabware::sourceType},
                                    {QStringLiteral("destinationType"), &BenchLabware::destinationType}};
    return all;
}

QString BenchLabware::policyName(TipPolicy policy)
{
    return policy == TipPolicy::OneTipPerSourceLiquid ? QStringLiteral("per-source") : QStringLiteral("per-transfer");
}

bool BenchLabware::policyOfName(const QString &name, TipPolicy *policy)
{
    // Compares with policyName() so that the spelling stands in one place; the match is exact, and
    // a new policy must join this list to be readable. On an unknown name *policy keeps its value.
    for (TipPolicy known : {TipPolicy::NewTipPerTransfer, TipPolicy::OneTipPerSourceLiquid}) {
        if (name == policyName(known)) {
            *policy = known;
            return true;
        }
    }
    return false;
}

bool BenchLabware::operator==(const BenchLabware &other) const
{
    for (const Name &name : names()) {
        if (this->*name.second != other.*name.second)
            return false;
    }
    return tipPolicy == other.tipPolicy;
}
