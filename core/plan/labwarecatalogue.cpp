/*
 * Parses comma-separated catalogue text into labware types, stopping at the first bad line, and
 * looks types up by exact name. The shipped text is read first and must parse. The user's text is
 * then read onto a copy of those types, so a name repeated across the two is caught and a failure
 * leaves the shipped list whole. A name that is unknown or of the wrong kind is answered with the
 * closest names by edit distance.
 */
#include "core/plan/labwarecatalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("LabwareCatalogue", text);
}

// A kind missing from this list cannot be read from a file, since readType() tries only these.
const QList<LabwareType::Kind> allKinds = {LabwareType::Kind::Tubes, LabwareType::Kind::Reservoir,
                                           LabwareType::Kind::Plate, LabwareType::Kind::Tips,
                                           LabwareType::Kind::Pipette, LabwareType::Kind::Source,
                                           LabwareType::Kind::Destination};

// A catalogue file is larger than any list of labware a lab keeps.
constexpr qint64 largestFile = 1 << 20;
// no rack or plate has more places than the largest plate
constexpr int mostRows = 32;
constexpr int mostColumns = 48;

// How many single-character edits part two names, for offering the known
// names nearest to one that is not known.
int editDistance(const QString &a, const QString &b)
{
    // Two rows of the edit table are enough: previous[j] is the distance from the first i - 1
    // characters of a to the first j of b.
    QVector<int> previous(b.size() + 1);
    QVector<int> current(b.size() + 1);
    for (int j = 0; j <= b.size(); ++j)
        previous[j] = j;
    for (int i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (int j = 1; j <= b.size(); ++j) {
            const int substitution = previous.at(j - 1) + (a.at(i - 1) == b.at(j - 1) ? 0 : 1);
            current[j] = std::min({previous.at(j) + 1, current.at(j - 1) + 1, substitution});
        }
        std::swap(previous, current);
    }
    // The swap leaves the finished row in previous. With an empty a the loop never runs and this
    // is b's length.
    return previous.at(b.size());
}

bool readVolume(const QString &text, double *volume)
{
    bool number = false;
    *volume = text.trimmed().isEmpty() ? 0 : text.trimmed().toDouble(&number);
    return (text.trimmed().isEmpty() || number) && std::isfinite(*volume) && *volume >= 0;
}

// One line of a catalogue file, or the reason it is not one.
QString readType(const QStringList &fields, LabwareType *type)
{
    // A file written before source plates were known has no droplet column.
    if (fields.size() != 6 && fields.size() != 7)
        return tr("it has %1 fields, not the 6 of Kind,Name,Rows,Columns,Min (ul),Max (ul) and maybe Droplet (nl)")
                .arg(fields.size());
    bool kindKnown = false;
    for (const LabwareType::Kind kind : allKinds) {
        if (fields.at(0).trimmed() == LabwareType::kindName(kind)) {
            type->kind = kind;
            kindKnown = true;
        }
    }
    if (!kindKnown)
        return tr("the kind '%1' is none of tubes, reservoir, plate, tips, pipette, source and destination")
                .arg(fields.at(0).trimmed());
    type->name = fields.at(1).trimmed();
    // A comma needs no check here, because the line was already split at each one.
    if (type->name.isEmpty() || type->name.contains(QLatin1Char('"')) || type->name.contains(QLatin1Char(';')))
        return tr("the name is empty or holds a quote or a semicolon");
    bool rowsRead = false;
    bool columnsRead = false;
    type->rows = fields.at(2).trimmed().toInt(&rowsRead);
    type->columns = fields.at(3).trimmed().toInt(&columnsRead);
    const bool pipette = type->kind == LabwareType::Kind::Pipette;
    // A pipette's places are not checked, whatever the fields hold; they become 1 x 1 below.
    if (!pipette && (!rowsRead || !columnsRead || type->rows < 1 || type->rows > mostRows || type->columns < 1
                     || type->columns > mostColumns))
        return tr("its places are not rows from 1 to %1 and columns from 1 to %2").arg(mostRows).arg(mostColumns);
    if (pipette)
        type->rows = type->columns = 1;
    const bool destination = type->kind == LabwareType::Kind::Destination;
    // A destination may leave Max blank, which reads as 0, but then its Min must be 0 too: a Min
    // of 5 fails as 5 > 0.
    if (!readVolume(fields.at(4), &type->minimumVolume) || !readVolume(fields.at(5), &type->maximumVolume)
        || (type->maximumVolume <= 0 && !destination) || type->minimumVolume > type->maximumVolume)
        return tr("its volumes are not a Max above 0 and a Min of 0 to Max");
    const bool source = type->kind == LabwareType::Kind::Source;
    // value(6) is empty for a line of six fields and so reads as 0, which suits every kind but a
    // source plate.
    if (!readVolume(fields.value(6), &type->dropletVolume) || (source != (type->dropletVolume > 0)))
        return source ? tr("a source plate needs its droplet in nl above 0")
                      : tr("only a source plate has a droplet");
    // a source well drawn down to nothing would fire air
    if (source && type->minimumVolume <= 0)
        return tr("a source plate needs a Min above 0");
    return QString();
}

} // namespace

// These spellings are also what readType() matches, case included, so changing one changes which
// files are accepted.
QString LabwareType::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Tubes:
        return QStringLiteral("tubes");
    case Kind::Reservoir:
        return QStringLiteral("reservoir");
    case Kind::Plate:
        return QStringLiteral("plate");
    case Kind::Tips:
        return QStringLiteral("tips");
    case Kind::Pipette:
        return QStringLiteral("pipette");
    case Kind::Source:
        return QStringLiteral("source");
    case Kind::Destination:
        return QStringLiteral("destination");
    }
    return QString();
}

// Types are appended as the lines are read, so after a failure the list still holds those before
// the bad line; a caller must be ready to discard it.
bool LabwareCatalogue::read(const QString &text, const QString &source, QList<LabwareType> *types, QString *error)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    bool header = true;
    for (int k = 0; k < lines.size(); ++k) {
        // Trimming also drops the carriage return of a Windows line end.
        const QString line = lines.at(k).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Only the first line that is neither blank nor a comment may be a header, and it may be
        // absent.
        if (header) {
            header = false;
            if (line.startsWith(QLatin1String("Kind,"), Qt::CaseInsensitive))
                continue;
        }
        LabwareType type;
        const QString problem = readType(line.split(QLatin1Char(',')), &type);
        // The list may come in already filled, so a user's type cannot take the name of a shipped
        // one.
        if (problem.isEmpty() && std::any_of(types->cbegin(), types->cend(),
                                             [&type](const LabwareType &known) { return known.name == type.name; })) {
            *error = tr("%1, line %2: the type %3 is named twice").arg(source).arg(k + 1).arg(type.name);
            return false;
        }
        if (!problem.isEmpty()) {
            *error = tr("%1, line %2: %3").arg(source).arg(k + 1).arg(problem);
            return false;
        }
        types->append(type);
    }
    return true;
}

QString LabwareCatalogue::userFileName()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
            .filePath(QStringLiteral("Tessaro/labware.csv"));
}

const LabwareCatalogue &LabwareCatalogue::installed()
{
    // Built on the first call and kept until the program ends; later edits to the user's file are
    // not seen.
    static const LabwareCatalogue catalogue = [] {
        // Resources linked from a static library may not register themselves, and the ":/" path
        // would then not open.
        Q_INIT_RESOURCE(labware);
        QFile shipped(QStringLiteral(":/tessaro/labware.csv"));
        QList<LabwareType> types;
        QString error;
        if (!shipped.open(QIODevice::ReadOnly)
            || !read(QString::fromUtf8(shipped.readAll()), shipped.fileName(), &types, &error))
            qFatal("The labware shipped with Tessaro cannot be read: %s", qPrintable(error));
        LabwareCatalogue made(types);
        QFile user(userFileName());
        // Having no file of one's own is normal and is not reported as a problem.
        if (!user.exists())
            return made;
        QList<LabwareType> withUsers = types;
        if (!user.open(QIODevice::ReadOnly) || user.size() > largestFile) {
            // An open file here means the size was the reason, as a failed open leaves it closed.
            made.userProblem = tr("%1 cannot be read: %2")
                                       .arg(user.fileName(), user.isOpen() ? tr("it is over 1 MiB") : user.errorString());
        } else if (!read(QString::fromUtf8(user.readAll()), user.fileName(), &withUsers, &error)) {
            made.userProblem = error;
        } else {
            made.all = withUsers;
        }
        return made;
    }();
    return catalogue;
}

LabwareCatalogue::LabwareCatalogue(const QList<LabwareType> &types)
    : all(types)
{
}

// The pointer leads into this catalogue's own list and must not outlive it; it is null for an
// unknown name.
const LabwareType *LabwareCatalogue::find(const QString &name) const
{
    for (const LabwareType &type : all) {
        if (type.name == name)
            return &type;
    }
    return nullptr;
}

QString LabwareCatalogue::problemOf(const QString &name, const QList<LabwareType::Kind> &kinds,
                                    const QString &what) const
{
    const LabwareType *type = find(name);
    if (type && kinds.contains(type->kind))
        return QString();
    const QString known = type ? tr("%1 is a type of %2, not %3").arg(name, LabwareType::kindName(type->kind), what)
                               : tr("The labware type %1 of %2 is not in the catalogue").arg(name, what);
    const QStringList offered = nearest(name, kinds);
    return offered.isEmpty() ? known + QLatin1Char('.')
                             : tr("%1: did you mean %2?").arg(known, offered.join(QStringLiteral(", ")));
}

// Case is ignored here though find() heeds it, so a name wrong only in case has distance 0 and
// comes first.
QStringList LabwareCatalogue::nearest(const QString &name, const QList<LabwareType::Kind> &kinds) const
{
    QList<QPair<int, QString>> ranked;
    for (const LabwareType &type : all) {
        if (kinds.contains(type.kind))
            ranked.append({editDistance(name.toLower(), type.name.toLower()), type.name});
    }
    // Stable, so equally near names stay in catalogue order, shipped types before the user's.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const QPair<int, QString> &a, const QPair<int, QString> &b) { return a.first < b.first; });
    QStringList names;
    for (int k = 0; k < ranked.size() && k < 3; ++k)
        names.append(ranked.at(k).second);
    return names;
}
