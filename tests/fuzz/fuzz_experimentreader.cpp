// The fast fuzz target: the same reading function that Open calls, on the
// same bytes, writing into a plain 96 x 12 table without a model, a proxy or
// widgets, so that it runs thousands of inputs a second. It checks that a
// refused file says why and that no record reaches a row it does not name.

#include "fuzzcheck.h"

#include "core/experimentfile.h"
#include "core/model.h"
#include "core/plateformat.h"
#include "core/wellnames.h"

#include <QCoreApplication>
#include <QStandardItemModel>

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QStringList keys = {"Well", "Dilution_name", "Sample", "Buffer", "Concentration", "Concunits",
                                     "Stock_volume", "Buffer_volume", "Well_volume", "Volume_units", "Stock_conc",
                                     "Stock_conc_units"};
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    QString error;
    ExperimentContent content;
    if (!readExperiment(bytes, keys, &content, &error)) {
        require(!error.isEmpty(), "a refused file without a reason");
        return 0;
    }
    const PlateFormat &format = content.format;
    require(format.isStandard(), "a plate of no standard size");
    require(content.records.size() <= format.wellCount(), "more records kept than wells");
    QStandardItemModel table(format.wellCount(), PlateColumn::Count);
    writeRecords(content, &table);
    const QStringList names = format.wellNames();
    for (const WellRecord &record : qAsConst(content.records)) {
        require(record.row >= 0 && record.row < format.wellCount(), "a record outside the plate");
        require(record.cells.size() == PlateColumn::Count, "a record of the wrong width");
        require(record.cells.at(PlateColumn::Well) == names.at(record.row), "a record in another well");
    }
    return 0;
}
