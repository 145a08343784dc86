// Reading time against the file's size for every hostile shape of file the
// reader has met: each at four sizes, each double the one before, read as
// Open reads them. Reading is linear when each time is at most 2.5 times the
// one before; a shape the reader takes ever more slowly shows as a ratio
// near 4. Prints one table and fails when a ratio is above 2.5.

#include "core/file/experimentfile.h"
#include "core/plate/model.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QByteArray record = "<Well Well=\"A1\" Sample=\"s\"/>";

QByteArray document(const QByteArray &inside)
{
    return "<!DOCTYPE TessaroDoc>\n<TessaroDoc>\n" + inside + "\n</TessaroDoc>\n";
}

// The text made by numbering each of count copies of a pattern ("%1" is the number).
QByteArray numbered(const char *pattern, int count)
{
    QByteArray text;
    for (int k = 0; k < count; ++k)
        text += QByteArray(pattern).replace("%1", QByteArray::number(k));
    return text;
}

struct Shape
{
    const char *name;
    int smallest; // the count of what repeats in the smallest file
    QByteArray (*file)(int count);
};

const Shape shapes[] = {
    {"a long comment (characters)", 2 * 1024 * 1024,
     [](int count) { return document("<!--" + QByteArray(count, 'c') + "-->" + record); }},
    {"many attributes on one element", 100000,
     [](int count) { return document("<Well Well=\"A1\"" + numbered(" a%1=\"x\"", count) + "/>"); }},
    {"records of 60 attributes each", 2000,
     [](int count) {
         return document(QByteArray("<Well Well=\"A1\"" + numbered(" a%1=\"x\"", 59) + "/>\n").repeated(count));
     }},
    {"declarations in the document type", 40000,
     [](int count) {
         return "<!DOCTYPE TessaroDoc [\n" + numbered("<!ATTLIST Well a%1 CDATA \"x\">\n", count) + "]>\n<TessaroDoc>"
                 + record + "</TessaroDoc>\n";
     }},
    {"nested namespace declarations", 160000,
     [](int count) { return document("<Well Well=\"A1\">" + QByteArray("<a xmlns:p=\"u\">").repeated(count)); }},
    {"a namespace declared on each record", 20000,
     [](int count) { return document(numbered("<Well xmlns:p%1=\"u\" Well=\"A1\"/>\n", count)); }},
    {"nesting (levels)", 500000,
     [](int count) { return document("<Well Well=\"A1\">" + QByteArray("<n>").repeated(count)); }},
    {"a long element name", 1024 * 1024,
     [](int count) { return document("<" + QByteArray(count, 'n') + " Well=\"A1\"/>"); }},
    {"a long attribute name", 1024 * 1024,
     [](int count) { return document("<Well Well=\"A1\" " + QByteArray(count, 'n') + "=\"x\"/>"); }},
    {"a long molar mass (digits)", 250000,
     [](int count) { return document("<Well Well=\"A1\" Molar_mass=\"1" + QByteArray(count, '0') + "\"/>"); }},
    {"a long limit (digits)", 250000,
     [](int count) {
         return "<TessaroDoc MinimumVolume=\"0." + QByteArray(count, '0') + "1\">" + record + "</TessaroDoc>\n";
     }},
};

constexpr int sizes = 4;
constexpr int rounds = 9;

// One reading in microseconds: reads again until 20 ms have passed, so that
// a refusal in microseconds is timed as well as a reading in seconds.
double readingMicroseconds(const QByteArray &bytes, const QStringList &keys, bool *read)
{
    QElapsedTimer timer;
    timer.start();
    int readings = 0;
    do {
        ExperimentContent content;
        QString error;
        *read = readExperiment(bytes, keys, &content, &error);
        ++readings;
    } while (timer.nsecsElapsed() < 20000000);
    return timer.nsecsElapsed() / 1000.0 / readings;
}

} // namespace

int main(int argc, char *argv[])
{
    // Every buffer past 128 KiB on pages of its own, as the allocator starts
    // out: left to itself it raises that threshold as large buffers are
    // freed, and the same reading of a long comment then takes three times
    // longer or shorter from one round to the next, whatever the size.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    QCoreApplication app(argc, argv);
    QObject owner;
    const QStringList keys = experimentKeys(Model(&owner).columnKeys());
    bool linear = true;
    std::printf("| hostile file | sizes | read | times | ratios | at most 2.5 |\n|---|---|---|---|---|---|\n");
    for (const Shape &shape : shapes) {
        QByteArray files[sizes];
        std::vector<double> readings[sizes];
        bool read = false;
        for (int k = 0; k < sizes; ++k)
            files[k] = shape.file(shape.smallest << k);
        // The sizes in turn, round after round, so that whatever else the
        // machine does falls on each of them alike. The median counts: a
        // long comment is now and then read much faster than usual (when
        // the reader's buffer happens to grow in place), and the least
        // reading would compare such a lucky one with a usual one.
        for (int round = 0; round < rounds; ++round) {
            for (int k = 0; k < sizes; ++k)
                readings[k].push_back(readingMicroseconds(files[k], keys, &read));
        }
        double median[sizes];
        for (int k = 0; k < sizes; ++k) {
            std::nth_element(readings[k].begin(), readings[k].begin() + rounds / 2, readings[k].end());
            median[k] = readings[k][rounds / 2];
        }
        QString sizesText, timesText, ratiosText;
        bool within = true;
        for (int k = 0; k < sizes; ++k) {
            sizesText += QStringLiteral("%1%2 MB").arg(k == 0 ? "" : ", ").arg(files[k].size() / 1e6, 0, 'f', 1);
            timesText += QStringLiteral("%1%2 us").arg(k == 0 ? "" : ", ").arg(median[k], 0, 'f', median[k] < 100 ? 1 : 0);
            if (k > 0) {
                const double ratio = median[k] / median[k - 1];
                within = within && ratio <= 2.5;
                ratiosText += QStringLiteral("%1%2").arg(k == 1 ? "" : ", ").arg(ratio, 0, 'f', 2);
            }
        }
        linear = linear && within;
        std::printf("| %s | %s | %s | %s | %s | %s |\n", shape.name, qPrintable(sizesText), read ? "read" : "refused",
                    qPrintable(timesText), qPrintable(ratiosText), within ? "yes" : "NO");
    }
    return linear ? 0 : 1;
}
