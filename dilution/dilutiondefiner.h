#pragma once

#include "core/seriesfill.h"

#include <QWidget>

#include <memory>

class DilutionDefinerUi;
class ModQSortProxyModel;
class QDoubleSpinBox;

// The form that describes one dilution series. Applying it writes the names,
// units, well volume and stock concentration into every row the selection
// table shows, hands the series unit and molar mass to the proxy, and emits
// the series mode and bounds for the series fill.
class DilutionDefiner : public QWidget
{
    Q_OBJECT

public:
    DilutionDefiner(ModQSortProxyModel *tableProxy, QWidget *parent);
    ~DilutionDefiner() override;

    QSize sizeHint() const override;

signals:
    // the replicates and their layout of the apply under way; comes just
    // before the series itself
    void fillLayoutChosen(int replicates, FillOrder order);
    void calculateQuantitiesParams(byte mode, double minVal, double maxVal);
    void sendSolutionName(QString solName);
    // a word for the status bar: nothing to apply to, or a refused entry
    void statusMessage(const QString &message);
    // an apply has written its rows and its series
    void applied();

public slots:
    void slotToEmitQuantities();

public:
    // the form's widgets; the main window reaches the two buttons here
    std::unique_ptr<DilutionDefinerUi> ui;

private:
    QList<QDoubleSpinBox *> numberFields() const;
    // why the form's entries cannot be applied, or an empty text
    QString refusalOfInputs() const;

    ModQSortProxyModel *proxyModel;
};
