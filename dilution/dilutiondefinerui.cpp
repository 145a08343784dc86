#include "dilution/dilutiondefinerui.h"

#include "core/plateformat.h"

#include "dilution/decimalspinbox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QVariant>

namespace {

template <typename T>
T *named(T *object, const char *name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

QSpacerItem *horizontalSpacer()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

void setFixedPolicy(QWidget *widget, QSizePolicy::Policy vertical)
{
    QSizePolicy policy(QSizePolicy::Fixed, vertical);
    policy.setHorizontalStretch(0);
    policy.setVerticalStretch(0);
    policy.setHeightForWidth(widget->sizePolicy().hasHeightForWidth());
    widget->setSizePolicy(policy);
}

QDoubleSpinBox *spinBox(QWidget *parent, const char *name, double minimum, double maximum, int decimals)
{
    auto *spin = named(new DecimalSpinBox(parent), name);
    spin->setDecimals(decimals);
    spin->setMinimum(minimum);
    spin->setMaximum(maximum);
    return spin;
}

} // namespace

void DilutionDefinerUi::setupUi(QWidget *form)
{
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("DilutionDefiner"));
    form->resize(329, 531);

    applyButton = named(new QPushButton(form), "applyButton");
    applyButton->setGeometry(QRect(10, 340, 171, 23));

    layoutWidget = named(new QWidget(form), "layoutWidget");
    layoutWidget->setGeometry(QRect(10, 10, 311, 231));
    verticalLayout_2 = named(new QVBoxLayout(layoutWidget), "verticalLayout_2");
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    label_4 = named(new QLabel(layoutWidget), "label_4");
    verticalLayout_2->addWidget(label_4);
    dilutionNameCombo = named(new QComboBox(layoutWidget), "dilutionNameCombo");
    dilutionNameCombo->setEditable(true);
    verticalLayout_2->addWidget(dilutionNameCombo);
    label_5 = named(new QLabel(layoutWidget), "label_5");
    verticalLayout_2->addWidget(label_5);
    sampleNameCombo = named(new QComboBox(layoutWidget), "sampleNameCombo");
    sampleNameCombo->setEditable(true);
    verticalLayout_2->addWidget(sampleNameCombo);
    label_6 = named(new QLabel(layoutWidget), "label_6");
    verticalLayout_2->addWidget(label_6);
    line = named(new QFrame(layoutWidget), "line");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    verticalLayout_2->addWidget(line);
    bufferNameCombo = named(new QComboBox(layoutWidget), "bufferNameCombo");
    bufferNameCombo->setEditable(true);
    verticalLayout_2->addWidget(bufferNameCombo);

    horizontalLayout_3 = named(new QHBoxLayout, "horizontalLayout_3");
    label_7 = named(new QLabel(layoutWidget), "label_7");
    setFixedPolicy(label_7, QSizePolicy::Preferred);
    horizontalLayout_3->addWidget(label_7);
    horizontalLayout_3->addItem(horizontalSpacer());
    totalVolumeSpin = spinBox(layoutWidget, "totalVolumeSpin", 0, 999999, 4);
    setFixedPolicy(totalVolumeSpin, QSizePolicy::Fixed);
    totalVolumeSpin->setValue(100);
    horizontalLayout_3->addWidget(totalVolumeSpin);
    unitsVolCombo = named(new QComboBox(layoutWidget), "unitsVolCombo");
    setFixedPolicy(unitsVolCombo, QSizePolicy::Fixed);
    unitsVolCombo->setEditable(true);
    horizontalLayout_3->addWidget(unitsVolCombo);
    verticalLayout_2->addLayout(horizontalLayout_3);

    horizontalLayout = named(new QHBoxLayout, "horizontalLayout");
    label_8 = named(new QLabel(layoutWidget), "label_8");
    setFixedPolicy(label_8, QSizePolicy::Preferred);
    horizontalLayout->addWidget(label_8);
    horizontalLayout->addItem(horizontalSpacer());
    quantitySpin = spinBox(layoutWidget, "quantitySpin", 0, 999999, 6);
    setFixedPolicy(quantitySpin, QSizePolicy::Fixed);
    quantitySpin->setValue(1000);
    horizontalLayout->addWidget(quantitySpin);
    unitsConcCombo = named(new QComboBox(layoutWidget), "unitsConcCombo");
    setFixedPolicy(unitsConcCombo, QSizePolicy::Fixed);
    unitsConcCombo->setEditable(true);
    horizontalLayout->addWidget(unitsConcCombo);
    verticalLayout_2->addLayout(horizontalLayout);

    horizontalLayout_2 = named(new QHBoxLayout, "horizontalLayout_2");
    label_3 = named(new QLabel(layoutWidget), "label_3");
    horizontalLayout_2->addWidget(label_3);
    horizontalLayout_2->addItem(horizontalSpacer());
    molarMassSpinBox = spinBox(layoutWidget, "molarMassSpinBox", 1, 1000000, 4);
    horizontalLayout_2->addWidget(molarMassSpinBox);
    label_9 = named(new QLabel(layoutWidget), "label_9");
    horizontalLayout_2->addWidget(label_9);
    verticalLayout_2->addLayout(horizontalLayout_2);

    calculateButton = named(new QPushButton(form), "calculateButton");
    calculateButton->setGeometry(QRect(10, 380, 171, 23));

    verticalLayoutWidget = named(new QWidget(form), "verticalLayoutWidget");
    verticalLayoutWidget->setGeometry(QRect(10, 260, 281, 81));
    verticalLayout_3 = named(new QVBoxLayout(verticalLayoutWidget), "verticalLayout_3");
    verticalLayout_3->setContentsMargins(0, 0, 0, 0);
    horizontalLayout_5 = named(new QHBoxLayout, "horizontalLayout_5");
    horizontalLayout_6 = named(new QHBoxLayout, "horizontalLayout_6");

    verticalLayout_4 = named(new QVBoxLayout, "verticalLayout_4");
    label = named(new QLabel(verticalLayoutWidget), "label");
    verticalLayout_4->addWidget(label);
    minValueSpin = spinBox(verticalLayoutWidget, "minValueSpin", 0, 999999, 6);
    verticalLayout_4->addWidget(minValueSpin);
    horizontalLayout_6->addLayout(verticalLayout_4);
    horizontalLayout_6->addItem(horizontalSpacer());

    verticalLayout_5 = named(new QVBoxLayout, "verticalLayout_5");
    label_2 = named(new QLabel(verticalLayoutWidget), "label_2");
    verticalLayout_5->addWidget(label_2);
    maxValueSpin = spinBox(verticalLayoutWidget, "maxValueSpin", 0, 999999, 6);
    maxValueSpin->setValue(10);
    verticalLayout_5->addWidget(maxValueSpin);
    horizontalLayout_6->addLayout(verticalLayout_5);
    horizontalLayout_6->addItem(horizontalSpacer());

    verticalLayout = named(new QVBoxLayout, "verticalLayout");
    label_12 = named(new QLabel(verticalLayoutWidget), "label_12");
    setFixedPolicy(label_12, QSizePolicy::Preferred);
    verticalLayout->addWidget(label_12);
    outputUnitCombo = named(new QComboBox(verticalLayoutWidget), "outputUnitCombo");
    outputUnitCombo->setEditable(true);
    verticalLayout->addWidget(outputUnitCombo);
    horizontalLayout_6->addLayout(verticalLayout);

    horizontalLayout_5->addLayout(horizontalLayout_6);
    verticalLayout_3->addLayout(horizontalLayout_5);

    horizontalLayout_7 = named(new QHBoxLayout, "horizontalLayout_7");
    label_11 = named(new QLabel(verticalLayoutWidget), "label_11");
    horizontalLayout_7->addWidget(label_11);
    radioLog = named(new QRadioButton(verticalLayoutWidget), "radioLog");
    horizontalLayout_7->addWidget(radioLog);
    radioLinear = named(new QRadioButton(verticalLayoutWidget), "radioLinear");
    radioLinear->setChecked(true);
    horizontalLayout_7->addWidget(radioLinear);
    verticalLayout_3->addLayout(horizontalLayout_7);

    replicatesWidget = named(new QWidget(form), "replicatesWidget");
    replicatesWidget->setGeometry(QRect(10, 420, 281, 30));
    replicatesLayout = named(new QHBoxLayout(replicatesWidget), "replicatesLayout");
    replicatesLayout->setContentsMargins(0, 0, 0, 0);
    replicatesLabel = named(new QLabel(replicatesWidget), "replicatesLabel");
    replicatesLayout->addWidget(replicatesLabel);
    replicatesSpinBox = named(new QSpinBox(replicatesWidget), "replicatesSpinBox");
    replicatesSpinBox->setRange(1, PlateFormat::standardFormats().constLast().wellCount());
    replicatesSpinBox->setValue(1);
    replicatesLabel->setBuddy(replicatesSpinBox);
    replicatesLayout->addWidget(replicatesSpinBox);
    replicatesLayout->addItem(horizontalSpacer());
    fillOrderLabel = named(new QLabel(replicatesWidget), "fillOrderLabel");
    replicatesLayout->addWidget(fillOrderLabel);
    fillOrderComboBox = named(new QComboBox(replicatesWidget), "fillOrderComboBox");
    fillOrderLabel->setBuddy(fillOrderComboBox);
    replicatesLayout->addWidget(fillOrderComboBox);

    // Stacking order, bottom to top.
    layoutWidget->raise();
    calculateButton->raise();
    verticalLayoutWidget->raise();
    applyButton->raise();
    replicatesWidget->raise();

    retranslateUi(form);
}

void DilutionDefinerUi::retranslateUi(QWidget *form)
{
    auto tr = [](const char *text) { return QCoreApplication::translate("DilutionDefiner", text); };
    form->setProperty("SelectionWidgetTitle", QVariant(tr("Form")));
    applyButton->setText(tr("Apply parameters to plate"));
    label_4->setText(tr("Dilution Name"));
    label_5->setText(tr("Sample Name"));
    label_6->setText(tr("Buffer"));
    label_7->setText(tr("Final sample volume (per well)"));
    label_8->setText(tr("Stock concentration"));
    label_3->setText(tr("Molar mass"));
    label_9->setText(tr("g/mol"));
    calculateButton->setText(tr("Calculate from plate data"));
    label->setText(tr("min value"));
    label_2->setText(tr("max value"));
    label_12->setText(tr("Output units concentration"));
    label_11->setText(tr("Increment"));
    radioLog->setText(tr("Exponential"));
    radioLinear->setText(tr("Linear"));
    replicatesLabel->setText(tr("Replicates"));
    fillOrderLabel->setText(tr("Fill"));
    fillOrderComboBox->clear();
    fillOrderComboBox->addItems({tr("Row by row"), tr("Column by column")});
}
