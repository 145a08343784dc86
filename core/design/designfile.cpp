/*
 * Turns a design into a list of named text values and back, so that a plate's file can carry it.
 * Writing gives each option its own name and puts the whole compound list, as CSV, under one more.
 * Reading parses into local copies, checks the options together and leaves the list to
 * readCompoundList; the caller's compounds and options are assigned after both steps have
 * succeeded, so a failure leaves them as they were.
 */
#include "core/design/designfile.h"

#include "core/design/compoundlist.h"
#include "core/file/csvtext.h"

#include <QCoreApplication>
#include <QHash>
#include <QVariant>

#include <algorithm>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("DesignFile", text);
}

// Shared by the writer and the reader. The other names are spelled out in both, so renaming one
// means changing it in both places.
const QString listKey = QStringLiteral("List");

// The compound list as CSV that readCompoundList reads back, numbers kept
// to the last digit.
QByteArray listCsv(const QList<Compound> &compounds)
{
    QList<QStringList> lines = {QStringList{"Compound", "Stock", "Stock_units", "Molar_mass", "Vehicle", "Vehicle_in_stock",
                                 "Top", "Top_units", "Factor", "Points"}};
    for (const Compound &c : compounds) {
        // The cells follow the order of the header above. A molar mass not above 0, and the
        // vehicle share of a compound without a vehicle, go out as empty cells rather than as a 0.
        lines.append(QStringList{c.name, cellText(QVariant(c.stock)), c.stockUnit, c.molarMass > 0 ? cellText(QVariant(c.molarMass)) : QString(),
                      c.vehicle, c.vehicle.isEmpty() ? QString() : cellText(QVariant(c.vehicleInStock)), cellText(QVariant(c.top)),
                      c.topUnit, cellText(QVariant(c.factor)), QString::number(c.points)});
    }
    return csvBytes(lines);
}

} // namespace

DesignAttributes designAttributes(const QList<Compound> &compounds, const DesignOptions &options)
{
    return DesignAttributes{{"Plate", QString::number(options.format.wellCount())},
            {"Volume", cellText(QVariant(options.wellVolume))},
            {"VehicleInWells", cellText(QVariant(options.vehicleInWells))},
            {"Replicates", QString::number(options.replicates)},
            {"Controls", QString::number(options.controls)},
            {"Reference", options.reference},
            {"AvoidEdge", QString::number(options.avoidEdge)},
            {"Placement", DesignOptions::placementName(options.placement)},
            {"Seed", QString::number(options.seed)},
            {listKey, QString::fromUtf8(listCsv(compounds))}};
}

bool designOfAttributes(const DesignAttributes &attributes, QList<Compound> *compounds, DesignOptions *options,
                        QString *error)
{
    QHash<QString, QString> value;
    // A missing name later reads as an empty string, which fails as a number but for Reference
    // simply means no reference compound.
    for (const auto &attribute : attributes)
        value.insert(attribute.first, attribute.second);
    DesignOptions read;
    bool ok[7] = {};
    read.format = PlateFormat::ofWellCount(value.value("Plate").toInt(&ok[0]));
    read.wellVolume = value.value("Volume").toDouble(&ok[1]);
    read.vehicleInWells = value.value("VehicleInWells").toDouble(&ok[2]);
    read.replicates = value.value("Replicates").toInt(&ok[3]);
    read.controls = value.value("Controls").toInt(&ok[4]);
    read.avoidEdge = value.value("AvoidEdge").toInt(&ok[5]);
    read.seed = value.value("Seed").toUInt(&ok[6]);
    read.reference = value.value("Reference");
    const QString placement = value.value("Placement");
    // An unknown word falls to Blocks here, and the check below then refuses it.
    read.placement = placement == DesignOptions::placementName(Placement::Random) ? Placement::Random
                                                                                 : Placement::Blocks;
    const bool known = placement == DesignOptions::placementName(Placement::Random)
                       || placement == DesignOptions::placementName(Placement::Blocks);
    // Checks that each number parses, not that it is in range: 0 replicates pass here and are
    // refused by designPlates.
    if (!known || !read.format.isStandard() || !std::all_of(ok, ok + 7, [](bool b) { return b; })) {
        *error = tr("The plate's design cannot be read: its options are not those a design is written with");
        return false;
    }
    QList<Compound> list;
    if (!readCompoundList(value.value(listKey).toUtf8(), &list, error))
        return false;
    *compounds = list;
    *options = read;
    return true;
}
