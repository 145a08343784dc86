#pragma once

#include "core/design/platedesign.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The files of a design, made and checked before any is written: for each
// plate its experiment file and its layout, as Save and Export › Layout
// write them, and the placement they were made from, for a preview.
struct DesignedFiles
{
    QList<QByteArray> plates;
    QList<QByteArray> layouts;
    QList<DesignedPlate> placed;
};

// Designs the plates and plans each as any plate is planned. False, with
// each plate's series that cannot be made or pipetted and why, when one
// cannot; nothing is made then.
bool makeDesignedFiles(const QList<Compound> &compounds, const DesignOptions &options, DesignedFiles *files,
                       QString *error);

// The file of the plate numbered from 1 beside the first: "plate.tessaro",
// "plate-2.tessaro", ...; with another suffix, its layout: "plate-2.csv".
QString designedFileName(const QString &firstPlate, int number, const QString &suffix = QString());

// Whether to write the first plate's own file with the others, or keep it
// elsewhere (the window holds it, unsaved).
enum class FirstPlate { Written, Kept };

// The files to write for the designed plates beside the first: each plate
// and each plate's layout. False, naming the file, when one of them is the
// compound list the plates are designed from: writing it would lose the list.
bool designedFileSet(const DesignedFiles &files, const QString &firstPlate, FirstPlate first,
                     const QString &compoundList, QList<QPair<QString, QByteArray>> *set, QString *error);
