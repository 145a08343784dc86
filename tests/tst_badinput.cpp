#include "app/mainwindow.h"
#include "core/plate/converter.h"
#include "core/file/experimentfile.h"
#include "core/plate/model.h"
#include "core/plate/modqsortproxymodel.h"
#include "core/plate/plateformat.h"
#include "core/plate/wellnames.h"
#include "dilution/dilutiondefiner.h"
#include "dilution/dilutiondefinerui.h"
#include "modalboxes.h"
#include "plate/plateview.h"
#include "plate/selectionwidget.h"
#include "plateharness.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QFile>
#include <QRandomGenerator>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

// Experiment files from elsewhere are untrusted: whatever they hold, opening
// one must not crash or hang, must say what it could not use, and must write
// only into the wells that its records name; a record that names no well of
// the plate refuses the whole file.
class BadInputTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void openFile_data();
    void openFile();
    void typedInput_data();
    void typedInput();

private:
    QTemporaryDir dir;
    MainWindow *window = nullptr;
};

namespace {

const QByteArray otherAttributes = " Dilution_name=\"d\" Buffer=\"b\" Concentration=\"1\" Concunits=\"ng/ul\""
                                   " Stock_volume=\"\" Buffer_volume=\"\" Well_volume=\"100\" Volume_units=\"ul\""
                                   " Stock_conc=\"1000\" Stock_conc_units=\"ng/ul\"";

QByteArray record(const QByteArray &well, const QByteArray &sample)
{
    return "<Well Well=\"" + well + "\" Sample=\"" + sample + "\"" + otherAttributes + "/>\n";
}

QByteArray document(const QByteArray &records)
{
    return "<!DOCTYPE TessaroDoc>\n<TessaroDoc>\n" + records + "</TessaroDoc>\n";
}

// What a record for well with this sample leaves in the plate: "well:column=text".
// 1 ng/ul from a 1000 ng/ul stock in 100 ul: 0.1 ul of stock and 99.9 ul of
// buffer, as the nearest doubles read with 17 digits.
QStringList recordCells(const QString &well, const QString &sample, const QString &concentration = "1",
                        const QString &stockVolume = "0.10000000000000001",
                        const QString &bufferVolume = "99.900000000000006")
{
    return {well + ":1=d", well + ":2=" + sample, well + ":3=b", well + ":4=" + concentration, well + ":5=ng/ul",
            well + ":6=" + stockVolume, well + ":7=" + bufferVolume, well + ":8=100",
            well + ":9=ul", well + ":10=1000", well + ":11=ng/ul"};
}

QByteArray randomBytes(int size)
{
    QRandomGenerator random(4242);
    QByteArray bytes(size, '\0');
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

} // namespace

void BadInputTest::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    QVERIFY(dir.isValid());
}

void BadInputTest::init()
{
    window = PlateHarness::showMainWindow();
}

void BadInputTest::cleanup()
{
    delete window;
}

void BadInputTest::openFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");     // the start of the box's text after the file name, or none
    QTest::addColumn<QStringList>("changes"); // every cell the file may change

    const QString unreadable = QStringLiteral("Cannot read file %1:\n");
    // A file that names no well of the plate is no experiment.
    const QString notExperiment = unreadable + QStringLiteral("The file is not a Tessaro experiment: it names no well");
    QTest::newRow("empty file") << QByteArray() << unreadable << QStringList();
    QTest::newRow("random bytes") << randomBytes(4096) << unreadable << QStringList();
    QTest::newRow("NUL bytes") << document(record("A1", "s")).replace("<Well", QByteArray("<\0Well", 6))
                               << unreadable << QStringList();
    QTest::newRow("invalid UTF-8") << document(record("A1", "\xff\xfe\xc3(")) << unreadable << QStringList();
    QTest::newRow("truncated XML") << document(record("A1", "s")).left(60) << unreadable << QStringList();

    QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE TessaroDoc [\n<!ENTITY lol \"lol\">\n";
    for (int level = 1; level < 10; ++level) {
        laughs += "<!ENTITY lol" + QByteArray::number(level) + " \"";
        for (int i = 0; i < 10; ++i)
            laughs += level == 1 ? QByteArray("&lol;") : "&lol" + QByteArray::number(level - 1) + ";";
        laughs += "\">\n";
    }
    laughs += "]>\n<TessaroDoc>" + record("A1", "&lol9;") + "</TessaroDoc>\n";
    QTest::newRow("billion laughs") << laughs << unreadable << QStringList();

    QByteArray repeated;
    const QByteArray a1 = record("A1", "repeated");
    repeated.reserve(50 * 1024 * 1024 + a1.size());
    while (repeated.size() < 50 * 1024 * 1024)
        repeated += a1;
    // Which of two records of a well was meant is not guessed: the file is refused.
    QTest::newRow("50 MB of one record repeated")
        << document(repeated) << unreadable + "The file names the well A1 twice, on line 3 and on line 4"
        << QStringList();

    QByteArray many;
    const QStringList names = PlateFormat().wellNames();
    for (int k = 0; k < 10000; ++k)
        many += record(names.at(k % 96).toLatin1(), "s" + QByteArray::number(k));
    QTest::newRow("10,000 records, every well many times")
        << document(many) << unreadable + "The file names the well A1 twice, on line 3 and on line 99"
        << QStringList();

    // Elements inside a record are no records, but nested deeper than any
    // file nests them they refuse the file, closed or not.
    QByteArray nested;
    for (int depth = 0; depth < 100000; ++depth)
        nested.prepend("<Node>").append("</Node>");
    const QByteArray deepRecord = record("A2", "deep").replace("/>\n", ">");
    const QString tooDeep = unreadable + QStringLiteral("The file nests elements more than 8 deep, the limit");
    QTest::newRow("deeply nested elements") << document(deepRecord + nested + "</Well>\n") << tooDeep
                                            << QStringList();
    nested.chop(7);
    QTest::newRow("deeply nested, never closed") << document(deepRecord + nested) << tooDeep << QStringList();

    const QByteArray longText(1024 * 1024, 'x');
    QTest::newRow("1 MB attribute") << document(record("B7", longText)) << QString()
                                    << recordCells("B7", QString::fromLatin1(longText));

    QTest::newRow("no record at all") << document(QByteArray()) << notExperiment << QStringList();
    // A record the plate has no well for refuses the file, the others with it.
    const QString noSuchWell = unreadable + QStringLiteral("The file names the well %2, which a plate of 96 wells "
                                                           "(8 x 12) does not have");
    QTest::newRow("Well as a pattern A.*") << document(record("A1", "s") + record("A.*", "s"))
                                           << noSuchWell.arg("%1", "A.*") << QStringList();
    QTest::newRow("Well as a catastrophic pattern") << document(record("(a*)*b", "s"))
                                                    << noSuchWell.arg("%1", "(a*)*b") << QStringList();
    QTest::newRow("Well as an alternation") << document(record("A1|B2", "s")) << noSuchWell.arg("%1", "A1|B2")
                                            << QStringList();

    // Each concentration as the file writes it, and the stock and buffer
    // volumes it leaves: a text that is no number reads as 0.
    const QList<QStringList> numbers = {{"nan", "nan", "nan"},  {"inf", "inf", "-inf"}, {"-0", "0", "100"},
                                        {"1e400", "inf", "-inf"}, {"0x10", "0", "100"},  {"1,5", "0", "100"}};
    QByteArray numberRecords;
    QStringList numberChanges;
    for (int k = 0; k < numbers.size(); ++k) {
        const QString well = names.at(24 + k);
        const QStringList &number = numbers.at(k);
        numberRecords += record(well.toLatin1(), "n").replace("Concentration=\"1\"",
                                                              "Concentration=\"" + number.at(0).toLatin1() + "\"");
        numberChanges += recordCells(well, "n", number.at(0), number.at(1), number.at(2));
    }
    QTest::newRow("numbers that are not plain") << document(numberRecords) << QString() << numberChanges;
}

void BadInputTest::openFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QFETCH(QStringList, changes);

    QFile file(dir.filePath("bad.xml"));
    QVERIFY(file.open(QFile::WriteOnly | QFile::Truncate));
    QCOMPARE(file.write(content), qint64(content.size()));
    file.close();

    QAbstractItemModel *plate = window->selectionWidget()->proxyModel()->sourceModel();
    // An opened file replaces the plate; a refused one leaves it as it was.
    const QStringList old = PlateHarness::fillOldAndExpect(plate, {});
    const QStringList expected = message.isEmpty() ? PlateHarness::replacedPlate(plate, changes) : old;

    ModalBoxes boxes;
    window->openFile(file.fileName());

    if (message.isEmpty()) {
        QVERIFY(boxes.boxes.isEmpty());
        QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("File loaded"));
    } else {
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes.first().title, QStringLiteral("Application"));
        QVERIFY2(boxes.boxes.first().text.startsWith(message.arg(file.fileName())),
                 qPrintable(boxes.boxes.first().text));
    }
    const QStringList actual = PlateHarness::cellTexts(plate);
    QCOMPARE(actual.size(), 96 * plate->columnCount());
    for (int k = 0; k < actual.size(); ++k) {
        if (actual.at(k) != expected.at(k))
            QFAIL(qPrintable(QStringLiteral("%1 column %2: %3 instead of %4")
                                 .arg(PlateFormat().wellNames().at(k / 12)).arg(k % 12)
                                 .arg(actual.at(k).left(60), expected.at(k).left(60))));
    }
    QVERIFY(!QApplication::overrideCursor());
}

void BadInputTest::typedInput_data()
{
    QTest::addColumn<QString>("volumeUnit");  // as typed, and as A1 holds it afterwards
    QTest::addColumn<QString>("stockUnit");
    QTest::addColumn<QString>("seriesUnit");
    QTest::addColumn<QString>("stock");
    QTest::addColumn<QString>("volume");
    QTest::addColumn<QString>("minVal");
    QTest::addColumn<QString>("maxVal");
    QTest::addColumn<QString>("a1Volumes");  // Stock_volume and Buffer_volume of A1
    QTest::addColumn<QString>("text");       // the whole procedure, or its start when it ends with "..."
    QTest::addColumn<QStringList>("warnings");

    const QString knownConcentrations = QStringLiteral(
        "Known concentration units: a mass (g, mg, ug, ng, pg) per a volume (L, ml, ul, nl, pl), such as ng/ul, "
        "or a molar unit (M, mM, uM, nM, pM).");
    const QString noSeries = QStringLiteral("The selected wells hold no series. Apply a series to them first.");
    // An apply with a unit the program cannot convert is refused before it
    // writes anything, and the calculation then finds no series.
    QTest::newRow("stock unit uL")
        << "" << "uL" << "ng/ul" << "1000" << "100" << "10" << "30" << " " << ""
        << QStringList{"The stock unit \"uL\" is not known. " + knownConcentrations, noSeries};
    // The micro sign is the u of ug/ml: 1000 ug/ml is 1000 ng/ul.
    QTest::newRow("stock unit with a micro sign")
        << "ul" << QStringLiteral("\u00b5g/ml") << "ng/ul" << "1000" << "100" << "10" << "30" << "1 99"
        << "Total stock consumption for this dilution is: 6000ng\nYou will need  6ul of stock solution.\n..."
        << QStringList();
    QTest::newRow("empty series unit")
        << "" << "ng/ul" << "" << "1000" << "100" << "10" << "30" << " " << ""
        << QStringList{"The series unit \"\" is not known. " + knownConcentrations, noSeries};
    QTest::newRow("series unit without a mass")
        << "" << "ng/ul" << "/ul" << "1000" << "100" << "10" << "30" << " " << ""
        << QStringList{"The series unit \"/ul\" is not known. " + knownConcentrations, noSeries};
    QTest::newRow("series unit mM/ml")
        << "" << "ng/ul" << "mM/ml" << "1000" << "100" << "10" << "30" << " " << ""
        << QStringList{"The series unit \"mM/ml\" is not known. " + knownConcentrations, noSeries};
    // A stock of 0 is applied, but no finite plan can be made from it.
    QTest::newRow("stock of 0")
        << "ul" << "ng/ul" << "ng/ul" << "0" << "100" << "10" << "30" << " " << ""
        << QStringList{"The plan holds a volume that is not a finite number. Check the stock concentration and the "
                       "units of the selected wells: stock 0 ng/ul, series unit \"ng/ul\", volume unit \"ul\"."};
    QTest::newRow("largest values and the smallest step")
        << "ul" << "ng/ul" << "ng/ul" << "999999" << "999999" << "0.01" << "999999" << "0.01 999998.98999999999"
        << QStringLiteral("Total stock consumption for this dilution is: 1.0001e+12ng\n"
                          "You will need  1.0001e+06ul of stock solution.\n...")
        << QStringList{"*"};
}

// Units and numbers are free text in the form: whatever is typed, apply and
// calculate end, with either the values as computed or a box that says why
// none can be; a refused step leaves the table or the text as it was.
void BadInputTest::typedInput()
{
    QFETCH(QString, volumeUnit);
    QFETCH(QString, stockUnit);
    QFETCH(QString, seriesUnit);
    QFETCH(QString, stock);
    QFETCH(QString, volume);
    QFETCH(QString, minVal);
    QFETCH(QString, maxVal);
    QFETCH(QString, a1Volumes);
    QFETCH(QString, text);
    QFETCH(QStringList, warnings);
    DilutionDefinerUi *form = window->dilutionDefiner()->form();
    PlateHarness::dragOver(window->plateView(), "A1", "A3");
    PlateHarness::FormEntry entry;
    entry.volumeUnit = volumeUnit.isEmpty() ? QStringLiteral("ul") : volumeUnit;
    entry.stockUnit = stockUnit;
    entry.seriesUnit = seriesUnit;
    entry.stock = stock;
    entry.volume = volume;
    entry.minVal = minVal;
    entry.maxVal = maxVal;
    entry.exponential = minVal == "0.01";
    PlateHarness::fillForm(form, entry);

    ModalBoxes boxes;
    QTest::mouseClick(form->applyButton, Qt::LeftButton);
    QCOMPARE(PlateHarness::plateCell(window, "A1", PlateColumn::VolumeUnits).toString(), volumeUnit);
    QCOMPARE(cellText(PlateHarness::plateCell(window, "A1", PlateColumn::StockVolume)) + ' '
                 + cellText(PlateHarness::plateCell(window, "A1", PlateColumn::BufferVolume)),
             a1Volumes);
    QTest::mouseClick(form->calculateButton, Qt::LeftButton);

    const QString shown = window->textEdit()->toPlainText();
    if (text.endsWith("..."))
        QVERIFY2(shown.startsWith(text.chopped(3)), qPrintable(shown));
    else
        QCOMPARE(shown, text);
    if (warnings != QStringList{"*"}) {
        QStringList texts;
        for (const ModalBoxes::Box &box : qAsConst(boxes.boxes))
            texts.append(box.text);
        QCOMPARE(texts, warnings);
    }
}

QTEST_MAIN(BadInputTest)
#include "tst_badinput.moc"
