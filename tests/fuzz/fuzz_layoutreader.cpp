// The fuzz target of the layout reader: the function that File › Import
// Layout… and tessaro-cli import call, on the same bytes. It checks that a
// refused layout says why, that every well it takes lands in the well it
// names, that reading took time linear in the size of the bytes, and the
// round trip: the plate of an accepted layout, exported as a layout and
// imported again, is the same plate, byte for byte once saved.

#include "fuzzcheck.h"

#include "core/file/experimentfile.h"
#include "core/file/layoutimport.h"
#include "core/file/platetablewrites.h"
#include "core/outputs/layout.h"
#include "core/plate/model.h"
#include "core/plate/plateformat.h"
#include "core/plate/platetable.h"

#include <QCoreApplication>

#include <cstdint>

namespace {

// Reading takes at most this many byte scans of the same bytes, and 250 ms
// more for the clock's grain and the plate that an accepted layout builds
// and saves once to see that it opens again, which costs the same for a
// layout of a few bytes as for a large one.
constexpr qint64 scansPerReading = 2000;
constexpr qint64 slackNanoseconds = 250000000;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    QString error;
    ExperimentContent content;
    bool read = false;
    // Read as an import reads.
    require(readInLinearTime(bytes, scansPerReading, slackNanoseconds,
                             [&] {
                                 content = ExperimentContent();
                                 error.clear();
                                 read = readLayout(bytes, nullptr, &content, &error);
                             }),
            "reading slower than linear in the layout's size");
    if (!read) {
        require(!error.isEmpty(), "a refused layout without a reason");
        return 0;
    }
    const PlateFormat &format = content.format;
    require(format.isStandard(), "a plate of no standard size");
    require(!content.records.isEmpty() && content.records.size() <= format.wellCount(),
            "no well or more wells than the plate has");
    const QStringList names = format.wellNames();
    for (const WellRecord &record : qAsConst(content.records)) {
        require(record.row >= 0 && record.row < format.wellCount(), "a well outside the plate");
        require(record.cells.size() == PlateColumn::Count, "a well of the wrong width");
        require(record.cells.at(PlateColumn::Well) == names.at(record.row), "a record in another well");
    }

    // The plate as the window holds it, exported as a layout and imported
    // again into a plate of its size.
    QObject owner;
    Model model(&owner);
    PlateTable *table = model.createPlateTable(&owner);
    table->resetPlate(format);
    writeRecords(content, table);
    ExperimentContent again;
    require(readLayout(layoutCsv(table), &format, &again, &error), "an exported layout that does not import");
    require(again.format == format, "a layout that came back on a plate of another size");
    require(layoutExperimentBytes(again) == layoutExperimentBytes(content),
            "a layout that came back as another plate");
    return 0;
}
