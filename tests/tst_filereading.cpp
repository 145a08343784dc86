// Experiment files read as bytes, without a window: the root's own
// pipetting limits (what it keeps, what it refuses, and that a plate of the
// defaults is written as it always was), and the hostile files that are
// refused before they can hold the reader.

#include "core/file/experimentfile.h"
#include "core/plate/model.h"
#include "core/plate/platetable.h"

#include <QTextCodec>
#include <QtTest>

Q_DECLARE_METATYPE(PipettingLimits)

class FileReadingTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with its table by name: limitsOfTheRoot_data fills the rows for
    // limitsOfTheRoot. Renaming one without the other leaves the test without its rows, and QFETCH
    // then fails.
    void limitsOfTheRoot_data();
    void limitsOfTheRoot();
    void limitsAreWrittenWhenTheirOwn_data();
    void limitsAreWrittenWhenTheirOwn();
    void hostileMarkup_data();
    void hostileMarkup();
    void wellNamedTwice_data();
    void wellNamedTwice();
    void invisibleCharactersNamed_data();
    void invisibleCharactersNamed();
    void attributesPerElement_data();
    void attributesPerElement();
    void largeFilesAreReadWhole_data();
    void largeFilesAreReadWhole();
};

namespace {

// Leaves the labware as PipettingLimits constructs it, so a row built with this also expects a
// bench without names of its own.
PipettingLimits limitsOf(double minimum, double well, double tube, double dead, int cycles)
{
    PipettingLimits limits;
    limits.minimumVolume = minimum;
    limits.wellCapacity = well;
    limits.tubeCapacity = tube;
    limits.deadVolume = dead;
    limits.mixCycles = cycles;
    return limits;
}

// The default limits of a 96-well plate on racks of the lab's own, one tip
// for each source liquid.
PipettingLimits namedBench()
{
    // Only the labware is set. The volumes and cycles stay as constructed, and the rows that use
    // this expect no numeric limit in the file.
    PipettingLimits limits;
    limits.labware.stockLabel = QStringLiteral("Samples");
    limits.labware.plateType = QStringLiteral("Flat \"96\" & lid");
    limits.labware.liquidClass = QStringLiteral("Water");
    limits.labware.tipPolicy = BenchLabware::TipPolicy::OneTipPerSourceLiquid;
    return limits;
}

// The attributes are pasted straight after the tag name, so a caller that passes any must begin
// them with a space. An empty array gives a plain root.
QByteArray file(const QByteArray &rootAttributes)
{
    return "<!DOCTYPE TessaroDoc>\n<TessaroDoc" + rootAttributes + ">\n <Well Well=\"A1\" Sample=\"s\"/>\n</TessaroDoc>\n";
}

// The records on the third line of a file.
QByteArray document(const QByteArray &records)
{
    return "<!DOCTYPE TessaroDoc>\n<TessaroDoc>\n" + records + "\n</TessaroDoc>\n";
}

// The text in another encoding, without a byte order mark.
QByteArray encoded(const QByteArray &text, const char *codec)
{
    const QString unicode = QString::fromLatin1(text);
    // Without IgnoreHeader Qt's UTF-16 and UTF-32 codecs would put a byte order mark in front.
    // Rows that want a mark add its bytes themselves, so the same text can be tried both ways.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    return QTextCodec::codecForName(codec)->fromUnicode(unicode.constData(), unicode.size(), &state);
}

// The model lives only as long as this call. The keys are returned by value and outlive it.
QStringList fileKeys()
{
    QObject owner;
    const Model model(&owner);
    return experimentKeys(model.columnKeys());
}

} // namespace

void FileReadingTest::limitsOfTheRoot_data()
{
    QTest::addColumn<QByteArray>("root");
    QTest::addColumn<PipettingLimits>("limits");
    // An empty refusal means that the file must read and give the limits of its row. Otherwise
    // this is the start of the message, so a row may leave out how the message goes on.
    QTest::addColumn<QString>("refusal");
    QTest::newRow("none: the 96-well defaults") << QByteArray() << limitsOf(0.5, 360, 1500, 0, 3) << QString();
    // The default well capacity follows the plate's size: 16 rows by 24 columns are 384 wells,
    // which brings it from 360 down to 112 while the other limits stay the same.
    QTest::newRow("none: the 384-well defaults")
        << QByteArray(" Rows=\"16\" Columns=\"24\"") << limitsOf(0.5, 112, 1500, 0, 3) << QString();
    QTest::newRow("each of its own")
        << QByteArray(" MinimumVolume=\"2\" WellCapacity=\"200\" TubeCapacity=\"5000\" DeadVolume=\"30\" MixCycles=\"5\"")
        << limitsOf(2, 200, 5000, 30, 5) << QString();
    // Zero is a usable dead volume, unlike a well capacity or a count of mix cycles of zero, which
    // are refused further down.
    QTest::newRow("a dead volume of 0") << QByteArray(" DeadVolume=\"0\"") << limitsOf(0.5, 360, 1500, 0, 3)
                                        << QString();
    // Fills the limits column of refused rows. It is not compared, because the test returns once
    // it has checked the message.
    const PipettingLimits none;
    QTest::newRow("no well capacity") << QByteArray(" WellCapacity=\"0\"") << none
                                      << "The file's WellCapacity is not a usable number: '0'";
    QTest::newRow("a negative dead volume") << QByteArray(" DeadVolume=\"-1\"") << none
                                            << "The file's DeadVolume is not a usable number: '-1'";
    QTest::newRow("a minimum that is no number") << QByteArray(" MinimumVolume=\"nan\"") << none
                                                 << "The file's MinimumVolume is not a usable number: 'nan'";
    QTest::newRow("a decimal comma") << QByteArray(" TubeCapacity=\"1,5\"") << none
                                     << "The file's TubeCapacity is not a usable number: '1,5'";
    QTest::newRow("no mixing") << QByteArray(" MixCycles=\"0\"") << none
                               << "The file's MixCycles is not a usable number: '0'";
    QTest::newRow("half a cycle") << QByteArray(" MixCycles=\"2.5\"") << none
                                  << "The file's MixCycles is not a usable number: '2.5'";
    // A refused value is quoted by its first 40 characters: "0." and 38 zeros, then three dots.
    // This keeps a huge attribute from making a huge message.
    QTest::newRow("a minimum of 100,000 digits, quoted by its start")
        << " MinimumVolume=\"0." + QByteArray(100000, '0') + "1\"" << none
        << "The file's MinimumVolume is not a usable number: '0." + QString(38, '0') + "...' at line 2, column";
    QTest::newRow("names of the bench")
        << QByteArray(" StockLabel=\"Samples\" PlateType=\"Flat &quot;96&quot; &amp; lid\" LiquidClass=\"Water\""
                      " TipPolicy=\"per-source\"")
        << namedBench() << QString();
    QTest::newRow("a tip policy of neither kind")
        << QByteArray(" TipPolicy=\"per-plate\"") << none
        << "The file's TipPolicy is neither per-transfer nor per-source: 'per-plate'";
    QTest::newRow("racks a robot cannot tell apart")
        << QByteArray(" StockLabel=\"Mix\"") << none << "The file's names of the bench cannot be used: The label 'Mix'";
    QTest::newRow("a semicolon in a liquid class")
        << QByteArray(" LiquidClass=\"Water;fast\"") << none
        << "The file's names of the bench cannot be used: 'Water;fast' holds a semicolon";
}

void FileReadingTest::limitsOfTheRoot()
{
    QFETCH(QByteArray, root);
    QFETCH(PipettingLimits, limits);
    QFETCH(QString, refusal);
    QObject owner;
    Model model(&owner);
    ExperimentContent content;
    QString error;
    const bool read = readExperiment(file(root), experimentKeys(model.columnKeys()), &content, &error);
    // Holds in both directions: a file that should be refused but reads fails here, and so does a
    // good file that is refused.
    QCOMPARE(read, refusal.isEmpty());
    if (!read) {
        QVERIFY2(error.startsWith(refusal), qPrintable(error));
        return;
    }
    QCOMPARE(content.limits, limits);
}

// A limit is written only when it is not the default of the plate's size,
// so a 96-well file of the defaults keeps its bytes; what is written reads
// back the same.
void FileReadingTest::limitsAreWrittenWhenTheirOwn_data()
{
    QTest::addColumn<int>("wells");
    QTest::addColumn<PipettingLimits>("limits");
    // The whole second line of the written file, so an attribute too many, one missing or a
    // changed order fails the row.
    QTest::addColumn<QByteArray>("root");
    QTest::newRow("96 wells, the defaults") << 96 << limitsOf(0.5, 360, 1500, 0, 3) << QByteArray("<TessaroDoc>");
    QTest::newRow("96 wells, a minimum and mixing of its own")
        << 96 << limitsOf(2, 360, 1500, 0, 5) << QByteArray("<TessaroDoc MinimumVolume=\"2\" MixCycles=\"5\">");
    // 112 is the default capacity for 384 wells and is left out, while the dead volume of 0.25
    // differs from 0 and is written.
    QTest::newRow("384 wells keep their own well capacity")
        << 384 << limitsOf(0.5, 112, 1500, 0.25, 3)
        << QByteArray("<TessaroDoc Rows=\"16\" Columns=\"24\" DeadVolume=\"0.25\">");
    // The reverse case: 360 is the default of 96 wells but not of 1536, so here it has to be
    // written, or reading back would give the capacity of the larger plate.
    QTest::newRow("1536 wells with a 96-well capacity")
        << 1536 << limitsOf(0.1, 360, 1500, 0, 3)
        << QByteArray("<TessaroDoc Rows=\"32\" Columns=\"48\" MinimumVolume=\"0.1\" WellCapacity=\"360\">");
    QTest::newRow("96 wells, names of the bench of its own")
        << 96 << namedBench()
        << QByteArray("<TessaroDoc StockLabel=\"Samples\" PlateType=\"Flat &quot;96&quot; &amp; lid\""
                      " LiquidClass=\"Water\" TipPolicy=\"per-source\">");
}

void FileReadingTest::limitsAreWrittenWhenTheirOwn()
{
    QFETCH(int, wells);
    QFETCH(PipettingLimits, limits);
    QFETCH(QByteArray, root);
    QObject owner;
    Model model(&owner);
    PlateTable *plate = model.createPlateTable(&owner);
    // The size is set before the cell is filled, since the row and column attributes expected on
    // the root come from the plate and not from the limits.
    plate->resetPlate(PlateFormat::ofWellCount(wells));
    plate->setData(plate->index(0, PlateColumn::Sample), QStringLiteral("s"));
    const QByteArray bytes = experimentBytes(plate, experimentKeys(model.columnKeys()), limits);
    // value(1) gives an empty array when there is no second line, so such a file fails the
    // comparison instead of stopping the program at a bad index.
    QCOMPARE(bytes.split('\n').value(1), root);

    ExperimentContent content;
    QString error;
    QVERIFY2(readExperiment(bytes, experimentKeys(model.columnKeys()), &content, &error), qPrintable(error));
    QCOMPARE(content.limits, limits);
}

// Files that would hold the reader for minutes or take memory out of all
// proportion are refused whole, saying where; within the limits they read.
void FileReadingTest::hostileMarkup_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("refusal"); // the whole message, or empty when the file reads

    // The column is that of the bracket that opens the subset. In "<!DOCTYPE TessaroDoc [" it is
    // the 22nd character; with SYSTEM and "plate.dtd" before it, the 41st. A byte order mark
    // counts as one more column, hence 23 in the rows that begin with one.
    const QString ownContent = QStringLiteral("The file's document type declares its own content, which experiment "
                                              "files never do at line 1, column %1");
    QByteArray declarations = "<!DOCTYPE TessaroDoc [\n";
    for (int k = 0; k < 40000; ++k)
        declarations += "<!ATTLIST Well a" + QByteArray::number(k) + " CDATA \"x\">\n";
    declarations += "]>\n<TessaroDoc><Well Well=\"A1\"/></TessaroDoc>\n";
    QTest::newRow("40,000 attribute declarations") << declarations << ownContent.arg(22);
    const QByteArray entity = "<!DOCTYPE TessaroDoc [<!ENTITY e \"x\">]>\n<TessaroDoc><Well Well=\"A1\" Sample=\"&e;\"/></TessaroDoc>";
    QTest::newRow("an entity") << entity << ownContent.arg(22);
    QTest::newRow("a subset after a system identifier")
        << QByteArray("<!DOCTYPE TessaroDoc SYSTEM \"plate.dtd\" [\n]>\n<TessaroDoc><Well Well=\"A1\"/></TessaroDoc>")
        << ownContent.arg(41);
    QTest::newRow("an entity in UTF-16 after its byte order mark")
        << QByteArray("\xff\xfe") + encoded(entity, "UTF-16LE") << ownContent.arg(23);
    // The length of 4 is needed because the mark holds NUL bytes. Taken as a plain string it would
    // end after two bytes, which are the mark of UTF-16.
    QTest::newRow("an entity in UTF-32 after its byte order mark")
        << QByteArray("\xff\xfe\0\0", 4) + encoded(entity, "UTF-32LE") << ownContent.arg(23);
    QTest::newRow("an entity in UTF-32 without a byte order mark") << encoded(entity, "UTF-32BE") << ownContent.arg(22);

    // The root is at depth 1 and its records at 2: a record may hold six
    // levels of its own.
    const QString tooDeep = QStringLiteral("The file nests elements more than 8 deep, the limit at line 3, column %1");
    const QByteArray open = "<Well Well=\"A1\" Sample=\"s\">";
    // Six open elements below a record reach depth 8, the limit. The empty element inside them
    // would be the ninth level, and the row using this expects that to read.
    const QByteArray sixLevels = QByteArray("<n>").repeated(6) + "<n/>" + QByteArray("</n>").repeated(6);
    QTest::newRow("six levels in each record, an empty element in the deepest")
        << document(open + sixLevels + "</Well>" + QByteArray(open).replace("A1", "B1") + sixLevels + "</Well>")
        << QString();
    // The record's tag is 27 characters long and six "<n>" take 18 more, so the seventh, the first
    // at depth 9, begins in column 46. The reader has to stop there, not after the millions that
    // follow.
    QTest::newRow("4,000,000 levels") << document(open + QByteArray("<n>").repeated(4000000)) << tooDeep.arg(46);
    // The same sum with tags of 15 characters: 27 + 6 * 15 = 117, so the seventh begins in column
    // 118.
    QTest::newRow("160,000 nested namespace declarations")
        << document(open + QByteArray("<a xmlns:p=\"u\">").repeated(160000)) << tooDeep.arg(118);

    // The quote holds 40 characters, the 1 and 39 zeros. The position is the end of the tag: 28
    // characters up to the opening quote, 100,001 digits, then the closing quote, the slash and
    // the bracket make 100,032.
    QTest::newRow("a molar mass of 100,000 digits, quoted by its start")
        << document("<Well Well=\"A1\" Molar_mass=\"1" + QByteArray(100000, '0') + "\"/>")
        << "The molar mass of A1 is not a positive number: '1" + QString(39, '0') + "...' at line 3, column 100032";

    // The XML reader's own reasons end in a full stop that the position follows.
    QTest::newRow("plain text") << QByteArray("just some words\n") << "Start tag expected at line 1, column 1";
}

void FileReadingTest::hostileMarkup()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, refusal);
    ExperimentContent content;
    QString error;
    const bool read = readExperiment(bytes, fileKeys(), &content, &error);
    // The message is compared before the result, so a failing row shows what the reader said. A
    // file that reads must leave the message empty.
    QCOMPARE(error, refusal);
    QCOMPARE(read, refusal.isEmpty());
    if (read)
        QCOMPARE(content.records.size(), 2);
}

// The last count of records a file may hold reads; one more refuses it,
// where the reader stops: after the last record's tag.
void FileReadingTest::wellNamedTwice_data()
{
    QTest::addColumn<QByteArray>("records"); // from the third line of the file on
    QTest::addColumn<QString>("refusal");
    // The message gives both lines even when they are the same, then the place where the second
    // record's tag ends. The first record takes 25 characters and the second 14, which gives
    // column 39.
    QTest::newRow("the same spelling, on one line")
        << QByteArray("<W Well=\"A1\" Sample=\"a\"/><W Well=\"A1\"/>")
        << "The file names the well A1 twice, on line 3 and on line 3 at line 3, column 39";
    // An underscore in a well's name makes no difference, nor does a record being empty: A_10 is
    // the same well as A10, and the message writes it without the underscore.
    QTest::newRow("A10 and later an empty A_10")
        << QByteArray("<Well Well=\"A10\" Concentration=\"5\"/>\n<Well Well=\"B1\"/>\n<Well Well=\"A_10\"/>")
        << "The file names the well A10 twice, on line 3 and on line 5 at line 5, column 19";
    QTest::newRow("lower and upper case")
        << QByteArray("<Well Well=\"h_12\"/>\n<Well Well=\"H12\"/>")
        << "The file names the well H12 twice, on line 3 and on line 4 at line 4, column 18";
    // Each record is 14 characters long, so column 28 is the end of the second one. It shows that
    // the reader did not go through the rest first.
    QTest::newRow("a million records of one well stop at the second")
        << QByteArray("<W Well=\"A1\"/>").repeated(1000000)
        << "The file names the well A1 twice, on line 3 and on line 3 at line 3, column 28";
}

// Which of two records of a well the user meant is not for the reader to
// guess: the file is refused, naming the well and both lines.
void FileReadingTest::wellNamedTwice()
{
    QFETCH(QByteArray, records);
    QFETCH(QString, refusal);
    ExperimentContent content;
    QString error;
    QVERIFY(!readExperiment(document(records), fileKeys(), &content, &error));
    // Compared whole, since both line numbers and the name as the message spells it are what the
    // user needs to find the two records.
    QCOMPARE(error, refusal);
}

void FileReadingTest::invisibleCharactersNamed_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("named"); // how the message writes the character
    // The length is given because a plain string would end at its first NUL, the very character
    // this row is about.
    QTest::newRow("NUL between records") << QByteArray("<TessaroDoc><Well Well=\"A1\"/>\0</TessaroDoc>", 38)
                                         << "U+0000";
    QTest::newRow("control character between records")
        << QByteArray("<TessaroDoc>\x01<Well Well=\"A1\"/></TessaroDoc>") << "U+0001";
    QTest::newRow("escape after a record")
        << QByteArray("<TessaroDoc><Well Well=\"A1\" Sample=\"s\"/>\x1b</TessaroDoc>") << "U+001B";
    // The literal is split after \x8b because a hex escape takes in every hex digit that follows,
    // and the 4 would become part of it.
    QTest::newRow("zero-width space in a molar mass")
        << QByteArray("<TessaroDoc><Well Well=\"A1\" Molar_mass=\"1\xe2\x80\x8b" "4\"/></TessaroDoc>") << "U+200B";
    QTest::newRow("right-to-left mark in a molar mass")
        << QByteArray("<TessaroDoc><Well Well=\"A1\" Molar_mass=\"14\xe2\x80\x8f\"/></TessaroDoc>") << "U+200F";
}

void FileReadingTest::invisibleCharactersNamed()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, named);
    ExperimentContent content;
    QString error;
    QVERIFY(!readExperiment(bytes, fileKeys(), &content, &error));
    QVERIFY2(error.contains(named), qPrintable(error));
    // Naming the character is not enough: the message must not carry it as well, or it would hide
    // in the box or on the terminal. The control category includes line breaks, so the message is
    // also a single line.
    for (const QChar c : qAsConst(error)) {
        QVERIFY2(c.category() != QChar::Other_Control && c.category() != QChar::Other_Format,
                 qPrintable(QString::number(c.unicode(), 16)));
    }
}

// A well carrying its own attributes and more named x1, x2 and so on,
// up to the count given.
static QByteArray wellWithAttributes(int count, const QByteArray &value = "1")
{
    QByteArray well = "<Well Well=\"A1\" Sample=\"s\"";
    // The count includes Well and Sample, so 64 gives x1 to x62. A count below 2 still gives those
    // two.
    for (int k = 1; k <= count - 2; ++k)
        well += " x" + QByteArray::number(k) + "=\"" + value + "\"";
    return well + "/>";
}

void FileReadingTest::attributesPerElement_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("read");
    const QByteArray head = "<!DOCTYPE TessaroDoc>\n<TessaroDoc>\n";
    const QByteArray tail = "\n</TessaroDoc>\n";
    QTest::newRow("64 on a record") << head + wellWithAttributes(64) + tail << true;
    QTest::newRow("65 on a record") << head + wellWithAttributes(65) + tail << false;
    QTest::newRow("50000 on a record") << head + wellWithAttributes(50000) + tail << false;
    // Kept in a variable because utf16() points into the string's own buffer. The bytes are copied
    // from it in the machine's order, two for each unit, and the mark put in front says
    // little-endian.
    QString wide = QString::fromLatin1(head + wellWithAttributes(65) + tail);
    QTest::newRow("65 in UTF-16")
        << QByteArray("\xff\xfe") + QByteArray(reinterpret_cast<const char *>(wide.utf16()), wide.size() * 2) << false;
    // A hundred equals signs in each of 62 values make 6,200 in one tag that has just 64
    // attributes. Counting signs without regard to quotes would refuse this file.
    QByteArray equals;
    for (int k = 0; k < 100; ++k)
        equals += "a=";
    QTest::newRow("signs in values") << head + wellWithAttributes(64, equals) + tail << true;
    // A tag written out inside a comment or CDATA is text, not a tag.
    const QByteArray quoted = wellWithAttributes(100);
    QTest::newRow("a tag in a comment") << head + "<!-- " + quoted + " -->" + wellWithAttributes(3) + tail << true;
    QTest::newRow("a tag in CDATA")
        << head + "<Well Well=\"A1\" Sample=\"s\"><![CDATA[" + quoted + "]]></Well>" + tail << true;
    // A bracket inside quotes does not end the tag, and 60 attributes are within the limit, so the
    // record reads.
    QTest::newRow("a closing bracket in a value") << head + wellWithAttributes(60, "a>b") + tail << true;
}

void FileReadingTest::attributesPerElement()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, read);
    ExperimentContent content;
    QString error;
    QCOMPARE(readExperiment(bytes, fileKeys(), &content, &error), read);
    // The text stops before the column number, which differs between the rows. The line is 3 in
    // all of them, in UTF-16 too.
    if (!read)
        QVERIFY2(error.startsWith("An element carries more than 64 attributes, the limit at line 3, column "),
                 qPrintable(error));
    else
        QCOMPARE(content.records.size(), 1);
}

void FileReadingTest::largeFilesAreReadWhole_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::newRow("UTF-8") << "UTF-8";
    QTest::newRow("UTF-16 with its byte order mark") << "UTF-16";
}

// A file of every well of a 1536-well plate, far larger than the pieces it
// is read in, with characters of two, three and four bytes that pieces cut
// through: every well gets its record, character for character.
void FileReadingTest::largeFilesAreReadWhole()
{
    QFETCH(QString, encoding);
    const PlateFormat plate = PlateFormat::ofWellCount(1536);
    const QStringList names = plate.wellNames();
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n<TessaroDoc Rows=\"32\" Columns=\"48\">\n")
                           .arg(encoding);
    // The two-argument arg() fills %1 and %2 in one pass, and the next call fills %3. The well's
    // number k goes into both the sample and the concentration, so a record that gets another's
    // text can be told.
    for (int k = 0; k < plate.wellCount(); ++k) {
        text += QStringLiteral(" <Well Well=\"%1\" Sample=\"%2\" Concentration=\"%3\"/>\n")
                        .arg(names.at(k), QStringLiteral("\u00b5g \u20ac %1 \U0001D11E").arg(k).repeated(12))
                        .arg(k);
    }
    text += QStringLiteral("</TessaroDoc>\n");
    const QByteArray bytes = encoding == QLatin1String("UTF-8")
            ? text.toUtf8()
            : QByteArray("\xff\xfe") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    // Guards the test itself: if the records were made shorter, the file might no longer span
    // several pieces, and the checks below would pass without testing the cuts.
    QVERIFY(bytes.size() > 4 * 64 * 1024);

    // The order matters: cells are looked up below by PlateColumn, so Sample and Concentration
    // must stand at the places those constants give.
    const QStringList keys = {"Well", "Dilution_name", "Sample", "Buffer", "Concentration", "Concunits",
                              "Stock_volume", "Buffer_volume", "Well_volume", "Volume_units", "Stock_conc",
                              "Stock_conc_units"};
    ExperimentContent content;
    QString error;
    QVERIFY2(readExperiment(bytes, keys, &content, &error), qPrintable(error));
    QCOMPARE(content.records.size(), plate.wellCount());
    // The expected text is rebuilt from the record's own row, so the check does not depend on the
    // order in which the records come.
    for (const WellRecord &record : qAsConst(content.records)) {
        QCOMPARE(record.cells.at(PlateColumn::Sample),
                 QStringLiteral("\u00b5g \u20ac %1 \U0001D11E").arg(record.row).repeated(12));
        // A cell is compared as text: the concentration of row 1535 must come back as "1535", with
        // nothing added by a conversion to a number.
        QCOMPARE(record.cells.at(PlateColumn::Concentration), QString::number(record.row));
    }

    // Cut short inside a record, it is refused as before.
    QVERIFY(!readExperiment(bytes.left(bytes.size() / 2), keys, &content, &error));
    QVERIFY2(error.contains(QLatin1String("line")), qPrintable(error));
}

// Starts a QCoreApplication only, so these tests run without a display, and nothing in them may
// create a widget. The moc file is included below because the class with Q_OBJECT is declared in
// this source and not in a header.
QTEST_GUILESS_MAIN(FileReadingTest)
#include "tst_filereading.moc"
