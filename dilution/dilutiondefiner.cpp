#include "dilution/dilutiondefiner.h"

#include "core/plate/bulkwrite.h"
#include "core/plate/converter.h"
#include "core/file/experimentfile.h"
#include "core/plate/model.h"
#include "core/plate/modqsortproxymodel.h"
#include "dilution/decimalspinbox.h"
#include "dilution/dilutiondefinerui.h"

#include <QComboBox>
#include <QCompleter>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTimer>
#include <QSpinBox>

#include <cmath>

namespace {

const QStringList concentrationUnits = {
    QStringLiteral("mg/ml"), QStringLiteral("ug/ml"), QStringLiteral("ng/ml"), QStringLiteral("pg/ml"),
    QStringLiteral("ng/ul"), QStringLiteral("pg/ul"), QStringLiteral("pg/nl"), QStringLiteral("M"),
    QStringLiteral("mM"), QStringLiteral("uM"), QStringLiteral("nM"), QStringLiteral("pM")};

// The kinds of steps as the settings keep them.
const QString linearSteps = QStringLiteral("linear");
const QString exponentialSteps = QStringLiteral("exponential");
const QString factorSteps = QStringLiteral("highest, factor");

} // namespace

DilutionDefiner::DilutionDefiner(ModQSortProxyModel *tableProxy, QWidget *parent)
    : QWidget(parent)
    , ui(new DilutionDefinerUi)
    , proxyModel(tableProxy)
    , keepTimer(new QTimer(this))
{
    ui->setupUi(this);
    keepTimer->setSingleShot(true);
    keepTimer->setInterval(2000);
    connect(keepTimer, &QTimer::timeout, this, &DilutionDefiner::writeLastApply);
    // An apply writes the rows and the series, then says applied().
    connect(ui->applyButton, &QPushButton::clicked, this, &DilutionDefiner::slotToEmitQuantities);
    connect(ui->calculateButton, &QPushButton::clicked, this, &DilutionDefiner::calculateRequested);

    for (QDoubleSpinBox *spin : numberFields()) {
        connect(static_cast<DecimalSpinBox *>(spin), &DecimalSpinBox::valueRefused, this,
                &DilutionDefiner::statusMessage);
    }
    // A refusal names its field, as its label reads.
    const QList<QPair<QDoubleSpinBox *, QLabel *>> named = {{ui->totalVolumeSpin, ui->totalVolumeLabel},
                                                           {ui->quantitySpin, ui->quantityLabel},
                                                           {ui->molarMassSpinBox, ui->molarMassLabel},
                                                           {ui->minValueSpin, ui->minValueLabel},
                                                           {ui->maxValueSpin, ui->maxValueLabel},
                                                           {ui->factorSpin, ui->factorLabel},
                                                           {ui->vehicleInStockSpin, ui->vehicleInStockLabel},
                                                           {ui->vehicleInWellsSpin, ui->vehicleInWellsLabel}};
    for (const auto &field : named)
        static_cast<DecimalSpinBox *>(field.first)->setFieldName(field.second->text());

    ui->unitsVolCombo->addItems({QStringLiteral("ml"), QStringLiteral("ul"), QStringLiteral("nl")});
    ui->unitsConcCombo->addItems(concentrationUnits);
    ui->outputUnitCombo->addItems(concentrationUnits);
    // "M" and "mM" are a thousand times apart and "m" starts "mg/ml": a
    // suggestion that ignored case would turn a typed unit into another,
    // and so would a box that took the item matching it but for case.
    for (QComboBox *units : {ui->unitsVolCombo, ui->unitsConcCombo, ui->outputUnitCombo})
        units->completer()->setCaseSensitivity(Qt::CaseSensitive);

    // Tab follows the form as it reads, top to bottom, and ends on the two
    // buttons.
    const QList<QWidget *> readingOrder = {
        ui->dilutionNameCombo, ui->sampleNameCombo,   ui->bufferNameCombo,   ui->totalVolumeSpin,
        ui->unitsVolCombo,     ui->quantitySpin,      ui->unitsConcCombo,    ui->molarMassSpinBox,
        ui->minValueSpin,      ui->maxValueSpin,      ui->outputUnitCombo,   ui->radioLog,
        ui->radioLinear,       ui->radioFactor,       ui->factorSpin,        ui->vehicleCombo,
        ui->vehicleInStockSpin, ui->vehicleInWellsSpin, ui->controlsSpinBox, ui->replicatesSpinBox,
        ui->fillOrderComboBox, ui->applyButton,       ui->calculateButton};
    for (int k = 1; k < readingOrder.size(); ++k)
        setTabOrder(readingOrder.at(k - 1), readingOrder.at(k));
    // Enter presses a focused button, as Space does.
    ui->applyButton->setAutoDefault(true);
    ui->calculateButton->setAutoDefault(true);

    // The lowest of "Highest, factor" follows everything it is made of: the
    // highest, the factor, the replicates and the wells selected.
    connect(ui->radioFactor, &QRadioButton::toggled, this, &DilutionDefiner::showStepKind);
    connect(ui->maxValueSpin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &DilutionDefiner::showStepKind);
    connect(ui->factorSpin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &DilutionDefiner::showStepKind);
    connect(ui->replicatesSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &DilutionDefiner::showStepKind);
    connect(ui->controlsSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &DilutionDefiner::showStepKind);
    connect(proxyModel, &QAbstractItemModel::rowsInserted, this, &DilutionDefiner::showStepKind);
    connect(proxyModel, &QAbstractItemModel::rowsRemoved, this, &DilutionDefiner::showStepKind);
    connect(proxyModel, &QAbstractItemModel::modelReset, this, &DilutionDefiner::showStepKind);
    connect(proxyModel, &QAbstractItemModel::layoutChanged, this, &DilutionDefiner::showStepKind);

    restoreLastApply();
    showStepKind();
}

DilutionDefiner::~DilutionDefiner()
{
    if (keepTimer->isActive())
        writeLastApply();
}

void DilutionDefiner::slotToEmitQuantities()
{
    // A field still being typed in holds what it shows once interpreted; a
    // field the form fills itself (the lowest of Highest, factor) keeps
    // its value exact.
    for (QDoubleSpinBox *spin : numberFields()) {
        if (!spin->isReadOnly())
            spin->interpretText();
    }

    if (proxyModel->rowCount() == 0) {
        emit statusMessage(tr("No well is selected: select the wells of the series on the plate first."));
        return;
    }
    // Every check comes before the first write, so that a refused apply
    // leaves every well as it was.
    QString refusal = refusalOfInputs();
    const int replicates = ui->replicatesSpinBox->value();
    const int controls = ui->controlsSpinBox->value();
    const int seriesWells = proxyModel->rowCount() - controls;
    if (refusal.isEmpty() && seriesWells < 1) {
        refusal = tr("%1 selected wells leave none for the series beside %2 controls.")
                          .arg(proxyModel->rowCount())
                          .arg(controls);
    }
    if (refusal.isEmpty() && seriesWells % replicates != 0) {
        refusal = controls == 0
                ? tr("%1 selected wells cannot hold %2 replicates of each concentration: select a multiple of "
                     "%2 wells.")
                          .arg(proxyModel->rowCount())
                          .arg(replicates)
                : tr("%1 selected wells less %2 controls cannot hold %3 replicates of each concentration.")
                          .arg(proxyModel->rowCount())
                          .arg(controls)
                          .arg(replicates);
    }
    if (!refusal.isEmpty()) {
        QMessageBox::warning(this, tr("Oooops!"), refusal);
        return;
    }

    const QString vehicle = ui->vehicleCombo->currentText().trimmed();
    const QList<QPair<int, QVariant>> writes = {
        {PlateColumn::DilutionName, ui->dilutionNameCombo->currentText()},
        {PlateColumn::Sample, ui->sampleNameCombo->currentText()},
        {PlateColumn::Buffer, ui->bufferNameCombo->currentText()},
        {PlateColumn::StockConcUnits, Converter::plainUnit(ui->unitsConcCombo->currentText())},
        {PlateColumn::WellVolume, ui->totalVolumeSpin->value()},
        {PlateColumn::VolumeUnits, Converter::plainUnit(ui->unitsVolCombo->currentText())},
        {PlateColumn::StockConc, ui->quantitySpin->value()},
        {PlateColumn::ConcUnits, Converter::plainUnit(ui->outputUnitCombo->currentText())},
        // A series without a vehicle keeps no shares, so that its file
        // stays as it was; every well starts as a sample, the controls are
        // marked by the series fill.
        {PlateColumn::Vehicle, vehicle},
        {PlateColumn::VehicleInStock, vehicle.isEmpty() ? QVariant() : QVariant(ui->vehicleInStockSpin->value())},
        {PlateColumn::VehicleInWells, vehicle.isEmpty() ? QVariant() : QVariant(ui->vehicleInWellsSpin->value())},
        {PlateColumn::Role, QVariant()},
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

        emit fillLayoutChosen(replicates,
                              ui->fillOrderComboBox->currentIndex() == 1 ? FillOrder::ColumnByColumn
                                                                         : FillOrder::RowByRow,
                              controls);
        // A highest and a factor are an exponential series from the lowest
        // they reach, computed here rather than read back from its box.
        if (fromHighestByFactor()) {
            emit calculateQuantitiesParams(FillMode::Exponential, lowestByFactor(), ui->maxValueSpin->value());
        } else {
            emit calculateQuantitiesParams(ui->radioLinear->isChecked() ? FillMode::Linear : FillMode::Exponential,
                                           ui->minValueSpin->value(), ui->maxValueSpin->value());
        }
    }
    keepLastApply();
    emit applied();
}

QList<QDoubleSpinBox *> DilutionDefiner::numberFields() const
{
    return {ui->totalVolumeSpin, ui->quantitySpin,    ui->molarMassSpinBox,   ui->minValueSpin,
            ui->maxValueSpin,    ui->factorSpin,      ui->vehicleInStockSpin, ui->vehicleInWellsSpin};
}

QString DilutionDefiner::refusalOfInputs() const
{
    // A box the user cannot type into holds no refused entry that matters:
    // the factor of another kind of steps, or the lowest the form computes.
    for (const QDoubleSpinBox *spin : numberFields()) {
        const auto *decimal = static_cast<const DecimalSpinBox *>(spin);
        if (decimal->isEnabled() && !decimal->isReadOnly() && !decimal->refusedText().isEmpty())
            return decimal->refusal();
    }
    const double lowest = fromHighestByFactor() ? lowestByFactor() : ui->minValueSpin->value();
    if (!ui->radioLinear->isChecked() && lowest == 0)
        return tr("Can not start with zero with the log option");

    // Names pasted from elsewhere may carry characters no file can hold.
    const QList<QPair<QComboBox *, QLabel *>> names = {{ui->dilutionNameCombo, ui->dilutionNameLabel},
                                                      {ui->sampleNameCombo, ui->sampleNameLabel},
                                                      {ui->bufferNameCombo, ui->bufferNameLabel},
                                                      {ui->vehicleCombo, ui->vehicleLabel}};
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

bool DilutionDefiner::fromHighestByFactor() const
{
    return ui->radioFactor->isChecked();
}

double DilutionDefiner::lowestByFactor() const
{
    // Each point is one concentration, held by as many wells as
    // replicates; the controls hold none.
    const int points =
            qMax(1, (proxyModel->rowCount() - ui->controlsSpinBox->value()) / ui->replicatesSpinBox->value());
    return ui->maxValueSpin->value() / std::pow(ui->factorSpin->value(), points - 1);
}

void DilutionDefiner::showStepKind()
{
    const bool byFactor = fromHighestByFactor();
    ui->factorLabel->setEnabled(byFactor);
    ui->factorSpin->setEnabled(byFactor);
    ui->minValueSpin->setReadOnly(byFactor);
    if (byFactor)
        ui->minValueSpin->setValue(lowestByFactor());
}

void DilutionDefiner::restoreLastApply()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("form"));
    // The very first run keeps the form's own defaults.
    if (!settings.contains(QStringLiteral("steps")))
        return;
    const QList<QPair<QComboBox *, QString>> texts = {
        {ui->dilutionNameCombo, QStringLiteral("dilutionName")}, {ui->sampleNameCombo, QStringLiteral("sample")},
        {ui->bufferNameCombo, QStringLiteral("buffer")},         {ui->unitsVolCombo, QStringLiteral("volumeUnit")},
        {ui->vehicleCombo, QStringLiteral("vehicle")},
        {ui->unitsConcCombo, QStringLiteral("stockUnit")},       {ui->outputUnitCombo, QStringLiteral("seriesUnit")}};
    for (const auto &text : texts)
        text.first->setCurrentText(settings.value(text.second, text.first->currentText()).toString());
    const QList<QPair<QDoubleSpinBox *, QString>> numbers = {
        {ui->totalVolumeSpin, QStringLiteral("wellVolume")}, {ui->quantitySpin, QStringLiteral("stock")},
        {ui->molarMassSpinBox, QStringLiteral("molarMass")}, {ui->minValueSpin, QStringLiteral("minValue")},
        {ui->maxValueSpin, QStringLiteral("maxValue")},      {ui->factorSpin, QStringLiteral("factor")},
        {ui->vehicleInStockSpin, QStringLiteral("vehicleInStock")},
        {ui->vehicleInWellsSpin, QStringLiteral("vehicleInWells")}};
    for (const auto &number : numbers)
        number.first->setValue(settings.value(number.second, number.first->value()).toDouble());
    ui->replicatesSpinBox->setValue(settings.value(QStringLiteral("replicates"), 1).toInt());
    ui->fillOrderComboBox->setCurrentIndex(settings.value(QStringLiteral("fillOrder"), 0).toInt());
    ui->controlsSpinBox->setValue(settings.value(QStringLiteral("controls"), 0).toInt());
    const QString steps = settings.value(QStringLiteral("steps")).toString();
    ui->radioLog->setChecked(steps == exponentialSteps);
    ui->radioFactor->setChecked(steps == factorSteps);
    ui->radioLinear->setChecked(steps != exponentialSteps && steps != factorSteps);
}

void DilutionDefiner::keepLastApply()
{
    lastApply.insert(QStringLiteral("dilutionName"), ui->dilutionNameCombo->currentText());
    lastApply.insert(QStringLiteral("sample"), ui->sampleNameCombo->currentText());
    lastApply.insert(QStringLiteral("buffer"), ui->bufferNameCombo->currentText());
    lastApply.insert(QStringLiteral("wellVolume"), ui->totalVolumeSpin->value());
    lastApply.insert(QStringLiteral("volumeUnit"), ui->unitsVolCombo->currentText());
    lastApply.insert(QStringLiteral("stock"), ui->quantitySpin->value());
    lastApply.insert(QStringLiteral("stockUnit"), ui->unitsConcCombo->currentText());
    lastApply.insert(QStringLiteral("molarMass"), ui->molarMassSpinBox->value());
    lastApply.insert(QStringLiteral("minValue"), ui->minValueSpin->value());
    lastApply.insert(QStringLiteral("maxValue"), ui->maxValueSpin->value());
    lastApply.insert(QStringLiteral("seriesUnit"), ui->outputUnitCombo->currentText());
    lastApply.insert(QStringLiteral("factor"), ui->factorSpin->value());
    lastApply.insert(QStringLiteral("replicates"), ui->replicatesSpinBox->value());
    lastApply.insert(QStringLiteral("fillOrder"), ui->fillOrderComboBox->currentIndex());
    lastApply.insert(QStringLiteral("controls"), ui->controlsSpinBox->value());
    lastApply.insert(QStringLiteral("vehicle"), ui->vehicleCombo->currentText());
    lastApply.insert(QStringLiteral("vehicleInStock"), ui->vehicleInStockSpin->value());
    lastApply.insert(QStringLiteral("vehicleInWells"), ui->vehicleInWellsSpin->value());
    lastApply.insert(QStringLiteral("steps"), fromHighestByFactor()    ? factorSteps
                                              : ui->radioLog->isChecked() ? exponentialSteps
                                                                          : linearSteps);
    keepTimer->start();
}

void DilutionDefiner::writeLastApply()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("form"));
    for (auto entry = lastApply.cbegin(); entry != lastApply.cend(); ++entry)
        settings.setValue(entry.key(), entry.value());
}
