#include "dilutiondefiner.h"

#include "bulkwrite.h"
#include "diagnostics.h"
#include "dilutiondefinerui.h"
#include "model.h"
#include "modqsortproxymodel.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QStringList concentrationUnits = {
    QStringLiteral("mg/ml"), QStringLiteral("ug/ml"), QStringLiteral("ng/ml"), QStringLiteral("pg/ml"),
    QStringLiteral("ng/ul"), QStringLiteral("pg/ul"), QStringLiteral("pg/nl"), QStringLiteral("M"),
    QStringLiteral("mM"), QStringLiteral("uM"), QStringLiteral("nM"), QStringLiteral("pM")};

} // namespace

DilutionDefiner::DilutionDefiner(ModQSortProxyModel *proxyModel, QWidget *parent)
    : QWidget(parent)
    , ui(new DilutionDefinerUi)
    , proxyModel(proxyModel)
{
    ui->setupUi(this);
    // The fixed arrangement was drawn for a narrow font; with a wider one the
    // long labels would be cut, so the two boxes grow to what they hold.
    for (QWidget *box : {ui->layoutWidget, ui->verticalLayoutWidget})
        box->resize(qMax(box->width(), box->sizeHint().width()), box->height());
    // Made before anyone else connects to the button, so that the form has
    // written the rows and the series before the plate reshades.
    connect(ui->applyButton, SIGNAL(clicked()), this, SLOT(slotToEmitQuantities()));

    ui->unitsVolCombo->addItems({QStringLiteral("ml"), QStringLiteral("ul"), QStringLiteral("nl")});
    ui->unitsConcCombo->addItems(concentrationUnits);
    ui->outputUnitCombo->addItems(concentrationUnits);
}

DilutionDefiner::~DilutionDefiner() = default;

// The form has no layout of its own; its dock opens wide enough to show all
// of the fixed arrangement, with the same margin on the right as on the left.
QSize DilutionDefiner::sizeHint() const
{
    const QRect children = childrenRect();
    return QSize(children.right() + children.left(), children.bottom() + children.top());
}

void DilutionDefiner::slotToEmitQuantities()
{
    diagnostic() << "dilutionDefinerWidget::calculateQuantities-slot";

    const QList<QPair<int, QVariant>> writes = {
        {PlateColumn::DilutionName, ui->dilutionNameCombo->currentText()},
        {PlateColumn::Sample, ui->sampleNameCombo->currentText()},
        {PlateColumn::Buffer, ui->bufferNameCombo->currentText()},
        {PlateColumn::StockConcUnits, ui->unitsConcCombo->currentText()},
        {PlateColumn::WellVolume, ui->totalVolumeSpin->value()},
        {PlateColumn::VolumeUnits, ui->unitsVolCombo->currentText()},
        {PlateColumn::StockConc, ui->quantitySpin->value()},
        {PlateColumn::ConcUnits, ui->outputUnitCombo->currentText()},
    };

    // The rows are fixed as wells before the first write: a table sorted by
    // one of the written columns would otherwise move rows under the loop.
    QList<int> wells;
    for (int row = 0; row < proxyModel->rowCount(); ++row)
        wells.append(proxyModel->mapToSource(proxyModel->index(row, PlateColumn::Well)).row());
    {
        BulkWrite bulk(proxyModel);
        for (int well : qAsConst(wells)) {
            for (const auto &write : writes)
                proxyModel->setWellData(well, write.first, write.second);
        }
    }

    proxyModel->concUnit = ui->outputUnitCombo->currentText();
    proxyModel->molarMass = ui->molarMassSpinBox->value();

    const bool linear = ui->radioLinear->isChecked();
    if (!linear && ui->minValueSpin->value() == 0) {
        QMessageBox::warning(this, tr("Oooops!"), tr("Can not start with zero with the log option"));
        return;
    }
    emit calculateQuantitiesParams(linear ? linearMode : exponentialMode, ui->minValueSpin->value(),
                                   ui->maxValueSpin->value());
}
