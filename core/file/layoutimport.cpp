#include "core/file/layoutimport.h"

#include "core/file/csvtext.h"
#include "core/plate/model.h"
#include "core/plate/plateformat.h"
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
    int plateColumn; // a PlateColumn, or PlateColumn::Count for the molar mass
    bool number;
};

const QList<LayoutColumn> &readColumns()
{
    static const QList<LayoutColumn> columns = {
        {QStringLiteral("Dilution_name"), PlateColumn::DilutionName, false},
        {QStringLiteral("Sample"), PlateColumn::Sample, false},
        {QStringLiteral("Buffer"), PlateColumn::Buffer, false},
        {QStringLiteral("Concentration"), PlateColumn::Concentration, true},
        {QStringLiteral("Concentration_units"), PlateColumn::ConcUnits, false},
        {QStringLiteral("Well_volume"), PlateColumn::WellVolume, true},
        {QStringLiteral("Volume_units"), PlateColumn::VolumeUnits, false},
        {QStringLiteral("Stock_concentration"), PlateColumn::StockConc, true},
        {QStringLiteral("Stock_units"), PlateColumn::StockConcUnits, false},
        {QStringLiteral("Molar_mass"), PlateColumn::Count, true},
        {QStringLiteral("Role"), PlateColumn::Role, false},
        {QStringLiteral("Vehicle"), PlateColumn::Vehicle, false},
        {QStringLiteral("Vehicle_in_stock"), PlateColumn::VehicleInStock, true},
        {QStringLiteral("Vehicle_in_wells"), PlateColumn::VehicleInWells, true}};
    return columns;
}

// The unit column that a number column's unit in brackets goes to.
int unitColumnOf(int plateColumn)
{
    switch (plateColumn) {
    case PlateColumn::Concentration:
        return PlateColumn::ConcUnits;
    case PlateColumn::WellVolume:
        return PlateColumn::VolumeUnits;
    case PlateColumn::StockConc:
        return PlateColumn::StockConcUnits;
    default:
        return -1;
    }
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

// Puts one cell of a column into a well, checked; a bad cell is noted with its line instead.
void putCell(GivenWell *well, const LayoutColumn &column, const QString &given, int line, BadLines *bad)
{
    const QString unwritable = unwritableCharacter(given);
    if (!unwritable.isEmpty()) {
        bad->add(line, tr("%1 holds %2, which a plate cannot keep").arg(column.name, unwritable));
        return;
    }
    QString text = column.number ? given.trimmed() : given;
    if (column.number && !text.isEmpty()) {
        bool number = false;
        const double value = text.toDouble(&number);
        if (!number || !std::isfinite(value)) {
            bad->add(line, tr("%1 is not a number: '%2'").arg(column.name, quoted(text)));
            return;
        }
        if (column.plateColumn == PlateColumn::Count && !(value > 0)) {
            bad->add(line, tr("%1 is not a positive number: '%2'").arg(column.name, quoted(text)));
            return;
        }
    }
    if (column.plateColumn == PlateColumn::Count)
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

bool readTable(const QList<CsvRecord> &records, int headerAt, QList<GivenWell> *wells, QString *error)
{
    const QStringList header = records.at(headerAt).fields;
    int wellField = -1;
    QHash<int, int> columnOfField;
    for (int field = 0; field < header.size(); ++field) {
        if (header.at(field).trimmed().compare(QLatin1String("Well"), Qt::CaseInsensitive) == 0)
            wellField = field;
        const int column = readColumnIndex(header.at(field));
        if (column >= 0 && !columnOfField.values().contains(column))
            columnOfField.insert(field, column);
    }
    const int concentration = readColumnIndex(QStringLiteral("Concentration"));
    QStringList missing;
    if (wellField < 0)
        missing.append(QStringLiteral("Well"));
    if (!columnOfField.values().contains(concentration))
        missing.append(QStringLiteral("Concentration"));
    if (!missing.isEmpty()) {
        *error = tr("The layout has no column %1: a layout names each well in the column Well and its "
                    "concentration in the column Concentration")
                         .arg(missing.join(tr(" and no column ")));
        return false;
    }
    BadLines bad;
    QHash<int, int> lineOfWell;
    for (int k = headerAt + 1; k < records.size(); ++k) {
        const CsvRecord &record = records.at(k);
        if (record.isBlank())
            continue;
        const QString name = record.fields.value(wellField);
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
        const int key = row * largestPlateColumns + column;
        if (lineOfWell.contains(key)) {
            bad.add(record.line, tr("the well %1 is given again (first on line %2)")
                                         .arg(exportWellName(wellName(row, column)))
                                         .arg(lineOfWell.value(key)));
            continue;
        }
        lineOfWell.insert(key, record.line);
        GivenWell well = emptyWell(record.line, row, column);
        for (auto it = columnOfField.constBegin(); it != columnOfField.constEnd(); ++it)
            putCell(&well, readColumns().at(it.value()), record.fields.value(it.key()), record.line, &bad);
        wells->append(well);
    }
    if (!bad.isEmpty()) {
        *error = bad.text();
        return false;
    }
    return true;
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

bool readGrids(const QList<CsvRecord> &records, QList<GivenWell> *wells, QString *error)
{
    static const QRegularExpression namedUnit(QStringLiteral("^(.*?)\\s*\\(([^()]*)\\)\\s*$"));
    QMap<int, GivenWell> byWell;
    BadLines bad;
    bool concentrations = false;
    QString previousName;
    for (int k = 0; k < records.size(); ++k) {
        const CsvRecord &top = records.at(k);
        const QList<int> columns = isGridTop(top) ? gridColumns(top) : QList<int>();
        if (columns.isEmpty()) {
            if (!top.isBlank())
                previousName = top.fields.value(0).trimmed();
            continue;
        }
        QString name = top.fields.value(0).trimmed().isEmpty() ? previousName : top.fields.value(0).trimmed();
        previousName.clear();
        QString unit;
        const QRegularExpressionMatch match = namedUnit.match(name);
        if (match.hasMatch()) {
            name = match.captured(1);
            unit = match.captured(2).trimmed();
        }
        const int read = readColumnIndex(name);
        const LayoutColumn *column = read >= 0 ? &readColumns().at(read) : nullptr;
        if (column && column->plateColumn == PlateColumn::Concentration)
            concentrations = true;
        const int unitColumn = column ? unitColumnOf(column->plateColumn) : -1;
        // The grid's lines follow its top line until a line that is no row of it.
        for (; k + 1 < records.size(); ++k) {
            const CsvRecord &line = records.at(k + 1);
            const int row = gridRow(line.fields.value(0));
            if (row < 0)
                break;
            for (int c = 0; c < columns.size() && column; ++c) {
                const QString text = line.fields.value(c + 1);
                if (text.trimmed().isEmpty())
                    continue;
                const int key = row * largestPlateColumns + c;
                auto well = byWell.find(key);
                if (well == byWell.end())
                    well = byWell.insert(key, emptyWell(line.line, row, c));
                putCell(&*well, *column, text, line.line, &bad);
                if (unitColumn >= 0 && !unit.isEmpty() && well->cells.at(unitColumn).isEmpty())
                    well->cells[unitColumn] = unit;
            }
        }
    }
    if (!concentrations) {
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

bool readLayout(const QByteArray &bytes, const PlateFormat *plate, ExperimentContent *content, QString *error)
{
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QList<CsvRecord> records = csvRecords(text);
    int first = 0;
    while (first < records.size() && records.at(first).isBlank())
        ++first;
    if (first == records.size()) {
        *error = tr("The layout is empty: it names no well");
        return false;
    }
    // A table names its Well column in its first line; grids have a top line of column numbers.
    bool namesWells = false;
    for (const QString &field : records.at(first).fields)
        namesWells = namesWells || field.trimmed().compare(QLatin1String("Well"), Qt::CaseInsensitive) == 0;
    const bool table = namesWells || std::none_of(records.cbegin(), records.cend(), isGridTop);
    QList<GivenWell> wells;
    if (!(table ? readTable(records, first, &wells, error) : readGrids(records, &wells, error)))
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
    content->format = format;
    content->limits = PipettingLimits::defaults(format);
    content->records.clear();
    for (GivenWell &well : wells) {
        WellRecord record;
        record.row = format.wellIndex(wellName(well.row, well.column));
        well.cells[PlateColumn::Well] = wellName(well.row, well.column);
        record.cells = well.cells;
        record.molarMass = well.molarMass;
        content->records.append(record);
    }
    std::sort(content->records.begin(), content->records.end(),
              [](const WellRecord &a, const WellRecord &b) { return a.row < b.row; });
    return true;
}

QByteArray layoutExperimentBytes(const ExperimentContent &content)
{
    QObject owner;
    Model model(&owner);
    PlateTable *table = model.createPlateTable(&owner);
    table->resetPlate(content.format);
    writeRecords(content, table);
    return experimentBytes(table, experimentKeys(model.columnKeys()), content.limits);
}
