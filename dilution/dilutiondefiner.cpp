#include "dilution/dilutiondefiner.h"

#include "core/bulkwrite.h"
#include "core/converter.h"
#include "core/experimentfile.h"
#include "core/diagnostics.h"
#include "core/model.h"
#include "core/modqsortproxymodel.h"
#include "dilution/decimalspinbox.h"
#include "dilution/dilutiondefinerui.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

const QStringList concentrationUnits = {
    QStringLiteral("mg/ml"), QStringLiteral("ug/ml"), QStringLiteral("ng/ml"), QStringLiteral("pg/ml"),
    QStringLiteral("ng/ul"), QStringLiteral("pg/ul"), QStringLiteral("pg/nl"), QStringLiteral("M"),
    QStringLiteral("mM"), QStringLiteral("uM"), QStringLiteral("nM"), QStringLiteral("pM")};

} // namespace

DilutionDefiner::DilutionDefiner(ModQSortProxyModel *tableProxy, QWidget *parent)
    : QWidget(parent)
    , ui(new DilutionDefinerUi)
    , proxyModel(tableProxy)
{
    ui->setupUi(this);
    // The fixed arrangement was drawn for a narrow font; with a wider one the
    // long labels and button texts would be cut, so they grow to what they hold.
    for (QWidget *box : {ui->layoutWidget, ui->verticalLayoutWidget, static_cast<QWidget *>(ui->applyButton),
                         static_cast<QWidget *>(ui->calculateButton), ui->replicatesWidget})
        box->resize(qMax(box->width(), box->sizeHint().width()), box->height());
    // Made before anyone else connects to the button, so that the form has
    // written the rows and the series before the plate reshades.
    connect(ui->applyButton, SIGNAL(clicked()), this, SLOT(slotToEmitQuantities()));

    for (QDoubleSpinBox *spin : numberFields()) {
        connect(static_cast<DecimalSpinBox *>(spin), &DecimalSpinBox::valueRefused, this,
                &DilutionDefiner::statusMessage);
    }
    // A refusal names its field, as its label reads.
    const QList<QPair<QDoubleSpinBox *, QLabel *>> named = {{ui->totalVolumeSpin, ui->label_7},
                                                           {ui->quantitySpin, ui->label_8},
                                                           {ui->molarMassSpinBox, ui->label_3},
                                                           {ui->minValueSpin, ui->label},
                                                           {ui->maxValueSpin, ui->label_2}};
    for (const auto &field : named)
        static_cast<DecimalSpinBox *>(field.first)->setFieldName(field.second->text());

    ui->unitsVolCombo->addItems({QStringLiteral("ml"), QStringLiteral("ul"), QStringLiteral("nl")});
    ui->unitsConcCombo->addItems(concentrationUnits);
    ui->outputUnitCombo->addItems(concentrationUnits);

    // Tab follows the form as it reads, top to bottom, and ends on the two
    // buttons (the buttons were made first, which would put them first).
    const QList<QWidget *> readingOrder = {
        ui->dilutionNameCombo, ui->sampleNameCombo, ui->bufferNameCombo, ui->totalVolumeSpin,
        ui->unitsVolCombo,     ui->quantitySpin,    ui->unitsConcCombo,  ui->molarMassSpinBox,
        ui->minValueSpin,      ui->maxValueSpin,    ui->outputUnitCombo, ui->radioLog,
        ui->radioLinear,       ui->replicatesSpinBox, ui->fillOrderComboBox, ui->applyButton,
        ui->calculateButton};
    for (int k = 1; k < readingOrder.size(); ++k)
        setTabOrder(readingOrder.at(k - 1), readingOrder.at(k));
    // Enter presses a focused button, as Space does.
    ui->applyButton->setAutoDefault(true);
    ui->calculateButton->setAutoDefault(true);
    // Sized to the whole arrangement, so that in a dock smaller than that
    // the form scrolls instead of cutting anything off.
    resize(sizeHint());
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
    // A field still being typed in holds what it shows once interpreted.
    for (QDoubleSpinBox *spin : numberFields())
        spin->interpretText();

    if (proxyModel->rowCount() == 0) {
        emit statusMessage(tr("No well is selected: select the wells of the series on the plate first."));
        return;
    }
    // Every check comes before the first write, so that a refused apply
    // leaves every well as it was.
    QString refusal = refusalOfInputs();
    const int replicates = ui->replicatesSpinBox->value();
    if (refusal.isEmpty() && proxyModel->rowCount() % replicates != 0) {
        refusal = tr("%1 selected wells cannot hold %2 replicates of each concentration: select a multiple of "
                     "%2 wells.")
                          .arg(proxyModel->rowCount())
                          .arg(replicates);
    }
    if (!refusal.isEmpty()) {
        QMessageBox::warning(this, tr("Oooops!"), refusal);
        return;
    }

    const QList<QPair<int, QVariant>> writes = {
        {PlateColumn::DilutionName, ui->dilutionNameCombo->currentText()},
        {PlateColumn::Sample, ui->sampleNameCombo->currentText()},
        {PlateColumn::Buffer, ui->bufferNameCombo->currentText()},
        {PlateColumn::StockConcUnits, Converter::plainUnit(ui->unitsConcCombo->currentText())},
        {PlateColumn::WellVolume, ui->totalVolumeSpin->value()},
        {PlateColumn::VolumeUnits, Converter::plainUnit(ui->unitsVolCombo->currentText())},
        {PlateColumn::StockConc, ui->quantitySpin->value()},
        {PlateColumn::ConcUnits, Converter::plainUnit(ui->outputUnitCombo->currentText())},
    };
    const double molarMass = ui->molarMassSpinBox->value();

    // The rows are fixed as wells before the first write: a table sorted by
    // one of the written columns would otherwise move rows under the loop.
    QList<int> wells;
    for (int row = 0; row < proxyModel->rowCount(); ++row)
        wells.append(proxyModel->mapToSource(proxyModel->index(row, PlateColumn::Well)).row());
    {
        // One batch with the series fill, so that each row is recomputed
        // once, after its last cell is written.
        BulkWrite bulk(proxyModel);
        for (int well : qAsConst(wells)) {
            proxyModel->setWellData(well, PlateColumn::Well, molarMass, molarMassRole);
            for (const auto &write : writes)
                proxyModel->setWellData(well, write.first, write.second);
        }

        proxyModel->concUnit = Converter::plainUnit(ui->outputUnitCombo->currentText());
        proxyModel->molarMass = molarMass;

        const bool linear = ui->radioLinear->isChecked();
        emit fillLayoutChosen(replicates, ui->fillOrderComboBox->currentIndex() == 1 ? FillOrder::ColumnByColumn
                                                                                     : FillOrder::RowByRow);
        emit calculateQuantitiesParams(linear ? linearMode : exponentialMode, ui->minValueSpin->value(),
                                       ui->maxValueSpin->value());
    }
    emit applied();
}

QList<QDoubleSpinBox *> DilutionDefiner::numberFields() const
{
    return {ui->totalVolumeSpin, ui->quantitySpin, ui->molarMassSpinBox, ui->minValueSpin, ui->maxValueSpin};
}

QString DilutionDefiner::refusalOfInputs() const
{
    for (const QDoubleSpinBox *spin : numberFields()) {
        const auto *decimal = static_cast<const DecimalSpinBox *>(spin);
        if (!decimal->refusedText().isEmpty())
            return decimal->refusal();
    }
    if (!ui->radioLinear->isChecked() && ui->minValueSpin->value() == 0)
        return tr("Can not start with zero with the log option");

    // Names pasted from elsewhere may carry characters no file can hold.
    const QList<QPair<QComboBox *, QLabel *>> names = {{ui->dilutionNameCombo, ui->label_4},
                                                      {ui->sampleNameCombo, ui->label_5},
                                                      {ui->bufferNameCombo, ui->label_6}};
    for (const auto &name : names) {
        const QString character = unwritableCharacter(name.first->currentText());
        if (!character.isEmpty()) {
            return tr("%1: the character %2 cannot be kept in an experiment file. Remove it.")
                    .arg(name.second->text(), character);
        }
    }

    const QString knownConcentrations =
            tr("Known concentration units: a mass (g, mg, ug, ng, pg) per a volume (L, ml, ul, nl, pl), "
               "such as ng/ul, or a molar unit (M, mM, uM, nM, pM).");
    const QString stockUnit = ui->unitsConcCombo->currentText();
    if (!Converter::knowsConcentrationUnit(stockUnit))
        return tr("The stock unit \"%1\" is not known. %2").arg(stockUnit, knownConcentrations);
    const QString seriesUnit = ui->outputUnitCombo->currentText();
    if (!Converter::knowsConcentrationUnit(seriesUnit))
        return tr("The series unit \"%1\" is not known. %2").arg(seriesUnit, knownConcentrations);
    const QString volumeUnit = ui->unitsVolCombo->currentText();
    if (!Converter::knowsVolumeUnit(volumeUnit)) {
        return tr("The volume unit \"%1\" is not known. Known volume units: L, ml, ul, nl, pl.")
                .arg(volumeUnit);
    }
    return QString();
}
