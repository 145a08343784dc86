#pragma once

#include <QStringList>

class QAbstractItemModel;
class QDomDocument;
class QIODevice;
class QSortFilterProxyModel;
class QVariant;

// Reading and writing experiment files: an XML document "TessaroDoc" holding
// one "Well" element per row of the plate table, one attribute per column.
// The main window asks for file names and reports; these do the work.

// The attribute names: the column keys with every blank made an underscore,
// whichever form the keys are in.
QStringList experimentKeys(const QStringList &columnKeys);

// The text a cell is stored as. Numbers keep 17 significant digits, so that
// they read back as the same double.
QString cellText(const QVariant &value);

// The whole plate table, every row whatever a view shows, as a document.
QDomDocument experimentDocument(const QAbstractItemModel *plateTable, const QStringList &keys);

// Reads an experiment from a device positioned at its start and writes every
// record (each element under the root, whatever its name) into the well it
// names exactly, through the proxy, so that each row recomputes as after a
// user's edit; a record that names no well changes nothing. A device that
// does not hold well-formed XML changes nothing at all: the result is false
// and error says why, with the line and column where reading stopped.
bool loadExperiment(QIODevice *device, QSortFilterProxyModel *proxy, const QStringList &keys, QString *error);
