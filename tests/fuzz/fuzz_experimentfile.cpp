// Feeds arbitrary bytes to the experiment file reader that Open uses, on the
// same bytes, writing into a real plate table of the file's size under the
// real proxy, and checks after every input that the plate has the wells of
// that size, 12 columns and well names, and that the plate saved and opened
// again into a fresh plate table reads the same in every cell.

#include "fuzzcheck.h"

#include "core/file/platetablewrites.h"
#include "core/plate/bulkwrite.h"
#include "core/file/experimentfile.h"
#include "core/plate/model.h"
#include "core/plate/modqsortproxymodel.h"
#include "core/plate/plateformat.h"
#include "core/plate/wellnames.h"

#include <QCoreApplication>

#include <cstdint>

namespace {

// every cell of the plate as the file writes it, the molar mass included
QStringList plateTexts(const QAbstractItemModel *plate)
{
    QStringList texts;
    for (int row = 0; row < plate->rowCount(); ++row) {
        for (int column = 0; column < PlateColumn::Count; ++column)
            texts.append(cellText(plate->index(row, column).data()));
        texts.append(cellText(plate->index(row, PlateColumn::Well).data(molarMassRole)));
    }
    return texts;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QObject owner;
    Model model(&owner);
    PlateTable *plate = model.createPlateTable(&owner);
    ModQSortProxyModel proxy(&owner);
    proxy.setSourceModel(plate);

    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    QString error;
    ExperimentContent content;
    const bool loaded = readExperiment(bytes, experimentKeys(model.columnKeys()), &content, &error);
    require(loaded || !error.isEmpty(), "a refused file without a reason");
    // As Open does: the plate takes the file's size first.
    const PlateFormat format = loaded ? content.format : PlateFormat();
    if (loaded) {
        require(format.isStandard(), "a plate of no standard size");
        model.plateTable()->resetPlate(format);
        BulkWrite bulk(&proxy);
        writeRecords(content, plate);
    }

    require(plate->rowCount() == format.wellCount(), "row count");
    require(plate->columnCount() == PlateColumn::Count, "column count");
    const QStringList names = format.wellNames();
    for (int row = 0; row < format.wellCount(); ++row)
        require(plate->index(row, PlateColumn::Well).data().toString() == names.at(row), "well name");
    if (!loaded)
        return 0;

    // Saved and opened again, as Save and Open do.
    const QByteArray saved = experimentBytes(plate, experimentKeys(model.columnKeys()), content.limits);
    ExperimentContent again;
    require(readExperiment(saved, experimentKeys(model.columnKeys()), &again, &error), "a saved plate that does not open");
    require(again.limits == content.limits, "pipetting limits that changed in a save");
    Model reopened(&owner);
    PlateTable *copy = reopened.createPlateTable(&owner);
    reopened.plateTable()->resetPlate(again.format);
    writeRecords(again, copy);
    require(plateTexts(copy) == plateTexts(plate), "a cell that changed in a save");
    return 0;
}
