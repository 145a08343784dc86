#pragma once

class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;
class QWidget;

// The widget tree of the dilution form, built in code: one column of
// layouts that sizes the form to what its labels and fields need, so that
// no field is ever cut; where its dock is smaller, the dock scrolls. The
// form keeps one of these and exposes it to its owner.
class DilutionDefinerUi
{
public:
    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);

    // the form's column, top to bottom
    QVBoxLayout *formLayout = nullptr;
    // every labelled field in three columns: label, number or name, unit;
    // a label too long for its column stands above its field
    QGridLayout *fieldsLayout = nullptr;

    // names
    QLabel *dilutionNameLabel = nullptr;
    QComboBox *dilutionNameCombo = nullptr;
    QLabel *sampleNameLabel = nullptr;
    QComboBox *sampleNameCombo = nullptr;
    QLabel *bufferNameLabel = nullptr;
    QComboBox *bufferNameCombo = nullptr;

    // volume, stock and molar mass
    QLabel *totalVolumeLabel = nullptr;
    QDoubleSpinBox *totalVolumeSpin = nullptr;
    QComboBox *unitsVolCombo = nullptr;
    QLabel *quantityLabel = nullptr;
    QDoubleSpinBox *quantitySpin = nullptr;
    QComboBox *unitsConcCombo = nullptr;
    QLabel *molarMassLabel = nullptr;
    QDoubleSpinBox *molarMassSpinBox = nullptr;
    QLabel *molarMassUnitLabel = nullptr;

    // the series: bounds and unit
    QLabel *minValueLabel = nullptr;
    QDoubleSpinBox *minValueSpin = nullptr;
    QLabel *maxValueLabel = nullptr;
    QDoubleSpinBox *maxValueSpin = nullptr;
    QLabel *outputUnitLabel = nullptr;
    QComboBox *outputUnitCombo = nullptr;

    // the kind of steps; the factor belongs to "Highest, factor"
    QLabel *incrementLabel = nullptr;
    QRadioButton *radioLog = nullptr;
    QRadioButton *radioLinear = nullptr;
    QRadioButton *radioFactor = nullptr;
    QHBoxLayout *factorLayout = nullptr;
    QLabel *factorLabel = nullptr;
    QDoubleSpinBox *factorSpin = nullptr;

    // the vehicle every well is kept at (empty: none) and its shares
    QLabel *vehicleLabel = nullptr;
    QComboBox *vehicleCombo = nullptr;
    QLabel *vehicleInStockLabel = nullptr;
    QDoubleSpinBox *vehicleInStockSpin = nullptr;
    QLabel *vehicleInWellsLabel = nullptr;
    QDoubleSpinBox *vehicleInWellsSpin = nullptr;

    // replicates of each concentration and the direction they are laid out
    // in, below the fields
    QHBoxLayout *replicatesLayout = nullptr;
    QLabel *replicatesLabel = nullptr;
    QSpinBox *replicatesSpinBox = nullptr;
    QLabel *fillOrderLabel = nullptr;
    QComboBox *fillOrderComboBox = nullptr;
    // and the vehicle controls after each series, in fill order
    QLabel *controlsLabel = nullptr;
    QSpinBox *controlsSpinBox = nullptr;

    // the form's two actions, at its foot
    QPushButton *applyButton = nullptr;
    QPushButton *calculateButton = nullptr;
};
