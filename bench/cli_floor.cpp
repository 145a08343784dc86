#include "core/file/experimentfile.h"
#include "core/plate/model.h"
#include "core/plan/pipettinglimits.h"
#include "core/plan/series.h"
#include "core/plan/seriesplan.h"

#include <QCoreApplication>

#include <cstdio>

// The least a program does to print the procedure of an experiment file
// with the core: read the file, write its records into a plate table, plan
// every series under the bench's limits for the plate's size and print the
// text. The bench times it beside tessaro-cli procedure on the same file,
// and checks that both print the same bytes.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tessaro"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessaro"));
    if (argc != 2)
        return 2;
    QObject owner;
    Model model(&owner);
    PlateTable *plate = model.createPlateTable(&owner);
    QString error;
    ExperimentContent content;
    if (!loadExperiment(QString::fromLocal8Bit(argv[1]), &model, &content, &error))
        return 2;
    const QList<SeriesPlan> plans =
            planSeries(findSeries(seriesRows(plate)), content.limits);
    const QByteArray text = (proceduresText(plans, true) + QLatin1Char('\n')).toUtf8();
    return std::fwrite(text.constData(), 1, size_t(text.size()), stdout) == size_t(text.size()) ? 0 : 2;
}
