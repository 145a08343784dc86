#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One kind of labware a bench can hold, by the name a robot loads it by:
// its places (rows x columns, counted down the columns as robots count
// them) and what one place holds. A tip rack's Max is what one tip takes;
// a pipette has no places and draws from Min to Max. A droplet
// dispenser's source plate is loaded between Min and Max in each well and
// fires droplets of its own size; its destination plates need not say what
// a well holds.
struct LabwareType
{
    enum class Kind { Tubes, Reservoir, Plate, Tips, Pipette, Source, Destination };

    Kind kind = Kind::Tubes;
    QString name;
    int rows = 0;
    int columns = 0;
    double minimumVolume = 0; // ul, pipettes and source plates only
    double maximumVolume = 0; // ul, 0 where a destination plate does not say
    double dropletVolume = 0; // nl, source plates only

    int places() const { return rows * columns; }

    // the kind as the catalogue's files spell it ("tubes", "pipette", "source")
    static QString kindName(Kind kind);
};

// The labware Tessaro knows: the types that ship with it, then those a user
// adds in labware.csv in Tessaro's data folder. A type is found by its
// exact name; an unknown name is refused with the nearest known ones.
class LabwareCatalogue
{
public:
    // The shipped types and the user's, read once. A user's file that
    // cannot be read leaves the shipped types alone, and says why in
    // userFileProblem().
    static const LabwareCatalogue &installed();

    // The types of a catalogue file's text (from `source` for messages),
    // or false with the line and what is wrong with it in `error`.
    static bool read(const QString &text, const QString &source, QList<LabwareType> *types, QString *error);

    // Where a user keeps types of their own.
    static QString userFileName();

    explicit LabwareCatalogue(const QList<LabwareType> &types = {});

    const QList<LabwareType> &types() const { return all; }
    const LabwareType *find(const QString &name) const;
    // Why a name is not a type of the kinds asked for, with the nearest
    // names of those kinds, or empty when it is one.
    QString problemOf(const QString &name, const QList<LabwareType::Kind> &kinds, const QString &what) const;
    const QString &userFileProblem() const { return userProblem; }

private:
    QStringList nearest(const QString &name, const QList<LabwareType::Kind> &kinds) const;

    QList<LabwareType> all;
    QString userProblem;
};
