// The fast fuzz target: the same reading function that Open calls, on the
// same bytes, writing into a plain table of the file's size without a model,
// a proxy or widgets, so that it runs thousands of inputs a second. It checks
// that a refused file says why, that no record reaches a row it does not
// name, that the plate saved and read again holds the same records, and that
// reading took time linear in the size of the bytes.

#include "fuzzcheck.h"

#include "core/file/experimentfile.h"
#include "core/file/platetablewrites.h"
#include "core/plate/model.h"
#include "core/plate/plateformat.h"
#include "core/plate/wellnames.h"

#include <QCoreApplication>
#include <QHash>
#include <QStandardItemModel>

#include <cstdint>

namespace {

// the attribute names of the plate table's twelve columns, as files spell them
const QStringList &fileKeys()
{
    static const QStringList keys = {"Well", "Dilution_name", "Sample", "Buffer", "Concentration", "Concunits",
                                     "Stock_volume", "Buffer_volume", "Well_volume", "Volume_units", "Stock_conc",
                                     "Stock_conc_units"};
    return keys;
}

// Reading takes at most this many byte scans of the same bytes, and 50 ms
// more for the clock's grain and what a first reading sets up. The slowest
// reading per byte seen was about 300 scans (a refusal that quotes a number
// of 100,000 digits); a reader that slows down with the size of what it
// reads passes the bound on the hostile seeds of a few hundred kilobytes.
constexpr qint64 scansPerReading = 1000;
constexpr qint64 slackNanoseconds = 50000000;

QHash<int, WellRecord> recordsByRow(const ExperimentContent &content)
{
    QHash<int, WellRecord> byRow;
    for (const WellRecord &record : content.records)
        byRow.insert(record.row, record);
    return byRow;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList &keys = fileKeys();
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    QString error;
    ExperimentContent content;
    bool loaded = false;
    // Read as Open reads.
    require(readInLinearTime(bytes, scansPerReading, slackNanoseconds,
                             [&] {
                                 content = ExperimentContent();
                                 error.clear();
                                 loaded = readExperiment(bytes, keys, &content, &error);
                             }),
            "reading slower than linear in the file's size");
    if (!loaded) {
        require(!error.isEmpty(), "a refused file without a reason");
        return 0;
    }
    const PlateFormat &format = content.format;
    require(format.isStandard(), "a plate of no standard size");
    require(content.records.size() <= format.wellCount(), "more records kept than wells");
    // As the plate table does, every well is named before records arrive.
    QStandardItemModel table(format.wellCount(), PlateColumn::Count);
    const QStringList names = format.wellNames();
    for (int row = 0; row < format.wellCount(); ++row)
        table.setData(table.index(row, PlateColumn::Well), names.at(row));
    writeRecords(content, &table);
    for (const WellRecord &record : qAsConst(content.records)) {
        require(record.row >= 0 && record.row < format.wellCount(), "a record outside the plate");
        require(record.cells.size() == PlateColumn::Count, "a record of the wrong width");
        require(record.cells.at(PlateColumn::Well) == names.at(record.row), "a record in another well");
    }

    // Saved and read again, the plate holds what the file gave it, and the
    // wells it did not name are empty.
    ExperimentContent again;
    require(readExperiment(experimentBytes(&table, keys, content.limits), keys, &again, &error),
            "a saved plate that does not open");
    require(again.limits == content.limits, "pipetting limits that changed in a save");
    require(again.format == format, "a saved plate of another size");
    require(again.records.size() == format.wellCount(), "a saved plate without every well");
    const QHash<int, WellRecord> given = recordsByRow(content);
    for (const WellRecord &reread : qAsConst(again.records)) {
        WellRecord expected = given.value(reread.row);
        if (expected.row < 0) {
            expected.cells = QVector<QString>(PlateColumn::Count).toList();
            expected.cells[PlateColumn::Well] = names.at(reread.row);
        }
        require(reread.cells == expected.cells, "a cell that changed in a save");
        require(reread.molarMass == expected.molarMass, "a molar mass that changed in a save");
    }
    return 0;
}
