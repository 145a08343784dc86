#pragma once

#include "core/plan/pipettinglimits.h"
#include "core/plate/plaintext.h"
#include "core/plate/plateformat.h"

#include <QList>
#include <QPair>
#include <QStringList>


class QAbstractItemModel;
class QVariant;

// Reading and writing experiment files: an XML document "TessaroDoc" holding
// one "Well" element per row of the plate table, one attribute per column
// and one for the row's molar mass; the vehicle and role columns only where
// a well holds them. The main window asks for file names and
// reports; these do the work, on bytes, without a window.

// Limits that no real plate comes near; a file beyond one is refused whole.
constexpr qint64 maxExperimentBytes = 64 * 1024 * 1024;
constexpr int maxAttributesPerElement = 64;
// Records are the root's children; anything nested in them is read past.
constexpr int maxElementDepth = 8;

// The attribute that keeps a row's molar mass, after the first twelve columns.
extern const QString molarMassKey;

// The attribute names: the column keys with every blank made an underscore,
// whichever form the keys are in.
QStringList experimentKeys(const QStringList &columnKeys);

// The text a cell is stored as. Numbers keep 17 significant digits, so that
// they read back as the same double.
QString cellText(const QVariant &value);

// The whole plate table, every row whatever a view shows, as the bytes of an
// experiment file: the root gives the size of any plate but a 96-well one,
// and each pipetting limit that differs from the defaults of the plate's size
// (MinimumVolume, WellCapacity, TubeCapacity, DeadVolume in ul, MixCycles)
// and each name of the bench a robot knows that was changed (StockLabel,
// TubeType, TipPolicy, LiquidClass, ...); then the attributes of each well
// in column order up to the stock unit, its molar mass, and its vehicle and
// role where it holds them, so that the same plate always gives the same
// bytes.
// A plate laid out from a compound list keeps its design, as the attributes
// of one "Design" element before the wells: given a design, it is written.
using DesignAttributes = QList<QPair<QString, QString>>;
QByteArray experimentBytes(const QAbstractItemModel *plateTable, const QStringList &keys,
                           const PipettingLimits &limits, const DesignAttributes &design = DesignAttributes());

// Reads the bytes of a regular file up to the size limit; anything else
// (a missing file, a folder, a pipe, a device, a larger file) is refused at
// once with the reason in error.
bool readExperimentFile(const QString &fileName, QByteArray *bytes, QString *error);
// The same for any kind of file the program reads, whose name the refusal
// of a larger file gives: "It is larger than 64 MiB, the limit for layouts".
bool readRegularFile(const QString &fileName, const QString &kind, QByteArray *bytes, QString *error);

// Whether the bytes of a plate, as experimentBytes writes them, would open
// again: a file that Open refuses is never written. Error says why not.
bool opensAgain(const QByteArray &bytes, const QStringList &keys, QString *error);

// One record of a file as it will be written into its well: the texts of
// every column (index 0 is the well name) and the molar mass text.
struct WellRecord
{
    int row = -1;
    QStringList cells;
    QString molarMass;
};

// What reading an experiment found: the plate's size, its pipetting limits
// (the defaults of its size where the file gives none), and the record of
// each well named, in the order of the file.
struct ExperimentContent
{
    PlateFormat format;
    PipettingLimits limits;
    QList<WellRecord> records;
    DesignAttributes design; // empty for a plate that was not designed
};

// Reads and checks the bytes in one pass. The root's Rows and Columns give
// the plate's size; a file without them holds a 96-well plate, and one of
// any other than a standard size is refused; so is a pipetting limit that
// is no usable number. Every element under the root is a record, whatever
// its name; it reaches the well its "Well" attribute names, spelt as the
// plate does ("A_10") or as the exports do ("A10"), in either case; a
// record that names no well of the plate, or a well already named, refuses
// the file, but for an element "Design" that names none: the plate's design,
// of which a file holds one at most. Bytes that are not well-formed XML, whose root is not
// TessaroDoc, whose document type declares anything, that name no well or
// that pass a limit give false and the reason, with the line and column
// where reading stopped.
bool readExperiment(const QByteArray &bytes, const QStringList &keys, ExperimentContent *content, QString *error);
