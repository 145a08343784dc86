#include "core/file/experimentfile.h"

#include "core/plate/columnnames.h"
#include "core/plate/model.h"
#include "core/plate/platetable.h"
#include "core/plate/wellnames.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QTextCodec>
#include <QXmlStreamReader>

#include <cmath>
#include <cstring>

const QString molarMassKey = ColumnName::of(ColumnName::molarMass).fileKey;

namespace {

const QString documentName = QStringLiteral("TessaroDoc");
const QString wellElement = QStringLiteral("Well");
const QString designElement = QStringLiteral("Design");
// A name as a refusal quotes it: a name of a thousand characters would
// make a message nobody reads, so only its start is said.
constexpr int quotedNameLength = 40;

// The columns from the vehicle on are written only where a well holds them.
constexpr int firstOptionalColumn = PlateColumn::Vehicle;

// An attribute value as earlier versions of the program wrote it: markup
// characters and the blanks that a reader would fold are references.
QString escapedAttribute(const QString &value)
{
    QString escaped;
    escaped.reserve(value.size());
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // What XML cannot carry is never written: the file would not open.
        // Such a character is refused where it is typed; one that got in
        // anyway is written as the replacement character.
        const int length = xmlCharacterLength(value, i);
        if (length == 0) {
            escaped += QChar(QChar::ReplacementCharacter);
            continue;
        }
        if (length == 2) {
            escaped += value.midRef(i, 2);
            ++i;
            continue;
        }
        if (c == QLatin1Char('<'))
            escaped += QLatin1String("&lt;");
        else if (c == QLatin1Char('"'))
            escaped += QLatin1String("&quot;");
        else if (c == QLatin1Char('&'))
            escaped += QLatin1String("&amp;");
        else if (c == QLatin1Char('>') && escaped.endsWith(QLatin1String("]]")))
            escaped += QLatin1String("&gt;");
        else if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            escaped += QLatin1String("&#x") + QString::number(c.unicode(), 16) + QLatin1Char(';');
        else
            escaped += c;
    }
    return escaped;
}

// The reason and where reading stopped, as one sentence without its full
// stop: the XML reader ends its reasons with one ("Start tag expected."),
// and every message puts its own after the column.
QString positionedError(QString reason, qint64 line, qint64 column)
{
    if (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return QStringLiteral("%1 at line %2, column %3").arg(visibleText(reason)).arg(line).arg(column);
}

QString readerError(const QXmlStreamReader &reader, const QString &reason)
{
    return positionedError(reason, reader.lineNumber(), reader.columnNumber());
}

// One linear pass over the text, before the XML reader sees it, refuses
// what would make the reader slow or hungry out of all proportion to the
// file's size:
// - an element with more attributes than any experiment file has: the
//   reader checks an element's attributes against each other, which takes
//   the square of their number;
// - a document type with content of its own ("<!DOCTYPE TessaroDoc [ ... ]>"):
//   the reader takes each declaration in it ever more slowly, and Tessaro
//   never writes one;
// - elements nested deeper than any experiment file nests them: the reader
//   keeps every open element, and looks up each namespace through all the
//   enclosing ones.
// It knows tags, quoted values, comments, CDATA, processing instructions
// and declarations; Text gives the code units of the file's encoding.
template <typename Text>
bool markupWithinLimits(Text text, int units, QString *error)
{
    auto startsWith = [&](int i, const char *marker) {
        for (int k = 0; marker[k] != 0; ++k) {
            if (i + k >= units || text(i + k) != uchar(marker[k]))
                return false;
        }
        return true;
    };
    qint64 line = 1;
    int lineStart = 0;
    auto noteLine = [&](int i) {
        if (text(i) == '\n') {
            ++line;
            lineStart = i + 1;
        }
    };
    auto refuse = [&](int i, const QString &reason) {
        *error = positionedError(reason, line, i - lineStart + 1);
        return false;
    };
    // the index of the end marker's last unit, or the last of the text
    auto skipPast = [&](int i, const char *marker) {
        for (; i < units && !startsWith(i, marker); ++i)
            noteLine(i);
        return i < units ? i + int(std::strlen(marker)) - 1 : units;
    };
    int depth = 0;
    for (int i = 0; i < units; ++i) {
        noteLine(i);
        if (text(i) != '<')
            continue;
        if (startsWith(i, "<!--")) {
            i = skipPast(i + 4, "-->");
        } else if (startsWith(i, "<![CDATA[")) {
            i = skipPast(i + 9, "]]>");
        } else if (startsWith(i, "<?")) {
            i = skipPast(i + 2, "?>");
        } else {
            // A tag or a declaration, up to its closing bracket outside quotes.
            const int tagStart = i;
            const bool declaration = startsWith(i, "<!");
            const bool endTag = startsWith(i, "</");
            uint quote = 0;
            int attributes = 0;
            for (++i; i < units; ++i) {
                const uint c = text(i);
                noteLine(i);
                if (quote != 0) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '[' && declaration) {
                    return refuse(i, QStringLiteral("The file's document type declares its own content, "
                                                    "which experiment files never do"));
                } else if (c == '=' && !declaration && !endTag && ++attributes > maxAttributesPerElement) {
                    return refuse(i, QStringLiteral("An element carries more than %1 attributes, the limit")
                                             .arg(maxAttributesPerElement));
                } else if (c == '>') {
                    break;
                }
            }
            if (declaration || i >= units)
                continue;
            if (endTag) {
                --depth;
            } else if (text(i - 1) != '/' && ++depth > maxElementDepth) {
                // An element that closes itself opens nothing.
                return refuse(tagStart, QStringLiteral("The file nests elements more than %1 deep, the limit")
                                                .arg(maxElementDepth));
            }
        }
    }
    return true;
}

// The encoding is told as the XML reader tells it, from the first four
// bytes: UTF-32 and UTF-16 are read by their code units, any other encoding
// by its bytes.
bool markupWithinLimits(const QByteArray &bytes, QString *error)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const int size = bytes.size();
    auto starts = [&](const char *marker, int length) {
        return size >= length && std::memcmp(data, marker, size_t(length)) == 0;
    };
    if (starts("\xFF\xFE\0\0", 4) || starts("<\0\0\0", 4))
        return markupWithinLimits([data](int i) { return uint(data[4 * i]) | uint(data[4 * i + 1]) << 8
                                                         | uint(data[4 * i + 2]) << 16 | uint(data[4 * i + 3]) << 24; },
                                  size / 4, error);
    if (starts("\0\0\xFE\xFF", 4) || starts("\0\0\0<", 4))
        return markupWithinLimits([data](int i) { return uint(data[4 * i]) << 24 | uint(data[4 * i + 1]) << 16
                                                         | uint(data[4 * i + 2]) << 8 | uint(data[4 * i + 3]); },
                                  size / 4, error);
    if (starts("\xFF\xFE", 2) || starts("<\0", 2))
        return markupWithinLimits([data](int i) { return uint(data[2 * i]) | uint(data[2 * i + 1]) << 8; },
                                  size / 2, error);
    if (starts("\xFE\xFF", 2) || starts("\0<", 2))
        return markupWithinLimits([data](int i) { return uint(data[2 * i]) << 8 | uint(data[2 * i + 1]); },
                                  size / 2, error);
    return markupWithinLimits([data](int i) { return uint(data[i]); }, size, error);
}

// Why the reader stopped. The reader quotes a character XML cannot carry
// as nothing at all ("Unexpected ''"), so such a character up to where it
// stopped is named instead.
QString readerReason(const QXmlStreamReader &reader, const QByteArray &bytes)
{
    if (reader.error() == QXmlStreamReader::NotWellFormedError) {
        const QString text = QTextCodec::codecForUtfText(bytes, QTextCodec::codecForName("UTF-8"))->toUnicode(bytes);
        const QString character = unwritableCharacter(text.left(int(reader.characterOffset()) + 1));
        if (!character.isEmpty())
            return QStringLiteral("The file holds the character %1, which an experiment file cannot hold")
                    .arg(character);
    }
    return reader.errorString();
}

// The plate size the root element gives: both Rows and Columns, or
// neither for a 96-well plate. Anything but a standard plate is refused.
bool readPlateFormat(const QXmlStreamReader &reader, PlateFormat *format, QString *error)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    const bool hasRows = attributes.hasAttribute(QLatin1String("Rows"));
    const bool hasColumns = attributes.hasAttribute(QLatin1String("Columns"));
    if (!hasRows && !hasColumns) {
        *format = PlateFormat();
        return true;
    }
    const QString rows = attributes.value(QLatin1String("Rows")).toString();
    const QString columns = attributes.value(QLatin1String("Columns")).toString();
    bool rowsOk = false;
    bool columnsOk = false;
    const PlateFormat given(rows.toInt(&rowsOk), columns.toInt(&columnsOk));
    if (!hasRows || !hasColumns || !rowsOk || !columnsOk || !given.isStandard()) {
        *error = readerError(reader, QStringLiteral("The file's plate of %1 rows and %2 columns is not a "
                                                    "standard plate")
                                             .arg(hasRows ? rows : QStringLiteral("no"),
                                                  hasColumns ? columns : QStringLiteral("no")));
        return false;
    }
    *format = given;
    return true;
}

// The pipetting limits a root element keeps, each named as the file names it.
struct LimitAttribute
{
    QLatin1String name;
    double PipettingLimits::*volume; // or null for the mixing cycles
};
const LimitAttribute limitAttributes[] = {{QLatin1String("MinimumVolume"), &PipettingLimits::minimumVolume},
                                          {QLatin1String("WellCapacity"), &PipettingLimits::wellCapacity},
                                          {QLatin1String("TubeCapacity"), &PipettingLimits::tubeCapacity},
                                          {QLatin1String("DeadVolume"), &PipettingLimits::deadVolume},
                                          {QLatin1String("MixCycles"), nullptr}};

// What a robot calls the bench, each name under its key with a capital
// letter ("StockLabel"); the tip policy is "TipPolicy".
QString labwareAttribute(const QString &key)
{
    return key.left(1).toUpper() + key.mid(1);
}
const QLatin1String tipPolicyAttribute("TipPolicy");

// The root's names of the bench over the defaults. A tip policy that is
// neither kind, or names a robot could not tell apart, would write
// worklists nobody meant.
bool readPlateLabware(const QXmlStreamReader &reader, BenchLabware *labware, QString *error)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    for (const BenchLabware::Name &name : BenchLabware::names()) {
        const QString attribute = labwareAttribute(name.first);
        if (attributes.hasAttribute(attribute))
            labware->*name.second = attributes.value(attribute).toString();
    }
    const QString policy = attributes.value(tipPolicyAttribute).toString();
    if (attributes.hasAttribute(tipPolicyAttribute) && !BenchLabware::policyOfName(policy, &labware->tipPolicy)) {
        *error = readerError(reader, QStringLiteral("The file's TipPolicy is neither %1 nor %2: '%3'")
                                             .arg(BenchLabware::policyName(BenchLabware::TipPolicy::NewTipPerTransfer),
                                                  BenchLabware::policyName(
                                                          BenchLabware::TipPolicy::OneTipPerSourceLiquid),
                                                  visibleText(textStart(policy, quotedNameLength))));
        return false;
    }
    const QString problem = labware->problem();
    if (!problem.isEmpty()) {
        *error = readerError(reader, QStringLiteral("The file's names of the bench cannot be used: %1")
                                             .arg(visibleText(textStart(problem, 4 * quotedNameLength))));
        return false;
    }
    return true;
}

// The root's pipetting limits over the defaults of the plate's size, each
// within its range (PipettingLimits): anything else would plan every
// series of the file wrong.
bool readPlateLimits(const QXmlStreamReader &reader, const PlateFormat &format, PipettingLimits *limits,
                     QString *error)
{
    *limits = PipettingLimits::defaults(format);
    const QXmlStreamAttributes attributes = reader.attributes();
    for (const LimitAttribute &limit : limitAttributes) {
        if (!attributes.hasAttribute(limit.name))
            continue;
        const QString text = attributes.value(limit.name).toString();
        bool number = false;
        if (limit.volume == nullptr) {
            const int cycles = text.toInt(&number);
            if (number && PipettingLimits::mixCyclesAllowed(cycles)) {
                limits->mixCycles = cycles;
                continue;
            }
        } else {
            const double volume = text.toDouble(&number);
            if (number && PipettingLimits::volumeAllowed(limit.volume, volume)) {
                limits->*limit.volume = volume;
                continue;
            }
        }
        *error = readerError(reader, QStringLiteral("The file's %1 is not a usable number: '%2'")
                                             .arg(limit.name, visibleText(textStart(text, quotedNameLength))));
        return false;
    }
    return readPlateLabware(reader, &limits->labware, error);
}

} // namespace

QStringList experimentKeys(const QStringList &columnKeys)
{
    QStringList keys = columnKeys;
    keys.replaceInStrings(QStringLiteral(" "), QStringLiteral("_"));
    return keys;
}

QString cellText(const QVariant &value)
{
    if (value.userType() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 17);
    return value.toString();
}

QByteArray experimentBytes(const QAbstractItemModel *plateTable, const QStringList &keys,
                           const PipettingLimits &limits, const DesignAttributes &design)
{
    // A 96-well plate of the default limits is written as it always was;
    // any other size, and each limit of its own, says so.
    const PlateFormat format = plateFormatOf(plateTable);
    QString size = format == PlateFormat()
            ? QString()
            : QStringLiteral(" Rows=\"%1\" Columns=\"%2\"").arg(format.rows()).arg(format.columns());
    const PipettingLimits defaults = PipettingLimits::defaults(format);
    for (const LimitAttribute &limit : limitAttributes) {
        const QString value = limit.volume == nullptr
                ? (limits.mixCycles == defaults.mixCycles ? QString() : QString::number(limits.mixCycles))
                : (limits.*limit.volume == defaults.*limit.volume
                           ? QString()
                           : QString::number(limits.*limit.volume, 'g', QLocale::FloatingPointShortest));
        if (!value.isEmpty())
            size += QStringLiteral(" %1=\"%2\"").arg(limit.name, value);
    }
    const BenchLabware bench;
    for (const BenchLabware::Name &name : BenchLabware::names()) {
        if (limits.labware.*name.second != bench.*name.second)
            size += QStringLiteral(" %1=\"%2\"")
                            .arg(labwareAttribute(name.first), escapedAttribute(limits.labware.*name.second));
    }
    if (limits.labware.tipPolicy != bench.tipPolicy)
        size += QStringLiteral(" %1=\"%2\"").arg(tipPolicyAttribute, BenchLabware::policyName(limits.labware.tipPolicy));
    QString text = QLatin1String("<!DOCTYPE ") + documentName + QLatin1String(">\n<") + documentName + size
            + QLatin1String(">\n");
    if (!design.isEmpty()) {
        text += QLatin1String(" <") + designElement;
        for (const auto &attribute : design)
            text += QLatin1Char(' ') + attribute.first + QLatin1String("=\"") + escapedAttribute(attribute.second)
                    + QLatin1Char('"');
        text += QLatin1String("/>\n");
    }
    for (int row = 0; row < plateTable->rowCount(); ++row) {
        text += QLatin1String(" <") + wellElement;
        auto attribute = [&text](const QString &name, const QVariant &value) {
            text += QLatin1Char(' ') + name + QLatin1String("=\"") + escapedAttribute(cellText(value))
                    + QLatin1Char('"');
        };
        for (int column = 0; column < firstOptionalColumn; ++column)
            attribute(keys.at(column), plateTable->index(row, column).data(Qt::DisplayRole));
        attribute(molarMassKey, plateTable->index(row, PlateColumn::Well).data(molarMassRole));
        // A well without a vehicle or a role is written as it always was.
        for (int column = firstOptionalColumn; column < PlateColumn::Count; ++column) {
            const QVariant value = plateTable->index(row, column).data(Qt::DisplayRole);
            if (!cellText(value).isEmpty())
                attribute(keys.at(column), value);
        }
        text += QLatin1String("/>\n");
    }
    text += QLatin1String("</") + documentName + QLatin1String(">\n");
    return text.toUtf8();
}

bool readExperimentFile(const QString &fileName, QByteArray *bytes, QString *error)
{
    return readRegularFile(fileName, QStringLiteral("experiment files"), bytes, error);
}

bool readRegularFile(const QString &fileName, const QString &kind, QByteArray *bytes, QString *error)
{
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile()) {
        // A pipe or a device would block or never end; a folder holds no plate.
        *error = QStringLiteral("It is not a regular file");
        return false;
    }
    if (info.size() > maxExperimentBytes) {
        *error = QStringLiteral("It is larger than %1 MiB, the limit for %2")
                         .arg(maxExperimentBytes / (1024 * 1024))
                         .arg(kind);
        return false;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    if (file.isSequential()) {
        *error = QStringLiteral("It is not a regular file");
        return false;
    }
    // Read once: what is checked is what is written, even if the file
    // changes meanwhile. In pieces, so that a small file costs no buffer
    // the size of the limit, and a file that grows past it is stopped.
    bytes->clear();
    bytes->reserve(int(qMin<qint64>(info.size(), maxExperimentBytes)));
    for (;;) {
        const QByteArray piece = file.read(64 * 1024);
        if (piece.isEmpty())
            break;
        bytes->append(piece);
        if (bytes->size() > maxExperimentBytes) {
            *error = QStringLiteral("It is larger than %1 MiB, the limit for %2")
                             .arg(maxExperimentBytes / (1024 * 1024))
                             .arg(kind);
            return false;
        }
    }
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool readExperiment(const QByteArray &bytes, const QStringList &keys, ExperimentContent *content, QString *error)
{
    if (!markupWithinLimits(bytes, error))
        return false;
    // The whole file at once: handed over in pieces, a long comment or
    // processing instruction is parsed again with every piece.
    QXmlStreamReader reader(bytes);
    // the line of each well's record, to name both when a well is named again
    QHash<int, qint64> lineOfRow;
    // Only the root's own children are records; whatever is nested inside a
    // record is passed over.
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            // The program never declares entities; a file that does could
            // make a small file expand without end. Nor does it declare
            // anything else: defaults for attributes would change wells.
            if (!reader.entityDeclarations().isEmpty()) {
                *error = readerError(reader, QStringLiteral("The file declares entities, which experiment files "
                                                            "never do"));
                return false;
            }
            if (reader.text().contains(QLatin1Char('['))) {
                *error = readerError(reader, QStringLiteral("The file's document type declares its own content, "
                                                            "which experiment files never do"));
                return false;
            }
            break;
        case QXmlStreamReader::StartElement: {
            ++depth;
            if (depth == 1 && reader.name() != QLatin1String("TessaroDoc")) {
                *error = readerError(reader, QStringLiteral("The file is not a Tessaro experiment: its root "
                                                            "element is not TessaroDoc"));
                return false;
            }
            if (depth == 1
                && (!readPlateFormat(reader, &content->format, error)
                    || !readPlateLimits(reader, content->format, &content->limits, error)))
                return false;
            if (depth != 2)
                break;
            const QXmlStreamAttributes attributes = reader.attributes();
            for (const QXmlStreamAttribute &attribute : attributes) {
                if (attribute.value().size() > maxAttributeLength) {
                    *error = readerError(reader, QStringLiteral("An attribute is longer than %1 characters, "
                                                                "the limit")
                                                         .arg(maxAttributeLength));
                    return false;
                }
            }
            const QString given = attributes.value(keys.at(PlateColumn::Well)).toString();
            if (given.isEmpty() && reader.name() == designElement) {
                if (!content->design.isEmpty()) {
                    *error = readerError(reader, QStringLiteral("The file holds a second design"));
                    return false;
                }
                for (const QXmlStreamAttribute &attribute : attributes)
                    content->design.append({attribute.name().toString(), attribute.value().toString()});
                break;
            }
            const int row = content->format.wellIndexOfEitherSpelling(given);
            if (row < 0) {
                // A record the plate has no well for means the file is not
                // what it says it is: none of it is taken.
                *error = readerError(reader, given.isEmpty()
                                             ? QStringLiteral("A record of the file names no well")
                                             : QStringLiteral("The file names the well %1, which a plate of %2 "
                                                              "does not have")
                                                       .arg(visibleText(textStart(given, quotedNameLength)),
                                                            content->format.description()));
                return false;
            }
            const QString name = wellName(row / content->format.columns(), row % content->format.columns());
            // Two records of one well, in whatever spelling, leave it unsaid
            // which the user meant: neither is taken over the other.
            if (lineOfRow.contains(row)) {
                *error = readerError(reader, QStringLiteral("The file names the well %1 twice, on line %2 and "
                                                            "on line %3")
                                                     .arg(exportWellName(name))
                                                     .arg(lineOfRow.value(row))
                                                     .arg(reader.lineNumber()));
                return false;
            }
            lineOfRow.insert(row, reader.lineNumber());
            WellRecord record;
            record.row = row;
            for (int column = 0; column < PlateColumn::Count; ++column)
                record.cells.append(column == 0 ? name : attributes.value(keys.value(column)).toString());
            record.molarMass = attributes.value(molarMassKey).toString();
            // A molar mass that is no positive number would plan every
            // volume of the series wrong; files of old keep none at all.
            if (!record.molarMass.isEmpty()) {
                bool number = false;
                const double molarMass = record.molarMass.toDouble(&number);
                if (!number || !std::isfinite(molarMass) || !(molarMass > 0)) {
                    *error = readerError(reader, QStringLiteral("The molar mass of %1 is not a positive number: '%2'")
                                                         .arg(name, textStart(record.molarMass, quotedNameLength)));
                    return false;
                }
            }
            content->records.append(record);
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        *error = readerError(reader, readerReason(reader, bytes));
        return false;
    }
    if (content->records.isEmpty()) {
        *error = QStringLiteral("The file is not a Tessaro experiment: it names no well of the plate");
        return false;
    }
    return true;
}

bool opensAgain(const QByteArray &bytes, const QStringList &keys, QString *error)
{
    if (bytes.size() > maxExperimentBytes) {
        *error = QStringLiteral("It would be larger than %1 MiB, the limit for experiment files")
                         .arg(maxExperimentBytes / (1024 * 1024));
        return false;
    }
    ExperimentContent content;
    return readExperiment(bytes, keys, &content, error);
}
