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

// Parses a device into a document; on failure error says why, with the line
// and column where the parser stopped.
bool readExperiment(QIODevice *device, QDomDocument *document, QString *error);

// Writes every record of the document into the well it names exactly,
// through the proxy, so that each row recomputes as after a user's edit.
// A record that names no well changes nothing.
void loadExperiment(const QDomDocument &document, QSortFilterProxyModel *proxy, const QStringList &keys);
