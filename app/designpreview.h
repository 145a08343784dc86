#pragma once

#include "core/design/compound.h"
#include "core/design/platedesign.h"

#include <QList>
#include <QWidget>

// The plates of a design as they will be filled: each well in its
// compound's colour, paler towards the lower concentrations, the vehicle
// controls grey, the rings left empty hatched, and a legend of the
// compounds under them. As many plates side by side as the width holds.
class DesignPreview : public QWidget
{
    Q_OBJECT

public:
    explicit DesignPreview(QWidget *parent = nullptr);

    void setPlates(const QList<DesignedPlate> &plates, const QList<Compound> &compounds, const DesignOptions &options);
    int plateCount() const { return shownPlates.size(); }
    // where a well of a plate (both from 0, the well in plate order) is drawn
    QRect wellRect(int plate, int well) const;
    // the colour a compound's well of this point takes (0 the lowest concentration)
    QColor compoundColour(int compound, int point) const;

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // the side of a well's square, by the plate's size
    int cellSize() const;
    QSize plateSize() const;
    int platesPerRow() const;
    QRect plateRect(int plate) const;
    int legendTop() const;
    void paintPlate(QPainter *painter, int plate) const;
    void paintLegend(QPainter *painter) const;
    void fitHeight();

    QList<DesignedPlate> shownPlates;
    QList<Compound> shownCompounds;
    DesignOptions shownOptions;
};
