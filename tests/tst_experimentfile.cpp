/*
 * Drives a real main window through Save As, Open and New, and checks what each leaves behind: the
 * bytes on disk, the cells, the plate's shading, the status bar and the message boxes. Each test,
 * and each data row, starts with a new window and a new box recorder, while the temporary folder
 * is shared by the whole run, so file names must not clash by accident. The helpers queue the
 * answer to a file dialog before they trigger the action. Failure tests compare the plate or the
 * old file with its state before the attempt, so a half-done load or save shows up.
 */
#include "app/mainwindow.h"
#include "core/file/experimentfile.h"
#include "core/plate/model.h"
#include "core/plate/modqsortproxymodel.h"
#include "core/plate/plateformat.h"
#include "core/plate/wellnames.h"
#include "dilution/dilutiondefiner.h"
#include "dilution/dilutiondefinerui.h"
#include "modalboxes.h"
#include "plate/plateitem.h"
#include "plate/plateview.h"
#include "plate/selectionwidget.h"
#include "plateharness.h"

#include <QAction>
#include <QApplication>
#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

// Saving, opening and loading experiment files and starting a new plate,
// with the file dialogs answered as a user would.
class ExperimentFileTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void saveNewPlate();
    void savedText();
    void saveLoadRoundTrip();
    void records_data();
    void records();
    void unreadableFiles_data();
    void unreadableFiles();
    void failedSaveKeepsState();
    void failedSaveKeepsOldFile();
    void saveRefusesWhatCannotOpenAgain();
    void newPlate();
    void modifiedFlag();
    void savesAreByteIdentical();
    void ninetySixWellsAsEver();

private:
    QString save(const QString &name);
    void open(const QString &fileName);
    QString write(const QString &name, const QByteArray &content);
    QStringList plateSnapshot() const;

    // Lives as long as the test object, so files written by one test are still there for the next.
    // A name used twice makes the save dialog ask about replacing the file, which adds a box to
    // the count.
    QTemporaryDir dir;
    // Renewed by init() for each test and deleted by cleanup(). A test that replaces it must leave
    // a live window or null here, as cleanup() deletes whatever it finds.
    MainWindow *window = nullptr;
    // The model beneath the table's proxy: its rows are all the wells in plate order, whatever is
    // selected. It is taken from the window in init() and is not owned here.
    PlateTable *plate = nullptr;
    ModalBoxes *boxes = nullptr;
};

// A failure here makes Qt Test skip all the tests. Resources linked in from a static library are
// not registered by themselves, hence the explicit call.
void ExperimentFileTest::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    QVERIFY(dir.isValid());
}

void ExperimentFileTest::init()
{
    window = PlateHarness::showMainWindow();
    // The cast is unchecked: it holds only while the proxy sits directly on a PlateTable, with no
    // other proxy in between.
    plate = static_cast<PlateTable *>(window->selectionWidget()->proxyModel()->sourceModel());
    boxes = new ModalBoxes;
}

void ExperimentFileTest::cleanup()
{
    // The order mirrors init(): the recorder was made after the window and goes before it.
    delete boxes;
    delete window;
}

// Returns the path whether or not the save worked, so a test of a failing save can use it as well.
// Save As is used because it asks for a name each time.
QString ExperimentFileTest::save(const QString &name)
{
    const QString fileName = dir.filePath(name);
    // The answer must be queued first: the dialog runs inside trigger(), which returns only when
    // the dialog is closed and the save is over. Callers can therefore read the file at once.
    boxes->answerFileDialogs({fileName});
    window->saveAsAct()->trigger();
    return fileName;
}

// If the plate has unsaved edits, a question comes before the file dialog, and its answer has to
// be queued with answerBoxes() before this call.
void ExperimentFileTest::open(const QString &fileName)
{
    boxes->answerFileDialogs({fileName});
    window->openAct()->trigger();
}

QString ExperimentFileTest::write(const QString &name, const QByteArray &content)
{
    // WriteOnly empties an existing file, so the data rows of records() can reuse one name. The
    // file is closed when this object goes out of scope, before the caller sees the path.
    QFile file(dir.filePath(name));
    // QVERIFY cannot be used here, as it returns without a value. A short write counts as a
    // failure too, since write() then gives fewer bytes than the content has.
    if (!file.open(QFile::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write test file");
    return file.fileName();
}

// A flat list, row after row, of the cells as text. An empty cell and a cell without a value
// compare equal here, and so do the number 1 and the text "1".
QStringList ExperimentFileTest::plateSnapshot() const
{
    return PlateHarness::cellTexts(plate);
}

void ExperimentFileTest::saveNewPlate()
{
    const QString fileName = save("new.xml");
    QCOMPARE(boxes->fileDialogCaptions, QStringList{"Choose a file name"});
    QFile file(fileName);
    QVERIFY(file.open(QFile::ReadOnly));
    QDomDocument document;
    QVERIFY(document.setContent(&file));
    QCOMPARE(document.doctype().name(), QStringLiteral("TessaroDoc"));
    const QDomElement root = document.documentElement();
    QCOMPARE(root.tagName(), QStringLiteral("TessaroDoc"));
    // Whitespace between elements makes no nodes in QDom, so 96 children means one record for each
    // well and nothing else.
    const QDomNodeList wells = root.childNodes();
    QCOMPARE(wells.count(), 96);
    const QStringList keys = {"Well", "Dilution_name", "Sample", "Buffer", "Concentration", "Concunits",
                              "Stock_volume", "Buffer_volume", "Well_volume", "Volume_units", "Stock_conc",
                              "Stock_conc_units", "Molar_mass"};
    for (int k = 0; k < 96; ++k) {
        const QDomElement well = wells.at(k).toElement();
        QCOMPARE(well.tagName(), QStringLiteral("Well"));
        // The well's name and twelve more attributes, as listed in keys.
        QCOMPARE(well.attributes().count(), 13);
        QCOMPARE(well.attribute("Well"), PlateFormat().wellNames().at(k));
        // The name itself was compared above. hasAttribute() is needed because attribute() also
        // gives an empty string for an attribute that is not there.
        for (const QString &key : keys.mid(1)) {
            QVERIFY(well.hasAttribute(key));
            QCOMPARE(well.attribute(key), QString());
        }
    }
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Saved '%1'").arg(fileName));
}

void ExperimentFileTest::savedText()
{
    // Numbers are written with 17 significant digits, enough to read the same double back: 0.1
    // becomes 0.10000000000000001, while 50 stays "50".
    plate->setData(plate->index(0, 4), 0.1);
    plate->setData(plate->index(0, 8), 50.0);
    plate->setData(plate->index(0, 10), 0.000001);
    plate->setData(plate->index(0, 2), "a \"b\" & <c>");
    // The table shows one well only; the file still holds all of them.
    PlateHarness::clickWell(window->plateView(), "C3");

    QFile file(save("text.xml"));
    QVERIFY(file.open(QFile::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    // The document type, the opening root tag, 96 wells and the closing tag make 99 lines; the
    // final line break adds an empty hundredth.
    QCOMPARE(lines.size(), 100);
    QCOMPARE(lines.at(0), QStringLiteral("<!DOCTYPE TessaroDoc>"));
    QCOMPARE(lines.at(1), QStringLiteral("<TessaroDoc>"));
    for (int k = 2; k < 98; ++k) {
        QVERIFY(lines.at(k).startsWith(" <Well "));
        QVERIFY(lines.at(k).endsWith("/>"));
    }
    QCOMPARE(lines.at(98), QStringLiteral("</TessaroDoc>"));
    QCOMPARE(lines.at(99), QString());
    QVERIFY(lines.at(2).contains(" Concentration=\"0.10000000000000001\""));
    QVERIFY(lines.at(2).contains(" Well_volume=\"50\""));
    QVERIFY(lines.at(2).contains(" Stock_conc=\"9.9999999999999995e-07\""));
    // Quotes, ampersands and "<" are escaped, but ">" is left as it is, which XML allows in an
    // attribute.
    QVERIFY(lines.at(2).contains(" Sample=\"a &quot;b&quot; &amp; &lt;c>\""));
    // Attributes in column order, the molar mass last: the same plate
    // always gives the same bytes.
    QCOMPARE(lines.at(97), QStringLiteral(" <Well Well=\"H_12\" Dilution_name=\"\" Sample=\"\" Buffer=\"\" "
                                          "Concentration=\"\" Concunits=\"\" Stock_volume=\"\" Buffer_volume=\"\" "
                                          "Well_volume=\"\" Volume_units=\"\" Stock_conc=\"\" "
                                          "Stock_conc_units=\"\" Molar_mass=\"\"/>"));
}

void ExperimentFileTest::saveLoadRoundTrip()
{
    // Every seventh row, 0 to 91, gives 14 filled wells with empty ones between them, so a record
    // loaded into the wrong row would show.
    for (int row = 0; row < 96; row += 7) {
        // The values of columns 1 to 11. A plain tab or line break in an attribute is read back as
        // a space, so these two texts survive only if they are written as character references.
        // The two invalid values leave the stock and buffer volumes empty.
        const QVariantList values = {QStringLiteral("dil%1").arg(row), "sample\tone", "PBS\nline", 0.1 * row,
                                     "ng/ul", QVariant(), QVariant(), 100.0, "ul", 1000.0, "ng/ul"};
        for (int column = 1; column < 12; ++column) {
            if (values.at(column - 1).isValid())
                plate->setData(plate->index(row, column), values.at(column - 1));
        }
    }
    const QStringList saved = plateSnapshot();
    const QString fileName = save("roundtrip.xml");
    window->newAct()->trigger();
    // Row 7 held "dil7", so an empty cell proves that New cleared the plate and that the match
    // below comes from the file.
    QCOMPARE(plate->index(7, 1).data().toString(), QString());
    open(fileName);
    QCOMPARE(plateSnapshot(), saved);
    // Nothing was selected on the plate, and the table still shows nothing.
    QCOMPARE(PlateHarness::columnTexts(window->selectionWidget()->proxyModel(), 0), QStringList());
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("File loaded"));
    // Row 91 is the last filled well. Its full level shows that opening a file shades the plate as
    // well as filling the table.
    QCOMPARE(window->plateView()->plate()->look(91).fillLevel, 100.0);
    QVERIFY(boxes->boxes.isEmpty());
}

void ExperimentFileTest::records_data()
{
    QTest::addColumn<QByteArray>("records");
    // Empty when the file must be refused; refusal then holds the expected reason. Otherwise it is
    // the one well the file fills.
    QTest::addColumn<QString>("changedWell");
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QString>("refusal");
    // Every attribute but Well, Sample and Molar_mass, so the rows differ only in what they test.
    // The missing molar mass is accepted.
    const QByteArray full = "Dilution_name=\"d\" Buffer=\"b\" Concentration=\"1\" Concunits=\"\" Stock_volume=\"\" "
                            "Buffer_volume=\"\" Well_volume=\"\" Volume_units=\"\" Stock_conc=\"\" "
                            "Stock_conc_units=\"\"";
    // A record that names no well of the plate means the file is not what
    // it says: none of it is taken, and the reason names the record.
    const QString beyond = QStringLiteral("The file names the well %1, which a plate of 96 wells (8 x 12) does not have");
    QTest::newRow("a row no plate has") << "<Well Well=\"AG1\" Sample=\"s\" " + full + "/>" << "" << ""
                                        << beyond.arg("AG1");
    QTest::newRow("no Well attribute") << "<Well Sample=\"s\" " + full + "/>" << "" << ""
                                       << "A record of the file names no well";
    QTest::newRow("empty Well attribute") << "<Well Well=\"\" Sample=\"s\" " + full + "/>" << "" << ""
                                          << "A record of the file names no well";
    // Names are compared as plain text: read as a regular expression, this one would match the
    // wells of row A, and the next one both A1 and B2.
    QTest::newRow("Well as a pattern") << "<Well Well=\"A.*\" Sample=\"s\" " + full + "/>" << "" << ""
                                       << beyond.arg("A.*");
    QTest::newRow("alternation of wells") << "<Well Well=\"A1|B2\" Sample=\"s\" " + full + "/>" << "" << ""
                                          << beyond.arg("A1|B2");
    // Columns of two digits are spelt with an underscore, as in A_10, and those of one digit
    // without, as in A1. A_1 is thus only the start of other names.
    QTest::newRow("prefix of a longer name") << "<Well Well=\"A_1\" Sample=\"s\" " + full + "/>" << "" << ""
                                             << beyond.arg("A_1");
    QTest::newRow("named well") << "<Well Well=\"B2\" Sample=\"s\" " + full + "/>" << "B2" << "s" << "";
    QTest::newRow("missing Sample clears it") << "<Well Well=\"A1\" " + full + "/>" << "A1" << "" << "";
    // Only the attributes of an element matter, not its tag, and comments and loose text between
    // records are passed over.
    QTest::newRow("other tag names count")
        << "<Record Well=\"A_10\" Sample=\"x\" " + full + "/><!-- note -->text" << "A_10" << "x" << "";
    // Spelt as the exports spell it, in either case: the same well.
    QTest::newRow("spelt as exported") << "<Well Well=\"A10\" Sample=\"x\" " + full + "/>" << "A_10" << "x" << "";
    QTest::newRow("in small letters") << "<Well Well=\"b2\" Sample=\"x\" " + full + "/>" << "B2" << "x" << "";
}

void ExperimentFileTest::records()
{
    QFETCH(QByteArray, records);
    QFETCH(QString, changedWell);
    QFETCH(QString, sample);
    QFETCH(QString, refusal);
    // Set in the model itself rather than through the table: the box counts below rely on no
    // question about unsaved edits coming up before the load.
    for (int row = 0; row < 96; ++row)
        plate->setData(plate->index(row, 2), QStringLiteral("old"));
    QStringList expected = plateSnapshot();
    if (!changedWell.isEmpty()) {
        // An opened file replaces the plate: wells it does not name are empty.
        const int width = plate->columnCount();
        for (int row = 0; row < 96; ++row) {
            // Column 0 holds the well's name, which a load does not clear. With 16 columns, the
            // sample of row 1 is at 1 * 16 + 2 = 18.
            for (int column = 1; column < width; ++column)
                expected[row * width + column] = QString();
        }
        const int row = PlateFormat().wellNames().indexOf(changedWell);
        expected[row * width + 1] = "d";
        expected[row * width + 2] = sample;
        expected[row * width + 3] = "b";
        expected[row * width + 4] = "1";
    }
    open(write("records.xml", "<!DOCTYPE TessaroDoc>\n<TessaroDoc>" + records + "</TessaroDoc>\n"));
    QCOMPARE(plateSnapshot(), expected);
    // A refused file must give exactly one box, and the comparison above has then shown that all
    // the "old" samples are still there.
    if (changedWell.isEmpty()) {
        QCOMPARE(boxes->boxes.size(), 1);
        QVERIFY2(boxes->boxes.first().text.contains(refusal), qPrintable(boxes->boxes.first().text));
        return;
    }
    QVERIFY(boxes->boxes.isEmpty());
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("File loaded"));
}

// The files are written here, before the first row runs. Each message keeps its %1 until the test
// puts the file's path in.
void ExperimentFileTest::unreadableFiles_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("message");
    // Only the fixed start of the message is given for broken XML, as the rest is the parser's own
    // wording.
    QTest::newRow("plain text") << write("plain.txt", "just some words\n") << "Cannot read file %1:\n";
    QTest::newRow("truncated XML") << write("truncated.xml", "<!DOCTYPE TessaroDoc>\n<TessaroDoc>\n <Well Well=\"A1\"")
                                   << "Cannot read file %1:\n";
    QTest::newRow("missing file") << dir.filePath("missing.xml") << "Cannot read file %1:\nNo such file or directory.";
    // The record inside would be valid, so the root element is the only ground for refusing the
    // file.
    QTest::newRow("well-formed XML of another kind")
        << write("page.xml", "<html><Well Well=\"A1\" Sample=\"s\"/></html>\n")
        << "Cannot read file %1:\nThe file is not a Tessaro experiment: its root element is not TessaroDoc";
    // An XML parser may fill in attribute defaults from the document type, and A1 would then get a
    // sample that its record does not hold.
    QTest::newRow("attribute defaults in the document type")
        << write("defaults.xml", "<!DOCTYPE TessaroDoc [<!ATTLIST Well Sample CDATA \"injected\">]>\n"
                                 "<TessaroDoc><Well Well=\"A1\"/></TessaroDoc>\n")
        << "Cannot read file %1:\nThe file's document type declares its own content";
    // A plate of a size no lab uses, or a well beyond the plate's size,
    // means the file is not what it says: none of it is taken.
    const QByteArray well = "<Well Well=\"A1\" Sample=\"s\"/>";
    QTest::newRow("a size that is no standard plate")
        << write("odd-size.xml", "<TessaroDoc Rows=\"10\" Columns=\"10\">" + well + "</TessaroDoc>\n")
        << "Cannot read file %1:\nThe file's plate of 10 rows and 10 columns is not a standard plate";
    QTest::newRow("rows without columns")
        << write("rows-only.xml", "<TessaroDoc Rows=\"16\">" + well + "</TessaroDoc>\n")
        << "Cannot read file %1:\nThe file's plate of 16 rows and no columns is not a standard plate";
    QTest::newRow("a size that is not a number")
        << write("word-size.xml", "<TessaroDoc Rows=\"sixteen\" Columns=\"24\">" + well + "</TessaroDoc>\n")
        << "Cannot read file %1:\nThe file's plate of sixteen rows and 24 columns is not a standard plate";
    // A valid record comes first, so a loader that filled the plate while still reading would
    // already have changed A1.
    QTest::newRow("a 384-well name on a 96-well plate")
        << write("beyond-96.xml", "<TessaroDoc>" + well + "<Well Well=\"P_24\"/></TessaroDoc>\n")
        << "Cannot read file %1:\nThe file names the well P_24, which a plate of 96 wells (8 x 12) does not have";
    // A molar mass that is no positive finite number, as the file stores it.
    for (const char *mass : {"abc", "14 300", "0", "-5", "inf", "1e309", "nan", "14,3"}) {
        // The values hold spaces, commas and signs, so the file is named by their hex digits: "-5"
        // gives mass-2d35.xml. 1e309 is beyond the largest double. The two-argument arg() fills
        // both places in one pass and puts "%1" back as itself, which keeps that place free for
        // the path.
        QTest::addRow("molar mass %s", mass)
            << write(QStringLiteral("mass-%1.xml").arg(QString::fromLatin1(QByteArray(mass).toHex())),
                     "<TessaroDoc><Well Well=\"A1\"/><Well Well=\"B2\" Molar_mass=\"" + QByteArray(mass)
                             + "\"/></TessaroDoc>\n")
            << QStringLiteral("Cannot read file %1:\nThe molar mass of B2 is not a positive number: '%2'")
                       .arg("%1", QString::fromLatin1(mass));
    }
    // Six rows are A to F, so I1 lies outside this plate although larger plates have it.
    QTest::newRow("row I on a 48-well plate")
        << write("beyond-48.xml", "<TessaroDoc Rows=\"6\" Columns=\"8\"><Well Well=\"I1\"/></TessaroDoc>\n")
        << "Cannot read file %1:\nThe file names the well I1, which a plate of 48 wells (6 x 8) does not have";
}

void ExperimentFileTest::unreadableFiles()
{
    QFETCH(QString, fileName);
    QFETCH(QString, message);
    plate->setData(plate->index(0, 2), "kept");
    const QStringList before = plateSnapshot();
    if (QFileInfo::exists(fileName)) {
        open(fileName);
    } else {
        // The open dialog refuses a missing file itself; this is a file
        // that went away between the dialog and the load.
        window->openFile(fileName);
    }
    QCOMPARE(boxes->boxes.size(), 1);
    QCOMPARE(boxes->boxes.first().title, QStringLiteral("Application"));
    QVERIFY2(boxes->boxes.first().text.startsWith(message.arg(fileName)), qPrintable(boxes->boxes.first().text));
    // Refusals of a file's content end with the place in the file; a file that could not be opened
    // has none.
    if (!fileName.endsWith("missing.xml"))
        QVERIFY(boxes->boxes.first().text.contains(QRegularExpression("line \\d+, column \\d+\\.$")));
    QCOMPARE(plateSnapshot(), before);
    // An override cursor left behind by a failed load would stay over the whole application.
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(window->statusBar()->currentMessage() != QStringLiteral("File loaded"));
}

void ExperimentFileTest::failedSaveKeepsState()
{
    plate->setData(plate->index(0, 2), "changed");
    // With A1 as the only well selected, row 0 of the table is A1, and the edit through the table
    // marks the plate as modified.
    window->plateView()->selectWells({"A1"});
    window->selectionWidget()->proxyModel()->setData(window->selectionWidget()->proxyModel()->index(0, 3), "edit");
    QVERIFY(window->workInProgress());
    // Saving does not create the folder, so the file cannot be written whoever runs the test.
    const QString target = save("missing-directory/plate.xml");
    QCOMPARE(boxes->boxes.size(), 1);
    QCOMPARE(boxes->boxes.first().title, QStringLiteral("Could not save"));
    QVERIFY(boxes->boxes.first().text.startsWith(QStringLiteral("Cannot write file %1:\n").arg(target)));
    // The edits are still unsaved, so the mark must stay, or the next Open would drop them without
    // asking.
    QVERIFY(window->workInProgress());
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(window->statusBar()->currentMessage() != QStringLiteral("Saved '%1'").arg(target));
}

void ExperimentFileTest::failedSaveKeepsOldFile()
{
    const QString target = write("protected.xml", "old content\n");
    // Made unwritable the way that binds the user running the test: an
    // immutable file for root, a read-only folder for anyone else.
    const bool immutable = QProcess::execute("chattr", {"+i", target}) == 0;
    // Without write permission on the folder no file can be created in it, which the probe below
    // relies on.
    if (!immutable)
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    // Permission bits do not stop root, so the only sure check is to try. The result is ignored
    // when the file is immutable, because the folder itself is then still writable.
    QFile probe(dir.filePath("probe"));
    const bool writable = probe.open(QFile::WriteOnly) && !immutable;
    probe.remove();
    if (writable) {
        // The folder is shared, so later tests and its removal at the end need the write
        // permission back before the test is skipped.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QSKIP("no way to make a file unwritable here");
    }

    // An edit of the plate, so that a failed save leaves it unsaved.
    PlateHarness::dragOver(window->plateView(), "A1", "A1");
    QAbstractItemModel *shown = window->selectionWidget()->proxyModel();
    shown->setData(shown->index(0, PlateColumn::Sample), "edited");
    QVERIFY(window->workInProgress());
    save("protected.xml");
    // Undone straight after the save and before any check: a failing check returns at once and
    // would leave the file or the folder locked.
    if (immutable)
        QProcess::execute("chattr", {"-i", target});
    else
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The dialog first asks whether to replace the existing file.
    QCOMPARE(boxes->boxes.size(), 2);
    QCOMPARE(boxes->boxes.last().title, QStringLiteral("Could not save"));
    QVERIFY(boxes->boxes.last().text.startsWith(QStringLiteral("Cannot write file %1:\n").arg(target)));
    // Reading the bytes back shows that the failed save neither emptied nor partly overwrote the
    // old file.
    QFile file(target);
    QVERIFY(file.open(QFile::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("old content\n"));
    QVERIFY(window->workInProgress());
}

// Texts each within the limit of a cell can together pass the limit of a
// file: Save says so and writes nothing, rather than a file Open refuses.
void ExperimentFileTest::saveRefusesWhatCannotOpenAgain()
{
    // 33 texts of the greatest length must together pass 64 MiB, so each has to hold at least
    // about 1.94 MiB (64 / 33). If maxAttributeLength is lowered below that, more wells are needed
    // here.
    window->plateView()->selectWells(PlateFormat().wellNames().mid(0, 33));
    QAbstractItemModel *shown = window->selectionWidget()->proxyModel();
    // Each setData() must succeed, which shows that no single text is over the limit of a cell;
    // "s" is one byte in UTF-8.
    for (int row = 0; row < 33; ++row)
        QVERIFY(shown->setData(shown->index(row, PlateColumn::Sample), QString(maxAttributeLength, 's')));
    QVERIFY(window->workInProgress());
    const QString target = save("too-large.xml");
    QCOMPARE(boxes->boxes.size(), 1);
    QCOMPARE(boxes->boxes.first().title, QStringLiteral("Could not save"));
    QCOMPARE(boxes->boxes.first().text,
             QStringLiteral("Cannot save %1: the file could not be opened again:\nIt would be larger than 64 MiB, "
                            "the limit for experiment files.")
                     .arg(target));
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(window->workInProgress());
}

void ExperimentFileTest::newPlate()
{
    // The selection is not part of the plate's content: the same two wells are still listed after
    // New.
    PlateHarness::dragOver(window->plateView(), "A1", "A2");
    plate->setData(plate->index(0, 1), "dil");
    plate->setData(plate->index(0, 4), 5.0);
    // The cells were set straight in the model, so the shading is brought up to date here, before
    // New has to clear it.
    window->plateView()->updateColors();
    window->newAct()->trigger();
    QCOMPARE(plate->columnCount(), 16);
    QCOMPARE(plate->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Dilution name"));
    QCOMPARE(plate->headerData(11, Qt::Horizontal).toString(), QStringLiteral("Stock conc units"));
    QCOMPARE(plate->index(0, 0).data().toString(), QStringLiteral("A1"));
    QVERIFY(!plate->index(0, 1).data().isValid());
    QVERIFY(!plate->index(0, 4).data().isValid());
    QCOMPARE(window->plateView()->plate()->look(0).fillLevel, 0.0);
    QCOMPARE(window->plateView()->plate()->look(0).wellLabel, QString());
    QCOMPARE(PlateHarness::columnTexts(window->selectionWidget()->proxyModel(), 0), QStringList({"A1", "A2"}));

    // Opening a file changes the headers to the spelling of its attributes, with underscores, and
    // New then leaves them so.
    open(save("empty.xml"));
    window->newAct()->trigger();
    QCOMPARE(plate->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Dilution_name"));
    QCOMPARE(PlateHarness::columnTexts(window->selectionWidget()->proxyModel(), 0), QStringList({"A1", "A2"}));
}

void ExperimentFileTest::modifiedFlag()
{
    QVERIFY(!window->workInProgress());
    const QString fileName = save("flag.xml");
    open(fileName);
    QVERIFY(!window->workInProgress());
    QVERIFY(boxes->boxes.isEmpty());

    // Every edit through the table marks the plate; Open asks first, and
    // Cancel keeps the plate as it is, without a file dialog.
    PlateHarness::clickWell(window->plateView(), "A1");
    window->selectionWidget()->proxyModel()->setData(window->selectionWidget()->proxyModel()->index(0, 2), "edit");
    QVERIFY(window->workInProgress());
    // Queued before open(), because the question appears inside the call.
    boxes->answerBoxes({"Cancel"});
    open(fileName);
    QCOMPARE(boxes->boxes.size(), 1);
    QCOMPARE(boxes->boxes.first().title, QStringLiteral("Warning"));
    QCOMPARE(boxes->boxes.first().text, QStringLiteral("Experiment was modified, but not saved!"));
    // One dialog from save() and one from the first open(); the cancelled open adds none.
    QCOMPARE(boxes->fileDialogCaptions.size(), 2);
    QVERIFY(window->workInProgress());
    QCOMPARE(plate->index(0, 2).data().toString(), QStringLiteral("edit"));

    // A load holds the file's content and counts as unchanged.
    boxes->answerBoxes({"Discard"});
    open(fileName);
    QVERIFY(!window->workInProgress());
    // The file was saved from an untouched plate, so the discarded edit gives way to an empty
    // cell.
    QCOMPARE(plate->index(0, 2).data().toString(), QString());
}

// The same plate always gives the same bytes: saved, opened in a fresh
// window and saved again, with each row's molar mass.
void ExperimentFileTest::savesAreByteIdentical()
{
    // A rectangle of two rows and six columns: 12 wells.
    PlateHarness::dragOver(window->plateView(), "A1", "B6");
    PlateHarness::FormEntry entry = PlateHarness::workedExampleEntry();
    entry.molarMass = "14300.5";
    PlateHarness::fillForm(window->dilutionDefiner()->form(), entry);
    QTest::mouseClick(window->dilutionDefiner()->form()->applyButton, Qt::LeftButton);
    const QString first = save("first.xml");
    // An unreadable file gives empty bytes, and the check for the molar mass then fails instead of
    // two empty results comparing equal.
    const QByteArray firstBytes = [&first] {
        QFile file(first);
        return file.open(QFile::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QVERIFY(firstBytes.contains("Molar_mass=\"14300.5\""));

    // A new window carries over nothing from the first, so the second file can only come from what
    // the first one holds. The member plate was taken from the old window and must not be used
    // from here on; cleanup() deletes the new window.
    delete window;
    window = PlateHarness::showMainWindow();
    open(first);
    QFile second(save("second.xml"));
    QVERIFY(second.open(QFile::ReadOnly));
    QCOMPARE(second.readAll(), firstBytes);
}

// A 96-well plate is written as it always was: no size on the root, every
// well in plate order with its twelve cells and its molar mass. The
// expected bytes were written out by a script of their own.
void ExperimentFileTest::ninetySixWellsAsEver()
{
    // Opened and saved again without an edit, so any difference comes from reading or writing.
    open(QFINDTESTDATA("data/worked-example.xml"));
    QFile saved(save("as-ever.xml"));
    QVERIFY(saved.open(QFile::ReadOnly));
    QFile expected(QFINDTESTDATA("data/golden/worked-example.saved.xml"));
    // QFINDTESTDATA gives an empty path when the file is not found, and this check then stops the
    // test.
    QVERIFY(expected.open(QFile::ReadOnly));
    // Compared as raw bytes, so the order of attributes, the spelling of numbers and the line ends
    // all count.
    QCOMPARE(saved.readAll(), expected.readAll());
}

// Creates the QApplication that the widgets need. The moc include after it is required because the
// Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(ExperimentFileTest)
#include "tst_experimentfile.moc"
