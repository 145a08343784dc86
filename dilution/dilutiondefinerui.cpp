/*
 * Creates the dilution form's widgets, lays them out and gives them ranges, starting values and
 * texts. Each field is made before its label, since the label takes the field as its buddy, and
 * both then go into a grid whose rows follow the reading order. The widgets are children of the
 * form, which deletes them; the class holds plain pointers that are null until setupUi has run.
 * Setting the texts is the last step of the setup and needs those pointers. DilutionDefiner adds
 * the unit lists, the connections and the tab order afterwards.
 */
#include "dilution/dilutiondefinerui.h"

#include "core/plate/plateformat.h"
#include "dilution/countspinbox.h"
#include "dilution/decimalspinbox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QVariant>

namespace {

// Hands back the pointer it was given, in its own type, so that a widget or layout can be created,
// named and assigned to its member in one expression without a cast.
template <typename T>
T *named(T *object, const char *name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// The box is a DecimalSpinBox behind a QDoubleSpinBox pointer. DilutionDefiner casts its number
// fields back with static_cast, which checks nothing at run time, so every one of them has to be
// made here or as the same type.
QDoubleSpinBox *spinBox(QWidget *parent, const char *name, double minimum, double maximum)
{
    auto *spin = named(new DecimalSpinBox(parent), name);
    spin->setRange(minimum, maximum);
    return spin;
}

QComboBox *editableCombo(QWidget *parent, const char *name)
{
    auto *combo = named(new QComboBox(parent), name);
    // Being editable also gives the combo its line edit and completer. DilutionDefiner sets the
    // case sensitivity of the unit combos' completers, and completer() is null for a combo that is
    // not editable.
    combo->setEditable(true);
    return combo;
}

// Leaves the text empty for retranslateUi. Labels that belong to no single field, such as a unit
// or a heading, pass no buddy.
QLabel *label(QWidget *parent, const char *name, QWidget *buddy = nullptr)
{
    auto *text = named(new QLabel(parent), name);
    text->setBuddy(buddy);
    return text;
}

} // namespace

void DilutionDefinerUi::setupUi(QWidget *form)
{
    // A name the caller has already given the form is kept.
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("DilutionDefiner"));

    formLayout = named(new QVBoxLayout(form), "formLayout");
    // The form is always as large as its labels and fields need, and its
    // dock never narrower: where the dock is shorter, it scrolls the form
    // instead of squeezing a field.
    formLayout->setSizeConstraint(QLayout::SetFixedSize);
    // Kept close together, so that the whole form fits beside the plate on
    // a laptop screen.
    formLayout->setContentsMargins(6, 6, 6, 6);
    // Created without a parent: addLayout below makes it part of the form's layout, which then
    // owns it.
    fieldsLayout = named(new QGridLayout, "fieldsLayout");
    fieldsLayout->setVerticalSpacing(4);
    formLayout->addLayout(fieldsLayout);

    dilutionNameCombo = editableCombo(form, "dilutionNameCombo");
    dilutionNameLabel = label(form, "dilutionNameLabel", dilutionNameCombo);
    sampleNameCombo = editableCombo(form, "sampleNameCombo");
    sampleNameLabel = label(form, "sampleNameLabel", sampleNameCombo);
    bufferNameCombo = editableCombo(form, "bufferNameCombo");
    bufferNameLabel = label(form, "bufferNameLabel", bufferNameCombo);
    fieldsLayout->addWidget(dilutionNameLabel, 0, 0);
    // The last two numbers are the span, one row by two columns: a name has no unit, so its combo
    // also takes the unit's column.
    fieldsLayout->addWidget(dilutionNameCombo, 0, 1, 1, 2);
    fieldsLayout->addWidget(sampleNameLabel, 1, 0);
    fieldsLayout->addWidget(sampleNameCombo, 1, 1, 1, 2);
    fieldsLayout->addWidget(bufferNameLabel, 2, 0);
    fieldsLayout->addWidget(bufferNameCombo, 2, 1, 1, 2);

    totalVolumeSpin = spinBox(form, "totalVolumeSpin", 0, 999999);
    // Values are set after the range, because a spin box clamps to the range it has at that
    // moment: a QDoubleSpinBox starts with a maximum of 99.99 and would cut this 100.
    totalVolumeSpin->setValue(100);
    unitsVolCombo = editableCombo(form, "unitsVolCombo");
    totalVolumeLabel = label(form, "totalVolumeLabel", totalVolumeSpin);
    quantitySpin = spinBox(form, "quantitySpin", 0, 1e9);
    quantitySpin->setValue(1000);
    unitsConcCombo = editableCombo(form, "unitsConcCombo");
    quantityLabel = label(form, "quantityLabel", quantitySpin);
    molarMassSpinBox = spinBox(form, "molarMassSpinBox", 1, 1000000);
    molarMassLabel = label(form, "molarMassLabel", molarMassSpinBox);
    molarMassUnitLabel = label(form, "molarMassUnitLabel");
    // The volume's label is longer than the column of labels and stands
    // above its field; the others stand beside theirs.
    fieldsLayout->addWidget(totalVolumeLabel, 3, 0, 1, 3);
    fieldsLayout->addWidget(totalVolumeSpin, 4, 1);
    fieldsLayout->addWidget(unitsVolCombo, 4, 2);
    fieldsLayout->addWidget(quantityLabel, 5, 0);
    fieldsLayout->addWidget(quantitySpin, 5, 1);
    fieldsLayout->addWidget(unitsConcCombo, 5, 2);
    fieldsLayout->addWidget(molarMassLabel, 6, 0);
    fieldsLayout->addWidget(molarMassSpinBox, 6, 1);
    fieldsLayout->addWidget(molarMassUnitLabel, 6, 2);

    // Zero is allowed here because a linear series may start from it; DilutionDefiner refuses it
    // on apply for the other kinds of steps.
    minValueSpin = spinBox(form, "minValueSpin", 0, 1e9);
    minValueLabel = label(form, "minValueLabel", minValueSpin);
    maxValueSpin = spinBox(form, "maxValueSpin", 0, 1e9);
    maxValueSpin->setValue(10);
    maxValueLabel = label(form, "maxValueLabel", maxValueSpin);
    outputUnitCombo = editableCombo(form, "outputUnitCombo");
    outputUnitLabel = label(form, "outputUnitLabel", outputUnitCombo);
    fieldsLayout->addWidget(minValueLabel, 7, 0);
    fieldsLayout->addWidget(minValueSpin, 7, 1);
    fieldsLayout->addWidget(maxValueLabel, 8, 0);
    fieldsLayout->addWidget(maxValueSpin, 8, 1);
    fieldsLayout->addWidget(outputUnitLabel, 9, 0, 1, 2);
    fieldsLayout->addWidget(outputUnitCombo, 9, 2);

    // The third kind of steps stands below the other two, its factor in
    // the column of the numbers.
    incrementLabel = label(form, "incrementLabel");
    radioLog = named(new QRadioButton(form), "radioLog");
    radioLinear = named(new QRadioButton(form), "radioLinear");
    // Radio buttons with the same parent exclude one another, so these three form one choice
    // without a button group.
    radioLinear->setChecked(true);
    radioFactor = named(new QRadioButton(form), "radioFactor");
    // 1:1000 a step is more than any series needs, and keeps the box narrow.
    factorSpin = spinBox(form, "factorSpin", 1, 1000);
    // With the highest at 10 and four points, a factor of 3 gives 10, 3.33, 1.11 and 0.37: the
    // lowest is 10 / 3^3. The range starts at 1, so the division by the factor's power never meets
    // zero.
    factorSpin->setValue(3);
    factorLabel = label(form, "factorLabel", factorSpin);
    factorLayout = named(new QHBoxLayout, "factorLayout");
    factorLayout->addWidget(factorLabel);
    factorLayout->addWidget(factorSpin);
    factorLayout->addStretch();
    fieldsLayout->addWidget(incrementLabel, 10, 0);
    fieldsLayout->addWidget(radioLog, 10, 1);
    fieldsLayout->addWidget(radioLinear, 10, 2);
    fieldsLayout->addWidget(radioFactor, 11, 0);
    fieldsLayout->addLayout(factorLayout, 11, 1, 1, 2);

    vehicleCombo = editableCombo(form, "vehicleCombo");
    vehicleLabel = label(form, "vehicleLabel", vehicleCombo);
    vehicleInStockSpin = spinBox(form, "vehicleInStockSpin", 0, 100);
    vehicleInStockSpin->setValue(100);
    vehicleInStockLabel = label(form, "vehicleInStockLabel", vehicleInStockSpin);
    vehicleInWellsSpin = spinBox(form, "vehicleInWellsSpin", 0, 100);
    vehicleInWellsLabel = label(form, "vehicleInWellsLabel", vehicleInWellsSpin);
    fieldsLayout->addWidget(vehicleLabel, 12, 0);
    fieldsLayout->addWidget(vehicleCombo, 12, 1, 1, 2);
    fieldsLayout->addWidget(vehicleInStockLabel, 13, 0);
    fieldsLayout->addWidget(vehicleInStockSpin, 13, 1);
    fieldsLayout->addWidget(vehicleInWellsLabel, 14, 0);
    fieldsLayout->addWidget(vehicleInWellsSpin, 14, 1);
    controlsSpinBox = named(new CountSpinBox(form), "controlsSpinBox");
    // The bound is the well count of the last standard format, not of the selection; whether the
    // controls leave wells for the series is checked on apply.
    controlsSpinBox->setRange(0, PlateFormat::standardFormats().constLast().wellCount());
    controlsLabel = label(form, "controlsLabel", controlsSpinBox);
    fieldsLayout->addWidget(controlsLabel, 15, 0);
    fieldsLayout->addWidget(controlsSpinBox, 15, 1);

    replicatesLayout = named(new QHBoxLayout, "replicatesLayout");
    replicatesSpinBox = named(new CountSpinBox(form), "replicatesSpinBox");
    // At least 1, because DilutionDefiner divides the selected wells by this count and takes the
    // remainder.
    replicatesSpinBox->setRange(1, PlateFormat::standardFormats().constLast().wellCount());
    replicatesSpinBox->setValue(1);
    replicatesLabel = label(form, "replicatesLabel", replicatesSpinBox);
    fillOrderComboBox = named(new QComboBox(form), "fillOrderComboBox");
    fillOrderLabel = label(form, "fillOrderLabel", fillOrderComboBox);
    replicatesLayout->addWidget(replicatesLabel);
    replicatesLayout->addWidget(replicatesSpinBox);
    replicatesLayout->addStretch();
    replicatesLayout->addWidget(fillOrderLabel);
    replicatesLayout->addWidget(fillOrderComboBox);

    // This row stands outside the grid, so its two labels and fields do not have to fit the grid's
    // columns.
    formLayout->addLayout(replicatesLayout);

    // The two buttons end the form, as it reads and as Tab walks it; one
    // above the other, as side by side they would widen the dock.
    applyButton = named(new QPushButton(form), "applyButton");
    // The alignment keeps the button at its own width instead of stretching it across the form.
    formLayout->addWidget(applyButton, 0, Qt::AlignLeft);
    calculateButton = named(new QPushButton(form), "calculateButton");
    formLayout->addWidget(calculateButton, 0, Qt::AlignLeft);

    // Comes last, as it dereferences the labels, buttons and fill order combo created above.
    retranslateUi(form);
}

void DilutionDefinerUi::retranslateUi(QWidget *form)
{
    // The context is the name of the DilutionDefiner class, so these texts share it with that
    // class's own tr() calls. Without a translation the English text is shown.
    auto tr = [](const char *text) { return QCoreApplication::translate("DilutionDefiner", text); };
    form->setProperty("SelectionWidgetTitle", QVariant(tr("Form")));
    applyButton->setText(tr("Apply parameters to plate"));
    // DilutionDefiner also reads the field labels back, to name the field in its refusals.
    dilutionNameLabel->setText(tr("Dilution Name"));
    sampleNameLabel->setText(tr("Sample Name"));
    bufferNameLabel->setText(tr("Buffer"));
    totalVolumeLabel->setText(tr("Final sample volume (per well)"));
    quantityLabel->setText(tr("Stock concentration"));
    molarMassLabel->setText(tr("Molar mass"));
    molarMassUnitLabel->setText(tr("g/mol"));
    calculateButton->setText(tr("Calculate from plate data"));
    minValueLabel->setText(tr("min value"));
    maxValueLabel->setText(tr("max value"));
    outputUnitLabel->setText(tr("Output units concentration"));
    incrementLabel->setText(tr("Increment"));
    radioLog->setText(tr("Exponential"));
    radioLinear->setText(tr("Linear"));
    radioFactor->setText(tr("Highest, factor"));
    factorLabel->setText(tr("Factor 1:"));
    replicatesLabel->setText(tr("Replicates"));
    vehicleLabel->setText(tr("Vehicle"));
    vehicleInStockLabel->setText(tr("Vehicle in stock (%)"));
    vehicleInWellsLabel->setText(tr("Vehicle in wells (%)"));
    controlsLabel->setText(tr("Controls per series"));
    fillOrderLabel->setText(tr("Fill"));
    // Emptied first, so that another call does not list the directions twice; the first entry is
    // then the current one.
    fillOrderComboBox->clear();
    // The order counts, not the wording: DilutionDefiner takes index 1 as column by column and
    // keeps the index in the settings.
    fillOrderComboBox->addItems({tr("Row by row"), tr("Column by column")});
}
