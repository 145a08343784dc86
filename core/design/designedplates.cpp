/*
 * Turns a compound list and design options into finished files in memory, then into the named set
 * to be written. makeDesignedFiles() places the compounds, fills a plate table for each plate,
 * plans it and keeps its experiment and layout bytes; designedFileSet() then pairs these with
 * names from designedFileName(). Nothing is written to disk here, and results are handed over only
 * when everything succeeded.
 */
#include "core/design/designedplates.h"

#include "core/design/designfile.h"
#include "core/file/platetablewrites.h"
#include "core/outputs/layout.h"
#include "core/plan/platechecks.h"
#include "core/plan/plateplan.h"
#include "core/plate/model.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("DesignedPlates", text);
}

} // namespace

bool makeDesignedFiles(const QList<Compound> &compounds, const DesignOptions &options, DesignedFiles *files,
                       QString *error)
{
    QList<DesignedPlate> plates;
    if (!designPlates(compounds, options, &plates, error))
        return false;
    DesignedFiles made;
    QStringList problems;
    const DesignAttributes design = designAttributes(compounds, options);
    for (int k = 0; k < plates.size(); ++k) {
        const ExperimentContent content = designedContent(plates.at(k), compounds, options);
        // Declared before the model so that it outlives it.
        QObject owner;
        Model model(&owner);
        PlateTable *table = model.createPlateTable(&owner);
        // The plate gets its format before the records are written into its wells.
        table->resetPlate(content.format);
        writeRecords(content, table);
        PlateChecks checks;
        const PlatePlan planned = planPlate(seriesRows(table), content.limits, &checks);
        // Refusals and findings count alike, and one of either fails the whole design. The loop
        // still goes on, so the message covers every plate.
        QStringList said = planned.refusals + findingTexts(planned.findings);
        if (!said.isEmpty()) {
            problems.append(tr("Plate %1:").arg(k + 1));
            problems += said;
        }
        made.plates.append(experimentBytes(table, experimentKeys(model.columnKeys()), content.limits, design));
        made.layouts.append(layoutCsv(table));
    }
    if (!problems.isEmpty()) {
        *error = tr("The design cannot be pipetted:\n%1").arg(problems.join(QLatin1Char('\n')));
        return false;
    }
    made.placed = plates;
    *files = made;
    return true;
}

// "run/screen.tessaro" as number 2 gives "run/screen-2.tessaro"; number 1 with the suffix "csv"
// gives "run/screen.csv".
QString designedFileName(const QString &firstPlate, int number, const QString &suffix)
{
    const QFileInfo first(firstPlate);
    const QString extension = suffix.isEmpty() ? first.suffix() : suffix;
    QString base = first.completeBaseName();
    if (first.suffix().isEmpty())
        base = first.fileName();
    const QString name = (number > 1 ? QStringLiteral("%1-%2").arg(base).arg(number) : base)
            + (extension.isEmpty() ? QString() : QLatin1Char('.') + extension);
    // QFileInfo gives "." as the path of a bare name too, so "./" is kept only where it was typed.
    return first.path() == QLatin1String(".") && !firstPlate.startsWith(QLatin1String("./"))
            ? name
            : first.path() + QLatin1Char('/') + name;
}

bool designedFileSet(const DesignedFiles &files, const QString &firstPlate, FirstPlate first,
                     const QString &compoundList, QList<QPair<QString, QByteArray>> *set, QString *error)
{
    QList<QPair<QString, QByteArray>> made;
    for (int k = 0; k < files.plates.size(); ++k) {
        // The first plate can be left out, but its layout is still in the set.
        if (k > 0 || first == FirstPlate::Written)
            made.append({designedFileName(firstPlate, k + 1), files.plates.at(k)});
        made.append({designedFileName(firstPlate, k + 1, QStringLiteral("csv")), files.layouts.at(k)});
    }
    const QFileInfo list(compoundList);
    for (const auto &file : qAsConst(made)) {
        const QFileInfo target(file.first);
        // With "screen.csv" as the list and "screen.tessaro" as the first plate, the first layout
        // would overwrite the list. Canonical paths also catch a symbolic link, but are empty for
        // a file that does not exist, hence the test before.
        if (!compoundList.isEmpty()
            && (target.absoluteFilePath() == list.absoluteFilePath()
                || (target.exists() && target.canonicalFilePath() == list.canonicalFilePath()))) {
            *error = tr("%1 is the compound list the plates are designed from: name the plates otherwise")
                             .arg(file.first);
            return false;
        }
    }
    *set = made;
    return true;
}
