#pragma once

#include "core/plan/seriesfill.h"

#include <QVariantMap>
#include <QWidget>

#include <memory>

class DilutionDefinerUi;
class ModQSortProxyModel;
class QDoubleSpinBox;
class QTimer;

// The form that describes one dilution series. Applying it writes the names,
// units, well volume and stock concentration into every row the selection
// table shows, hands the series unit and molar mass to the proxy, and emits
// the series mode and bounds for the series fill. A series is entered by its
// bounds, or as a lab describes a dose-response: a highest concentration and
// a dilution factor over as many points as the selected wells hold. The form
// starts with the entries of the last apply, kept between runs.
class DilutionDefiner : public QWidget
{
    Q_OBJECT

public:
    DilutionDefiner(ModQSortProxyModel *tableProxy, QWidget *parent);
    ~DilutionDefiner() override;

signals:
    // the replicates and their layout, and the controls after the series,
    // of the apply under way; comes just before the series itself
    void fillLayoutChosen(int replicates, FillOrder order, int controls);
    void calculateQuantitiesParams(FillMode mode, double minVal, double maxVal);
    // a word for the status bar: nothing to apply to, or a refused entry
    void statusMessage(const QString &message);
    // an apply has written its rows and its series
    void applied();
    // the user asked for the procedure of the selected wells
    void calculateRequested();

public slots:
    void slotToEmitQuantities();

public:
    // the form's widgets, for the tests that fill it in
    DilutionDefinerUi *form() const { return ui.get(); }

private:
    QList<QDoubleSpinBox *> numberFields() const;
    // why the form's entries cannot be applied, or an empty text
    QString refusalOfInputs() const;

    // "Highest, factor": the lowest concentration of as many points as the
    // selected wells hold, and the min value box that shows it
    bool fromHighestByFactor() const;
    double lowestByFactor() const;
    void showStepKind();

    // the entries of the last apply, for the next form
    void restoreLastApply();
    // keeps them at once, and writes them out once the user pauses
    void keepLastApply();
    void writeLastApply();

    std::unique_ptr<DilutionDefinerUi> ui;
    ModQSortProxyModel *proxyModel;
    // Writing the settings file takes longer than the apply itself on a
    // large plate: the entries of the last apply are written once the user
    // pauses, and when the form ends.
    QVariantMap lastApply;
    QTimer *keepTimer;
};
