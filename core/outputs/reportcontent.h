#pragma once

#include "core/plan/shading.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The printed report as data, worked out by the core without the toolkit's
// painting: its title, its text as HTML and its drawn plate, shaded,
// labelled and marked as the window draws it, with the legend.
// The report library lays it out, prints it and makes its PDF; tessaro-cli
// hands it to that library only when it writes a PDF.
struct ReportContent
{
    // where the text shows the drawn plate
    static QString plateImageName() { return QStringLiteral("tessaro://plate.png"); }

    QString title;
    QString html;
    QStringList rowLabels;  // the plate's row letters, top to bottom
    int columns = 0;
    QVector<ShadeColour> wellColours; // each well's colour, row by row
    QStringList wellLabels; // each well's concentration as the window shows it, row by row
    QVector<bool> controls; // whether each well is a control, row by row
    QList<SeriesShading> legend;
};
