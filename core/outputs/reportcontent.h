#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The printed report as data, worked out by the core without the toolkit's
// painting: its title, its text as HTML and the shading of its drawn plate.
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
    QVector<int> wellReds;  // each well's red component (shadingRed), row by row
};
