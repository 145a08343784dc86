#pragma once

class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;
class QWidget;

// The widget tree of the dilution form, built in code in the designer's
// fixed arrangement: four children at fixed geometry, each holding its own
// box layouts. The form keeps one of these and exposes it to its owner.
class DilutionDefinerUi
{
public:
    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);

    // children placed at fixed geometry, bottom to top
    QWidget *layoutWidget = nullptr;
    QPushButton *calculateButton = nullptr;
    QWidget *verticalLayoutWidget = nullptr;
    QPushButton *applyButton = nullptr;

    // names, volume, stock and molar mass
    QVBoxLayout *verticalLayout_2 = nullptr;
    QLabel *label_4 = nullptr;
    QComboBox *dilutionNameCombo = nullptr;
    QLabel *label_5 = nullptr;
    QComboBox *sampleNameCombo = nullptr;
    QLabel *label_6 = nullptr;
    QFrame *line = nullptr;
    QComboBox *bufferNameCombo = nullptr;
    QHBoxLayout *horizontalLayout_3 = nullptr;
    QLabel *label_7 = nullptr;
    QDoubleSpinBox *totalVolumeSpin = nullptr;
    QComboBox *unitsVolCombo = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QLabel *label_8 = nullptr;
    QDoubleSpinBox *quantitySpin = nullptr;
    QComboBox *unitsConcCombo = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QLabel *label_3 = nullptr;
    QDoubleSpinBox *molarMassSpinBox = nullptr;
    QLabel *label_9 = nullptr;

    // the series: bounds, unit and steps
    QVBoxLayout *verticalLayout_3 = nullptr;
    QHBoxLayout *horizontalLayout_5 = nullptr;
    QHBoxLayout *horizontalLayout_6 = nullptr;
    QVBoxLayout *verticalLayout_4 = nullptr;
    QLabel *label = nullptr;
    QDoubleSpinBox *minValueSpin = nullptr;
    QVBoxLayout *verticalLayout_5 = nullptr;
    QLabel *label_2 = nullptr;
    QDoubleSpinBox *maxValueSpin = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QLabel *label_12 = nullptr;
    QComboBox *outputUnitCombo = nullptr;
    QHBoxLayout *horizontalLayout_7 = nullptr;
    QLabel *label_11 = nullptr;
    QRadioButton *radioLog = nullptr;
    QRadioButton *radioLinear = nullptr;

    // replicates of each concentration and the direction they are laid out
    // in, below the buttons
    QWidget *replicatesWidget = nullptr;
    QHBoxLayout *replicatesLayout = nullptr;
    QLabel *replicatesLabel = nullptr;
    QSpinBox *replicatesSpinBox = nullptr;
    QLabel *fillOrderLabel = nullptr;
    QComboBox *fillOrderComboBox = nullptr;
};
