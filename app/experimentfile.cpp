#include "experimentfile.h"

#include "bulkwrite.h"
#include "diagnostics.h"
#include "model.h"

#include <QAbstractItemModel>
#include <QDomDocument>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QXmlStreamReader>

namespace {

const QString documentName = QStringLiteral("TessaroDoc");
const QString wellElement = QStringLiteral("Well");

// Column 0 only selects the row; the others are written in this order.
const int loadOrder[] = {PlateColumn::Sample, PlateColumn::DilutionName,
                         PlateColumn::Buffer, PlateColumn::Concentration, PlateColumn::ConcUnits,
                         PlateColumn::StockVolume, PlateColumn::BufferVolume, PlateColumn::WellVolume,
                         PlateColumn::VolumeUnits, PlateColumn::StockConc, PlateColumn::StockConcUnits};

// The element's attribute, or the empty text when it has none.
QString attribute(const QXmlStreamAttributes &attributes, const QString &name)
{
    return attributes.value(name).toString();
}

void loadRecord(const QXmlStreamReader &reader, QSortFilterProxyModel *proxy, const QStringList &keys,
                QString *pattern)
{
    diagnostic() << "ELEMENT" << reader.name();
    const QXmlStreamAttributes attributes = reader.attributes();
    // The well name comes from the file: matched literally and whole, it
    // reaches exactly one well or none.
    const QString wellPattern = QLatin1Char('^')
            + QRegularExpression::escape(attribute(attributes, keys.at(PlateColumn::Well))) + QLatin1Char('$');
    // Re-filtering for the well already shown would change nothing.
    if (wellPattern != *pattern) {
        proxy->setFilterRegularExpression(wellPattern);
        *pattern = wellPattern;
    }
    if (proxy->rowCount() > 0) {
        for (int column : loadOrder)
            proxy->setData(proxy->index(0, column), attribute(attributes, keys.at(column)), Qt::EditRole);
    }
    diagnostic() << keys.at(PlateColumn::DilutionName);
}

// Reads the whole device once, so that nothing is written from a file that
// turns out to be broken further down.
bool wellFormed(QIODevice *device, QString *error)
{
    QXmlStreamReader reader(device);
    while (!reader.atEnd())
        reader.readNext();
    if (!reader.hasError())
        return true;
    *error = QStringLiteral("%1 at line %2, column %3")
                     .arg(reader.errorString())
                     .arg(reader.lineNumber())
                     .arg(reader.columnNumber());
    return false;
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

QDomDocument experimentDocument(const QAbstractItemModel *plateTable, const QStringList &keys)
{
    QDomDocument document(QDomImplementation().createDocumentType(documentName, QString(), QString()));
    QDomElement root = document.createElement(documentName);
    document.appendChild(root);
    for (int row = 0; row < plateTable->rowCount(); ++row) {
        QDomElement well = document.createElement(wellElement);
        for (int column = 0; column < PlateColumn::Count; ++column)
            well.setAttribute(keys.at(column), cellText(plateTable->index(row, column).data(Qt::DisplayRole)));
        root.appendChild(well);
    }
    return document;
}

bool loadExperiment(QIODevice *device, QSortFilterProxyModel *proxy, const QStringList &keys, QString *error)
{
    if (!wellFormed(device, error) || !device->seek(0))
        return false;

    QXmlStreamReader reader(device);
    reader.readNextStartElement();
    diagnostic() << "are we here?" << reader.name();
    QString pattern;
    BulkWrite bulk(proxy);
    int count = 0;
    // Only the root's own children are records; whatever is nested inside a
    // record is passed over.
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            diagnostic() << count++;
            loadRecord(reader, proxy, keys, &pattern);
            reader.skipCurrentElement();
            break;
        case QXmlStreamReader::Characters:
            if (!reader.isWhitespace()) {
                diagnostic() << count++;
                diagnostic() << reader.text();
            }
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            diagnostic() << count++;
            break;
        default:
            break;
        }
    }
    return true;
}
