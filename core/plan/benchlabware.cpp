#include "core/plan/benchlabware.h"

#include "core/plan/benchplaces.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("BenchLabware", text);
}

// A label followed by a rack's number only, as the racks after the 96th
// series are labelled ("Stock2").
bool numbers(const QString &label, const QString &other)
{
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
    auto numbered = [&rack](const QString &plain, const QString &label) { return label + rack.mid(plain.size()); };
    switch (BenchPlaces::roleOf(rack)) {
    case BenchPlaces::Role::Plate:
        return plateLabel;
    case BenchPlaces::Role::Buffer:
        return bufferLabel;
    case BenchPlaces::Role::Stock:
        return numbered(BenchPlaces::stockRack, stockLabel);
    case BenchPlaces::Role::MixingTube:
        return numbered(BenchPlaces::mixRack, tubeLabel);
    default:
        return rack;
    }
}

QString BenchLabware::typeOf(const QString &rack) const
{
    switch (BenchPlaces::roleOf(rack)) {
    case BenchPlaces::Role::Plate:
        return plateType;
    case BenchPlaces::Role::Buffer:
        return bufferType;
    case BenchPlaces::Role::Stock:
        return stockType;
    case BenchPlaces::Role::MixingTube:
    case BenchPlaces::Role::PreDilution:
        return tubeType;
    default:
        return QString();
    }
}

QString BenchLabware::problem() const
{
    const QList<QPair<QString, QString>> labels = {{tr("stock rack"), stockLabel},
                                                   {tr("tube rack"), tubeLabel},
                                                   {tr("plate"), plateLabel},
                                                   {tr("buffer trough"), bufferLabel},
                                                   {tr("pre-dilution rack"), BenchPlaces::preDilutionRack},
                                                   {tr("waste"), BenchPlaces::wasteRack}};
    for (const auto &label : labels) {
        if (label.second.trimmed().isEmpty())
            return tr("The %1 needs a label.").arg(label.first);
    }
    for (int a = 0; a < labels.size(); ++a) {
        for (int b = 0; b < labels.size(); ++b) {
            if (a != b && numbers(labels.at(a).second, labels.at(b).second))
                return tr("The label '%1' of the %2 cannot be told apart from the %3's label '%4'.")
                        .arg(labels.at(a).second, labels.at(a).first, labels.at(b).first, labels.at(b).second);
        }
    }
    for (const QString &name : {stockLabel, stockType, tubeLabel, tubeType, plateLabel, plateType, bufferLabel,
                                bufferType, liquidClass, pipette, tipRackType}) {
        if (unwritable(name))
            return tr("'%1' holds a semicolon or a control character, which a worklist cannot hold.").arg(name);
    }
    return QString();
}

const QList<BenchLabware::Name> &BenchLabware::names()
{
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
                                    {QStringLiteral("tipRackType"), &BenchLabware::tipRackType}};
    return all;
}

QString BenchLabware::policyName(TipPolicy policy)
{
    return policy == TipPolicy::OneTipPerSourceLiquid ? QStringLiteral("per-source") : QStringLiteral("per-transfer");
}

bool BenchLabware::policyOfName(const QString &name, TipPolicy *policy)
{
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
    return stockLabel == other.stockLabel && stockType == other.stockType && tubeLabel == other.tubeLabel
            && tubeType == other.tubeType && plateLabel == other.plateLabel && plateType == other.plateType
            && bufferLabel == other.bufferLabel && bufferType == other.bufferType && tipPolicy == other.tipPolicy
            && liquidClass == other.liquidClass && pipette == other.pipette && tipRackType == other.tipRackType;
}
