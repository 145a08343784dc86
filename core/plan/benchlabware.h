#pragma once

#include <QList>
#include <QPair>
#include <QString>

// What a robot calls the bench: the label and labware type of the rack of
// stocks, of the tubes (mixing tubes and pre-dilutions), of the plate and of
// the buffer's trough, when a worklist changes its tip, and the liquid class
// it names. A robot protocol also loads a pipette and its tip racks by name.
// The defaults print the worklists made before any of this could be named.
// Worklists, robot protocols and picklists read it; the plate's file keeps
// what differs from the defaults beside its limits.
struct BenchLabware
{
    enum class TipPolicy { NewTipPerTransfer, OneTipPerSourceLiquid };

    QString stockLabel = QStringLiteral("Stock");
    QString stockType;
    QString tubeLabel = QStringLiteral("Mix");
    QString tubeType;
    QString plateLabel = QStringLiteral("Plate");
    QString plateType;
    QString bufferLabel = QStringLiteral("Buffer");
    QString bufferType;
    TipPolicy tipPolicy = TipPolicy::NewTipPerTransfer;
    QString liquidClass;
    QString pipette;
    QString tipRackType;

    // The label a robot knows a rack of the bench by: "Stock2" is the second
    // rack of stocks, "Mix" a rack of tubes; the pre-dilutions and the waste
    // keep their own labels.
    QString labelOf(const QString &rack) const;
    // The labware type of a rack of the bench, empty where none is named.
    QString typeOf(const QString &rack) const;

    // Why a robot could not tell the racks apart or read a name, or empty:
    // labels must be given, differ from each other (and from the numbered
    // racks after the 96th series), and no name may hold a character that
    // ends a field of a worklist or a line.
    QString problem() const;

    // Every name of the bench but the tip policy, each with its key
    // ("stockLabel"), under which the settings keep it and, with a capital
    // letter, the plate's file.
    using Name = QPair<QString, QString BenchLabware::*>;
    static const QList<Name> &names();

    // The tip policy as files and the command line spell it.
    static QString policyName(TipPolicy policy);
    static bool policyOfName(const QString &name, TipPolicy *policy);

    bool operator==(const BenchLabware &other) const;
    bool operator!=(const BenchLabware &other) const { return !(*this == other); }
};
