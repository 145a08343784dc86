#include "core/file/layoutimport.h"

#include "core/file/csvdecode.h"
#include "core/file/csvtext.h"
#include "core/file/platetablewrites.h"
#include "core/plate/columnnames.h"
#include "core/plate/model.h"
#include "core/plate/plateformat.h"
#include "core/plate/platetable.h"
#include "core/plate/wellnames.h"

#include <QCoreApplication>
#include <QHash>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("LayoutImport", text);
}

// A bad line is said with its number; past this many the rest are counted.
constexpr int namedBadLines = 10;
// How much of a text a message quotes.
constexpr int quotedLength = 40;

// What the layout's columns put into a well, by the layout's column names.
struct LayoutColumn
{
    QString name;
    int plateColumn; // a PlateColumn, or ColumnName::molarMass
    bool number;
};

const QList<LayoutColumn> &readColumns()
{
    static const QList<LayoutColumn> columns = [] {
        QList<LayoutColumn> read;
        for (const ColumnName &name : ColumnName::all()) {
            if (name.column != PlateColumn::Well && !name.layoutName.isEmpty())
                read.append({name.layoutName, name.column, name.number});
        }
        return read;
    }();
    return columns;
}

int readColumnIndex(const QString &name)
{
    const QString wanted = name.trimmed();
    for (int k = 0; k < readColumns().size(); ++k) {
        if (readColumns().at(k).name.compare(wanted, Qt::CaseInsensitive) == 0)
            return k;
    }
    return -1;
}

// The row and column of a well named "A1", "a1", "A01", "A10" or "A_10".
bool parseAnyWellName(const QString &given, int *row, int *column)
{
    static const QRegularExpression spelling(QStringLiteral("^([A-Za-z]{1,2})_?0*([1-9][0-9]?)$"));
    const QRegularExpressionMatch match = spelling.match(given.trimmed());
    if (!match.hasMatch())
        return false;
    const int number = match.captured(2).toInt();
    const QString letters = match.captured(1).toUpper();
    const QString name = number < 10 ? letters + QString::number(number)
                                     : letters + QLatin1Char('_') + QString::number(number);
    return parseWellName(name, row, column);
}

// A well as a key, whatever its row and column: a grid may reach past the
// largest plate, and such a well must not fall onto another.
qint64 wellKey(int row, int column)
{
    return (qint64(row) << 32) | quint32(column);
}

// One well as the layout gives it, before the plate's size is known.
struct GivenWell
{
    int line = 0;
    int row = 0;
    int column = 0;
    QStringList cells; // every column of the plate table; the well name is set once the size is known
    QString molarMass;
};

// Collects what is wrong, line by line.
class BadLines
{
public:
    void add(int line, const QString &text)
    {
        if (said.size() < namedBadLines)
            said.append(tr("line %1: %2").arg(line).arg(text));
        ++count;
    }
    bool isEmpty() const { return count == 0; }
    QString text() const
    {
        QString all = tr("The layout has bad lines:\n") + said.join(QLatin1Char('\n'));
        if (count > said.size())
            all += QLatin1Char('\n') + tr("and %1 more").arg(count - said.size());
        return all;
    }

private:
    QStringList said;
    int count = 0;
};

QString quoted(const QString &text)
{
    return visibleText(textStart(text, quotedLength));
}

// The role a plate keeps for a layout's Role cell: a control well is
// marked, whatever the case of its word; "sample" and the words of other
// tools leave a well as the series it belongs to.
QString roleOfLayout(const QString &text)
{
    return text.trimmed().compare(controlRole, Qt::CaseInsensitive) == 0 ? controlRole : QString();
}

// How a layout's cells are written: the separator found in it, and with a
// semicolon, a comma in a number is its decimal point.
struct CellSyntax
{
    QChar separator = QLatin1Char(',');
    bool decimalComma() const { return separator == QLatin1Char(';'); }
};

// Puts one cell of a column into a well, checked; a bad cell is noted with its line instead.
void putCell(GivenWell *well, const LayoutColumn &column, const QString &cell, const CellSyntax &syntax, int line,
             BadLines *bad)
{
    const QString given = withoutFormulaGuard(cell);
    const QString unwritable = unwritableCharacter(given);
    if (!unwritable.isEmpty()) {
        bad->add(line, tr("%1 holds %2, which a plate cannot keep").arg(column.name, unwritable));
        return;
    }
    // What a saved plate could not open again is not taken either.
    if (given.size() > maxAttributeLength) {
        bad->add(line, tr("%1 is longer than %2 characters, which a plate cannot keep")
                               .arg(column.name)
                               .arg(maxAttributeLength));
        return;
    }
    QString text = column.number ? given.trimmed() : given;
    if (column.number && syntax.decimalComma())
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    if (column.number && !text.isEmpty()) {
        bool number = false;
        const double value = text.toDouble(&number);
        if (!number || !std::isfinite(value)) {
            bad->add(line, tr("%1 is not a number: '%2'").arg(column.name, quoted(given.trimmed())));
            return;
        }
        if (column.plateColumn == ColumnName::molarMass && !(value > 0)) {
            bad->add(line, tr("%1 is not a positive number: '%2'").arg(column.name, quoted(given.trimmed())));
            return;
        }
    }
    if (column.plateColumn == ColumnName::molarMass)
        well->molarMass = text;
    else if (column.plateColumn == PlateColumn::Role)
        well->cells[column.plateColumn] = roleOfLayout(text);
    else
        well->cells[column.plateColumn] = text;
}

GivenWell emptyWell(int line, int row, int column)
{
    GivenWell well;
    well.line = line;
    well.row = row;
    well.column = column;
    for (int k = 0; k < PlateColumn::Count; ++k)
        well.cells.append(QString());
    return well;
}

// The column numbers of a grid's top line, or an empty list for a line that is none.
QList<int> gridColumns(const CsvRecord &record)
{
    QList<int> numbers;
    for (int field = 1; field < record.fields.size(); ++field) {
        const QString text = record.fields.at(field).trimmed();
        if (text.isEmpty())
            continue;
        bool number = false;
        const int value = text.toInt(&number);
        if (!number || value != numbers.size() + 1)
            return {};
        numbers.append(value);
    }
    return numbers;
}

// A grid's line: one or two letters, then values.
bool isGridLine(const CsvRecord &record)
{
    static const QRegularExpression letters(QStringLiteral("^\\s*[A-Za-z]{1,2}\\s*$"));
    if (!letters.match(record.fields.value(0)).hasMatch())
        return false;
    for (int field = 1; field < record.fields.size(); ++field) {
        if (!record.fields.at(field).trimmed().isEmpty())
            return true;
    }
    return false;
}

// The row of a grid's line, or -1 for letters that name no row of any plate.
int gridRow(const QString &letters)
{
    int row = 0;
    int column = 0;
    return parseWellName(letters.trimmed().toUpper() + QLatin1Char('1'), &row, &column) ? row : -1;
}

// The top line of a grid: column numbers from 1, after a first field that is no row.
bool isGridTop(const CsvRecord &record)
{
    return gridRow(record.fields.value(0)) < 0 && !gridColumns(record).isEmpty();
}

// The read column that a number column's unit in brackets goes to, or -1.
int unitReadColumnOf(int plateColumn)
{
    int unitColumn = -1;
    switch (plateColumn) {
    case PlateColumn::Concentration:
        unitColumn = PlateColumn::ConcUnits;
        break;
    case PlateColumn::WellVolume:
        unitColumn = PlateColumn::VolumeUnits;
        break;
    case PlateColumn::StockConc:
        unitColumn = PlateColumn::StockConcUnits;
        break;
    default:
        return -1;
    }
    for (int k = 0; k < readColumns().size(); ++k) {
        if (readColumns().at(k).plateColumn == unitColumn)
            return k;
    }
    return -1;
}

// The experiment file of a plate read from a layout, as Save writes it, and
// the keys it is written with.
QByteArray plateBytes(const ExperimentContent &content, QStringList *keys)
{
    QObject owner;
    Model model(&owner);
    PlateTable *table = model.createPlateTable(&owner);
    table->resetPlate(content.format);
    writeRecords(content, table);
    *keys = experimentKeys(model.columnKeys());
    return experimentBytes(table, *keys, content.limits);
}

bool readTable(CsvReader *reader, const CsvRecord &header, const CellSyntax &syntax, QList<GivenWell> *wells,
               QString *error)
{
    BadLines bad;
    int wellField = -1;
    QHash<int, int> columnOfField;
    QHash<int, int> fieldOfColumn;
    for (int field = 0; field < header.fields.size(); ++field) {
        const bool names = header.fields.at(field).trimmed().compare(QLatin1String("Well"), Qt::CaseInsensitive) == 0;
        const int column = readColumnIndex(header.fields.at(field));
        const QString name = names ? QStringLiteral("Well") : column >= 0 ? readColumns().at(column).name : QString();
        const int earlier = names ? wellField : fieldOfColumn.value(column, -1);
        if (!name.isEmpty() && earlier >= 0) {
            // Which of the two the user meant is not for the program to guess.
            bad.add(header.line, tr("the column %1 is named twice, as fields %2 and %3")
                                         .arg(name)
                                         .arg(earlier + 1)
                                         .arg(field + 1));
            continue;
        }
        if (names)
            wellField = field;
        if (column >= 0) {
            columnOfField.insert(field, column);
            fieldOfColumn.insert(column, field);
        }
    }
    const int concentration = readColumnIndex(QStringLiteral("Concentration"));
    QStringList missing;
    if (wellField < 0)
        missing.append(QStringLiteral("Well"));
    if (!fieldOfColumn.contains(concentration))
        missing.append(QStringLiteral("Concentration"));
    if (!missing.isEmpty()) {
        *error = tr("The layout has no column %1: a layout names each well in the column Well and its "
                    "concentration in the column Concentration")
                         .arg(missing.join(tr(" and no column ")));
        return false;
    }
    QHash<qint64, int> lineOfWell;
    CsvRecord record;
    while (reader->next(&record)) {
        if (record.isBlank())
            continue;
        const QString name = withoutFormulaGuard(record.fields.value(wellField));
        int row = 0;
        int column = 0;
        if (name.trimmed().isEmpty()) {
            bad.add(record.line, tr("no well is named"));
            continue;
        }
        if (!parseAnyWellName(name, &row, &column)) {
            bad.add(record.line, tr("'%1' is no well name").arg(quoted(name)));
            continue;
        }
        const qint64 key = wellKey(row, column);
        if (lineOfWell.contains(key)) {
            bad.add(record.line, tr("the well %1 is given again (first on line %2)")
                                         .arg(exportWellName(wellName(row, column)))
                                         .arg(lineOfWell.value(key)));
            continue;
        }
        lineOfWell.insert(key, record.line);
        GivenWell well = emptyWell(record.line, row, column);
        for (auto it = columnOfField.constBegin(); it != columnOfField.constEnd(); ++it)
            putCell(&well, readColumns().at(it.value()), record.fields.value(it.key()), syntax, record.line, &bad);
        wells->append(well);
    }
    if (!reader->error().isEmpty()) {
        *error = tr("The layout cannot be read on: %1").arg(reader->error());
        return false;
    }
    if (!bad.isEmpty()) {
        *error = bad.text();
        return false;
    }
    return true;
}

// A grid being read: what its cells fill in, and the rows it gave so far.
struct Grid
{
    const LayoutColumn *column = nullptr;     // nullptr for a grid of something the plate does not keep
    const LayoutColumn *unitColumn = nullptr; // the column its unit in brackets fills, or nullptr
    QString unit;
    int columns = 0;
    QHash<int, int> lineOfRow;
};

bool readGrids(CsvReader *reader, const CellSyntax &syntax, QList<GivenWell> *wells, QString *error)
{
    static const QRegularExpression namedUnit(QStringLiteral("^(.*?)\\s*\\(([^()]*)\\)\\s*$"));
    QMap<qint64, GivenWell> byWell;
    QHash<int, int> lineOfField; // the top line of the grid of each read column
    BadLines bad;
    QString previousName;
    Grid grid;
    bool inGrid = false;
    CsvRecord line;
    while (reader->next(&line)) {
        // The grid's lines follow its top line until a line that is no line of it.
        if (inGrid && isGridLine(line)) {
            const int row = gridRow(line.fields.value(0));
            if (row < 0) {
                bad.add(line.line, tr("'%1' is no row of a plate").arg(quoted(line.fields.value(0).trimmed())));
                continue;
            }
            if (grid.lineOfRow.contains(row)) {
                bad.add(line.line, tr("the row %1 is given again (first on line %2)")
                                           .arg(rowLetters(row))
                                           .arg(grid.lineOfRow.value(row)));
                continue;
            }
            grid.lineOfRow.insert(row, line.line);
            for (int c = grid.columns + 1; c < line.fields.size(); ++c) {
                if (!line.fields.at(c).trimmed().isEmpty()) {
                    bad.add(line.line, tr("a value stands past the grid's last column, %1").arg(grid.columns));
                    break;
                }
            }
            for (int c = 0; c < grid.columns && grid.column; ++c) {
                const QString text = line.fields.value(c + 1);
                if (text.trimmed().isEmpty())
                    continue;
                auto well = byWell.find(wellKey(row, c));
                if (well == byWell.end())
                    well = byWell.insert(wellKey(row, c), emptyWell(line.line, row, c));
                putCell(&*well, *grid.column, text, syntax, line.line, &bad);
                // The unit is checked as a cell of its own column would be.
                if (grid.unitColumn)
                    putCell(&*well, *grid.unitColumn, grid.unit, syntax, line.line, &bad);
            }
            continue;
        }
        inGrid = false;
        if (!isGridTop(line)) {
            if (!line.isBlank())
                previousName = line.fields.value(0).trimmed();
            continue;
        }
        inGrid = true;
        grid = Grid();
        grid.columns = gridColumns(line).size();
        QString name = line.fields.value(0).trimmed().isEmpty() ? previousName : line.fields.value(0).trimmed();
        previousName.clear();
        const QRegularExpressionMatch match = namedUnit.match(name);
        if (match.hasMatch()) {
            name = match.captured(1);
            grid.unit = match.captured(2).trimmed();
        }
        const int read = readColumnIndex(name);
        if (read < 0)
            continue;
        grid.column = &readColumns().at(read);
        // A unit in brackets is a grid of the unit column as well.
        QList<int> fields{read};
        const int unitRead = grid.unit.isEmpty() ? -1 : unitReadColumnOf(grid.column->plateColumn);
        if (unitRead >= 0) {
            fields.append(unitRead);
            grid.unitColumn = &readColumns().at(unitRead);
        }
        for (int field : fields) {
            if (lineOfField.contains(field)) {
                bad.add(line.line, tr("a second grid of %1 (the first on line %2)")
                                           .arg(readColumns().at(field).name)
                                           .arg(lineOfField.value(field)));
                break;
            }
        }
        for (int field : fields) {
            if (!lineOfField.contains(field))
                lineOfField.insert(field, line.line);
        }
    }
    if (!reader->error().isEmpty()) {
        *error = tr("The layout cannot be read on: %1").arg(reader->error());
        return false;
    }
    if (!lineOfField.contains(readColumnIndex(QStringLiteral("Concentration")))) {
        *error = tr("The layout has no grid named Concentration: a plate-shaped layout gives the wells' "
                    "concentrations in a grid under a line that names it");
        return false;
    }
    if (!bad.isEmpty()) {
        *error = bad.text();
        return false;
    }
    *wells = byWell.values();
    return true;
}

} // namespace

bool readLayoutFile(const QString &fileName, QByteArray *bytes, QString *error)
{
    return readRegularFile(fileName, tr("layouts"), bytes, error);
}

namespace {

// The wells a layout gives, read from its text, which is held only while
// they are read.
bool readWells(const QByteArray &bytes, QList<GivenWell> *wells, QString *error)
{
    QString text;
    if (!decodedCsv(bytes, tr("layout"), &text, error))
        return false;
    const CellSyntax syntax{csvSeparatorOf(text)};
    // Read twice, a record at a time: first to tell a table from grids.
    CsvRecord first;
    bool grids = false;
    {
        CsvReader reader(text, syntax.separator);
        while (reader.next(&first) && first.isBlank()) {
        }
        if (first.fields.isEmpty() || first.isBlank()) {
            *error = reader.error().isEmpty() ? tr("The layout is empty: it names no well")
                                              : tr("The layout cannot be read on: %1").arg(reader.error());
            return false;
        }
        // A table names its Well column in its first line; grids have a top line of column numbers.
        bool namesWells = false;
        for (const QString &field : first.fields)
            namesWells = namesWells || field.trimmed().compare(QLatin1String("Well"), Qt::CaseInsensitive) == 0;
        CsvRecord record = first;
        do {
            grids = !namesWells && isGridTop(record);
        } while (!grids && !namesWells && reader.next(&record));
    }
    CsvReader reader(text, syntax.separator);
    if (grids)
        return readGrids(&reader, syntax, wells, error);
    CsvRecord header;
    while (reader.next(&header) && header.isBlank()) {
    }
    return readTable(&reader, header, syntax, wells, error);
}

} // namespace

bool readLayout(const QByteArray &bytes, const PlateFormat *plate, ExperimentContent *content, QString *error)
{
    QList<GivenWell> wells;
    if (!readWells(bytes, &wells, error))
        return false;
    if (wells.isEmpty()) {
        *error = tr("The layout names no well");
        return false;
    }
    int rows = 0;
    int columns = 0;
    for (const GivenWell &well : wells) {
        rows = qMax(rows, well.row + 1);
        columns = qMax(columns, well.column + 1);
    }
    PlateFormat format;
    if (plate) {
        format = *plate;
    } else {
        for (const PlateFormat &standard : PlateFormat::standardFormats()) {
            format = standard;
            if (standard.rows() >= rows && standard.columns() >= columns)
                break;
        }
    }
    for (const GivenWell &well : wells) {
        if (well.row >= format.rows() || well.column >= format.columns()) {
            *error = tr("The layout does not fit a plate of %1: line %2 names the well %3")
                             .arg(format.description())
                             .arg(well.line)
                             .arg(exportWellName(wellName(well.row, well.column)));
            return false;
        }
    }
    ExperimentContent read;
    read.format = format;
    read.limits = PipettingLimits::defaults(format);
    for (GivenWell &well : wells) {
        WellRecord record;
        record.row = format.wellIndex(wellName(well.row, well.column));
        well.cells[PlateColumn::Well] = wellName(well.row, well.column);
        record.cells = well.cells;
        record.molarMass = well.molarMass;
        read.records.append(record);
    }
    std::sort(read.records.begin(), read.records.end(),
              [](const WellRecord &a, const WellRecord &b) { return a.row < b.row; });
    // A layout is taken only as a plate that, once saved, opens again.
    QString unsaved;
    QStringList keys;
    const QByteArray saved = plateBytes(read, &keys);
    if (!opensAgain(saved, keys, &unsaved)) {
        *error = tr("The layout would make a plate that cannot be saved: %1").arg(unsaved);
        return false;
    }
    *content = read;
    return true;
}

QByteArray layoutExperimentBytes(const ExperimentContent &content)
{
    QStringList keys;
    return plateBytes(content, &keys);
}
