#include "experimentfile.h"

#include "model.h"

#include <QAbstractItemModel>
#include <QDebug>
#include <QDomDocument>
#include <QRegExp>
#include <QSortFilterProxyModel>

namespace {

const QString documentName = QStringLiteral("TessaroDoc");
const QString wellElement = QStringLiteral("Well");

// Column 0 only selects the row; the others are written in this order.
const int loadOrder[] = {PlateColumn::Sample, PlateColumn::DilutionName,
                         PlateColumn::Buffer, PlateColumn::Concentration, PlateColumn::ConcUnits,
                         PlateColumn::StockVolume, PlateColumn::BufferVolume, PlateColumn::WellVolume,
                         PlateColumn::VolumeUnits, PlateColumn::StockConc, PlateColumn::StockConcUnits};

void loadRecord(const QDomElement &record, QSortFilterProxyModel *proxy, const QStringList &keys)
{
    qDebug() << "ELEMENT" << record.tagName();
    // The well name comes from the file: matched literally and whole, it
    // reaches exactly one well or none.
    const QString well = record.attribute(keys.at(PlateColumn::Well));
    proxy->setFilterRegExp(QRegExp(QLatin1Char('^') + QRegExp::escape(well) + QLatin1Char('$'),
                                   Qt::CaseSensitive, QRegExp::RegExp));
    if (proxy->rowCount() > 0) {
        for (int column : loadOrder)
            proxy->setData(proxy->index(0, column), record.attribute(keys.at(column)), Qt::EditRole);
    }
    qDebug() << keys.at(PlateColumn::DilutionName);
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

bool readExperiment(QIODevice *device, QDomDocument *document, QString *error)
{
    QString message;
    int line = 0;
    int column = 0;
    if (document->setContent(device, false, &message, &line, &column))
        return true;
    *error = QStringLiteral("%1 at line %2, column %3").arg(message).arg(line).arg(column);
    return false;
}

void loadExperiment(const QDomDocument &document, QSortFilterProxyModel *proxy, const QStringList &keys)
{
    const QDomElement root = document.documentElement();
    qDebug() << "are we here?" << root.tagName();
    int count = 0;
    for (QDomNode child = root.firstChild(); !child.isNull(); child = child.nextSibling(), ++count) {
        qDebug() << count;
        if (child.isElement())
            loadRecord(child.toElement(), proxy, keys);
        else if (child.isText() || child.isCDATASection())
            qDebug() << child.toCharacterData().data();
    }
}
