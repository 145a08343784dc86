#include "app/mainwindow.h"
#include "app/recoveryfile.h"
#include "core/file/atomicwrite.h"
#include "core/file/experimentfile.h"
#include "core/file/platetablewrites.h"
#include "core/outputs/exports.h"
#include "core/plate/model.h"
#include "core/plate/modqsortproxymodel.h"
#include "core/plate/wellnames.h"
#include "dilution/dilutiondefiner.h"
#include "dilution/dilutiondefinerui.h"
#include "modalboxes.h"
#include "plate/plateview.h"
#include "plate/selectionwidget.h"
#include "plateharness.h"
#include "report/printedreport.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <dlfcn.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Nothing is lost, whatever the disk and the file do: a save the disk cuts
// short keeps the old file, and a file that is hostile, huge, oddly encoded
// or not a file at all is refused at once or read exactly as it names.
class FileSafetyTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void charactersRoundTrip_data();
    void charactersRoundTrip();
    void unwritableCharactersAreRefusedWhereTyped();
    void saveOnAFullDiskKeepsTheOldFile_data();
    void saveOnAFullDiskKeepsTheOldFile();
    void everyWriterOnAFullDisk_data();
    void everyWriterOnAFullDisk();
    void hostileFiles_data();
    void hostileFiles();
    void openReadsTheFileOnce();
    void writtenFileKeepsItsModeAndItsFolderIsSynced_data();
    void writtenFileKeepsItsModeAndItsFolderIsSynced();

private:
    QTemporaryDir dir;
    MainWindow *window = nullptr;
};

namespace {

QByteArray document(const QByteArray &records)
{
    return "<!DOCTYPE TessaroDoc>\n<TessaroDoc>\n" + records + "</TessaroDoc>\n";
}

QByteArray sampleRecord(const QByteArray &well, const QByteArray &sample)
{
    return "<Well Well=\"" + well + "\" Sample=\"" + sample + "\"/>\n";
}

// The changes a record with only Well and Sample makes: every other cell of
// its row becomes empty.
QStringList sampleChanges(const QString &well, const QString &sample)
{
    QStringList changes;
    for (int column = 1; column < PlateColumn::Count; ++column)
        changes.append(QStringLiteral("%1:%2=%3").arg(well).arg(column).arg(column == 2 ? sample : QString()));
    return changes;
}

// What the process synced while a test listens: the path of each
// descriptor given to fsync.
QStringList *synced = nullptr;

} // namespace

// Every fsync of the process, the writer's included, passes here on its
// way to the system's.
extern "C" int fsync(int descriptor)
{
    if (synced) {
        const QString link = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(descriptor));
        synced->append(link);
    }
    using Sync = int (*)(int);
    static const auto system = reinterpret_cast<Sync>(dlsym(RTLD_NEXT, "fsync"));
    return system(descriptor);
}

void FileSafetyTest::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    QVERIFY(dir.isValid());
}

void FileSafetyTest::init()
{
    window = PlateHarness::showMainWindow();
}

void FileSafetyTest::cleanup()
{
    delete window;
}

void FileSafetyTest::charactersRoundTrip_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");   // what a saved and reopened plate holds
    QTest::addColumn<QString>("refused"); // what unwritableCharacter names, if anything
    const QString replaced = QStringLiteral("a\ufffdb");
    for (ushort control : {0x01, 0x08, 0x0B, 0x0C, 0x1B, 0x1F}) {
        const QString name = "U+" + QString::number(control, 16).toUpper().rightJustified(4, '0');
        QTest::addRow("C0 control %s", qPrintable(name))
            << QStringLiteral("a") + QChar(control) + QStringLiteral("b") << replaced << name;
    }
    QTest::newRow("U+FFFE") << QStringLiteral("a\ufffeb") << replaced << "U+FFFE";
    QTest::newRow("U+FFFF") << QStringLiteral("a\uffffb") << replaced << "U+FFFF";
    QTest::newRow("lone surrogate") << QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") << replaced
                                    << "U+D800";
    QTest::newRow("tab, line feed, carriage return") << "a\tb\nc\rd" << "a\tb\nc\rd" << "";
    QTest::newRow("accents and a character beyond 16 bits")
        << QStringLiteral("\u010dokol\u00e1da \U0001F9EA") << QStringLiteral("\u010dokol\u00e1da \U0001F9EA") << "";
}

// Whatever a cell holds, a save opens again, and saving what opened gives
// the same bytes: characters XML cannot carry are never written.
void FileSafetyTest::charactersRoundTrip()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(QString, refused);
    QCOMPARE(unwritableCharacter(typed), refused);

    QObject owner;
    Model model(&owner);
    PlateTable *first = model.createPlateTable(&owner);
    first->setData(first->index(0, PlateColumn::Sample), typed);
    first->setData(first->index(0, PlateColumn::Concentration), 1.0);
    const QStringList keys = experimentKeys(model.columnKeys());
    const PipettingLimits limits = PipettingLimits::defaults(PlateFormat());
    const QByteArray saved = experimentBytes(first, keys, limits);

    ExperimentContent content;
    QString error;
    QVERIFY2(readExperiment(saved, keys, &content, &error), qPrintable(error));
    PlateTable *second = model.createPlateTable(&owner);
    writeRecords(content, second);
    QCOMPARE(second->index(0, PlateColumn::Sample).data().toString(), kept);
    QCOMPARE(experimentBytes(second, keys, limits), saved);
}

void FileSafetyTest::unwritableCharactersAreRefusedWhereTyped()
{
    ModalBoxes boxes;
    PlateHarness::dragOver(window->plateView(), "A1", "A2");
    PlateHarness::fillForm(window->dilutionDefiner()->form(), PlateHarness::workedExampleEntry());
    // As pasted from a word processor: keys never type a vertical tab.
    window->dilutionDefiner()->form()->sampleNameCombo->setEditText(QStringLiteral("Lyso\u000bzyme"));
    QTest::mouseClick(window->dilutionDefiner()->form()->applyButton, Qt::LeftButton);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().text,
             QStringLiteral("Sample Name: the character U+000B cannot be kept in an experiment file. Remove it."));
    QVERIFY(PlateHarness::plateCell(window, "A1", PlateColumn::Sample).toString().isEmpty());

    // A cell edited in the table keeps what it held, and the status bar says why.
    ModQSortProxyModel *table = window->selectionWidget()->proxyModel();
    QVERIFY(!table->setData(table->index(0, PlateColumn::Buffer), QStringLiteral("PBS\u0001")));
    QVERIFY(PlateHarness::plateCell(window, "A1", PlateColumn::Buffer).toString().isEmpty());
    QCOMPARE(window->statusBar()->currentMessage(),
             QStringLiteral("Buffer: the character U+0001 cannot be kept in an experiment file."));

    // So does a text longer than a saved file could open again; the longest one is kept.
    QVERIFY(!table->setData(table->index(0, PlateColumn::Buffer), QString(maxAttributeLength + 1, 'b')));
    QVERIFY(PlateHarness::plateCell(window, "A1", PlateColumn::Buffer).toString().isEmpty());
    QCOMPARE(window->statusBar()->currentMessage(),
             QStringLiteral("Buffer: a text longer than 2097152 characters cannot be kept in an experiment file."));
    QVERIFY(table->setData(table->index(0, PlateColumn::Buffer), QString(maxAttributeLength, 'b')));
    QCOMPARE(PlateHarness::plateCell(window, "A1", PlateColumn::Buffer).toString().size(), maxAttributeLength);
}

void FileSafetyTest::saveOnAFullDiskKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("writer");
    QTest::newRow("experiment, export or recovery file") << "bytes";
    QTest::newRow("PDF report") << "pdf";
}

// The write fails part-way, as on a disk that fills up: a child process may
// not make files larger than 4 KiB, and ignores the signal that would end it.
void FileSafetyTest::saveOnAFullDiskKeepsTheOldFile()
{
    QFETCH(QString, writer);
    const QString target = dir.filePath("plate.xml");
    const QByteArray old = "old content that must survive\n";
    QFile file(target);
    QVERIFY(file.open(QFile::WriteOnly | QFile::Truncate) && file.write(old) == old.size());
    file.close();
    QByteArray plate = PlateHarness::cellTexts(window->selectionWidget()->proxyModel()->sourceModel()).join(' ').toUtf8();
    plate = plate.repeated(20);
    QVERIFY(plate.size() > 8192);
    const Report report{seriesRows(window->selectionWidget()->proxyModel()->sourceModel()), target, {}, {}, PlateFormat()};
    QVERIFY(reportPdf(report).size() > 8192);

    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        QString error;
        const bool written = writer == QLatin1String("pdf") ? writeReportPdf(target, report, &error)
                                                            : writeFileAtomically(target, plate, &error);
        _exit(!written && error.contains(QLatin1String("File too large")) ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QVERIFY(file.open(QFile::ReadOnly));
    QCOMPARE(file.readAll(), old);
    // No temporary file is left behind either.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"plate.xml"});
}

void FileSafetyTest::everyWriterOnAFullDisk_data()
{
    QTest::addColumn<QString>("writer"); // a window action, "recovery", or a tessaro-cli export format
    QTest::addColumn<QString>("said");   // where the failure is told: a box's title, the status bar or stderr
    QTest::newRow("Save As") << "Save &As..." << "Could not save";
    for (const char *action : {"Plate map (CSV)...", "Well list (CSV)...", "Transfer list, serial (CSV)...",
                               "Transfer list, direct (CSV)...", "Worklist, serial (GWL)...",
                               "Worklist, direct (GWL)...", "Report (PDF)..."})
        QTest::newRow(action) << action << "Export failed";
    QTest::newRow("recovery file") << "recovery" << "status bar";
    for (const char *format : {"platemap", "wells", "transfers", "gwl", "pdf"})
        QTest::addRow("tessaro-cli export %s", format) << format << "stderr";
}

// Every file the window and tessaro-cli write, on a disk that fills up: no
// regular file may grow past 64 bytes while the writer runs. The old file
// stays as it was, no temporary file is left, and the failure is told with
// the system's reason.
void FileSafetyTest::everyWriterOnAFullDisk()
{
    QFETCH(QString, writer);
    QFETCH(QString, said);
    ModalBoxes boxes;
    boxes.answerFileDialogs({QFINDTESTDATA("data/worked-example.xml")});
    window->openAct()->trigger();
    PlateHarness::dragOver(window->plateView(), "A1", "A4");
    const bool recovery = writer == QLatin1String("recovery");
    if (recovery) {
        // Unsaved work kept in a first recovery file that fits; the plate
        // then changes again.
        ModQSortProxyModel *table = window->selectionWidget()->proxyModel();
        QVERIFY(table->setData(table->index(0, PlateColumn::Sample), QStringLiteral("changed")));
        window->recoveryFile()->timer()->start(1);
        QTRY_VERIFY(QFile::exists(window->recoveryFile()->path()));
        window->recoveryFile()->timer()->stop();
        QVERIFY(table->setData(table->index(0, PlateColumn::Sample), QStringLiteral("changed again")));
    }
    const QString target = recovery ? window->recoveryFile()->path() : dir.filePath("written.out");
    QByteArray old = "old content that must survive\n";
    if (recovery) {
        QFile kept(target);
        QVERIFY(kept.open(QFile::ReadOnly));
        old = kept.readAll();
    } else {
        QFile file(target);
        QVERIFY(file.open(QFile::WriteOnly | QFile::Truncate) && file.write(old) == old.size());
    }
    const QStringList filesBefore = QDir(QFileInfo(target).path()).entryList(QDir::Files);

    rlimit unlimited{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &unlimited) == 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit full{64, unlimited.rlim_max};
    QByteArray cliError;
    int cliStatus = -1;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &full) == 0);
    if (said == QLatin1String("stderr")) {
        // The limit and the ignored signal are handed down to the child.
        QProcess cli;
        cli.start(QCoreApplication::applicationDirPath() + "/../tessaro-cli",
                  {"export", writer, QFINDTESTDATA("data/worked-example.xml"), "-o", target});
        QVERIFY(cli.waitForFinished(60000));
        cliStatus = cli.exitCode();
        cliError = cli.readAllStandardError();
    } else if (recovery) {
        window->recoveryFile()->timer()->start(1);
        QTRY_VERIFY(window->statusBar()->currentMessage().startsWith("Unsaved work could not be kept"));
        window->recoveryFile()->timer()->stop();
    } else {
        QAction *action = nullptr;
        for (QAction *entry : window->fileMenu()->actions() + window->exportMenu()->actions()) {
            if (entry->text() == writer)
                action = entry;
        }
        QVERIFY2(action, qPrintable(writer));
        boxes.answerFileDialogs({target});
        action->trigger();
    }
    setrlimit(RLIMIT_FSIZE, &unlimited);
    std::signal(SIGXFSZ, oldHandler);

    QString told;
    if (said == QLatin1String("stderr")) {
        QCOMPARE(cliStatus, 2);
        told = QString::fromUtf8(cliError);
    } else if (recovery) {
        told = window->statusBar()->currentMessage();
    } else {
        QVERIFY(!boxes.boxes.isEmpty());
        QCOMPARE(boxes.boxes.last().title, said);
        told = boxes.boxes.last().text;
    }
    QVERIFY2(told.contains(QLatin1String("File too large")), qPrintable(told));
    QFile file(target);
    QVERIFY(file.open(QFile::ReadOnly));
    QCOMPARE(file.readAll(), old);
    QCOMPARE(QDir(QFileInfo(target).path()).entryList(QDir::Files), filesBefore);
}

void FileSafetyTest::hostileFiles_data()
{
    QTest::addColumn<QString>("kind");        // "file", "fifo", "device" or "sparse"
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");     // the start of the box's text, or empty for none
    QTest::addColumn<QStringList>("changes"); // "well:column=text"

    const QString unreadable = QStringLiteral("Cannot read file %1:\n");
    const QByteArray entity(4000, 'x');
    QByteArray references;
    for (int k = 0; k < 300000; ++k)
        references += "&e;";
    QTest::newRow("one entity referenced 300,000 times")
        << "file"
        << "<!DOCTYPE TessaroDoc [<!ENTITY e \"" + entity + "\">]>\n<TessaroDoc>\n<Well Well=\"A1\" Sample=\""
               + references + "\"/>\n</TessaroDoc>\n"
        << unreadable + "The file's document type declares its own content" << QStringList();

    // Little-endian UTF-16 after its byte order mark, as editors save it.
    auto utf16 = [](const QString &text) {
        QByteArray bytes("\xff\xfe", 2);
        for (const QChar c : text)
            bytes += char(c.unicode() & 0xff) + QByteArray(1, char(c.unicode() >> 8));
        return bytes;
    };
    const QString accented = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<TessaroDoc>\r\n"
                                            "<Well Well=\"B1\" Sample=\"\u010dokol\u00e1da\"/>\r\n</TessaroDoc>\r\n");
    QTest::newRow("UTF-16 with a byte order mark, CRLF and accents")
        << "file" << utf16(accented) << ""
        << sampleChanges("B1", QStringLiteral("\u010dokol\u00e1da"));
    const QString lookalike = QStringLiteral("<TessaroDoc><Well Well=\"\u0d42 1\" Sample=\"s\"/></TessaroDoc>");
    QTest::newRow("UTF-16 well name that only looks like a well")
        << "file" << utf16(lookalike) << unreadable + "The file names the well \u0d42 1, which a plate of 96 wells"
        << QStringList();

    QTest::newRow("a pipe with no writer") << "fifo" << QByteArray() << unreadable + "It is not a regular file"
                                           << QStringList();
    QTest::newRow("a device") << "device" << QByteArray() << unreadable + "It is not a regular file"
                              << QStringList();
    QTest::newRow("200 MB") << "sparse" << QByteArray()
                            << unreadable + "It is larger than 64 MiB, the limit for experiment files"
                            << QStringList();

    QByteArray manyRecords;
    for (int k = 0; k < 1000000; ++k)
        manyRecords += "<W Well=\"A1\"/>";
    QTest::newRow("1,000,000 records") << "file" << document(manyRecords)
                                       << unreadable + "The file names the well A1 twice, on line 3 and on line 3"
                                       << QStringList();
    QTest::newRow("a 10 MB attribute") << "file" << document(sampleRecord("A1", QByteArray(10000000, 'a')))
                                       << unreadable + "An attribute is longer than 2097152 characters, the limit"
                                       << QStringList();

    // Wells as the plate names them and as the exports do, in either case.
    QTest::newRow("both spellings of a well, in either case")
        << "file" << document(sampleRecord("a1", "one") + sampleRecord("A10", "ten") + sampleRecord("h_12", "last"))
        << "" << sampleChanges("A1", "one") + sampleChanges("A_10", "ten") + sampleChanges("H_12", "last");
    // One record the plate has no well for and none of the file is taken;
    // the box shows the line break the name hides.
    QTest::newRow("a record that names no well")
        << "file" << document(sampleRecord("A_10", "ten") + sampleRecord("A1&#10;", "s"))
        << unreadable + "The file names the well A1U+000A, which a plate of 96 wells" << QStringList();
}

void FileSafetyTest::hostileFiles()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QFETCH(QStringList, changes);

    QString fileName = dir.filePath(QStringLiteral("hostile.xml"));
    QFile::remove(fileName);
    if (kind == "file") {
        QFile file(fileName);
        QVERIFY(file.open(QFile::WriteOnly) && file.write(content) == content.size());
    } else if (kind == "fifo") {
        QCOMPARE(mkfifo(QFile::encodeName(fileName).constData(), 0600), 0);
    } else if (kind == "device") {
        fileName = QStringLiteral("/dev/zero");
    } else {
        QFile file(fileName);
        QVERIFY(file.open(QFile::WriteOnly) && file.resize(200 * 1024 * 1024));
    }

    QAbstractItemModel *plate = window->selectionWidget()->proxyModel()->sourceModel();
    // An opened file replaces the plate; a refused one leaves it as it was.
    const QStringList old = PlateHarness::fillOldAndExpect(plate, {});
    const QStringList expected = message.isEmpty() ? PlateHarness::replacedPlate(plate, changes) : old;

    ModalBoxes boxes;
    window->openFile(fileName);
    QFile::remove(dir.filePath(QStringLiteral("hostile.xml")));

    if (message.isEmpty()) {
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.boxes.value(0).text));
        QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("File loaded"));
    } else {
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes.first().title, QStringLiteral("Application"));
        QVERIFY2(boxes.boxes.first().text.startsWith(message.arg(fileName)), qPrintable(boxes.boxes.first().text));
    }
    QCOMPARE(PlateHarness::cellTexts(plate), expected);
}

// What is checked is what is written: Open reads the file's bytes once and
// parses those, so a file that another program replaces meanwhile can
// never load as a mix of two versions. The kernel counts the opens.
void FileSafetyTest::openReadsTheFileOnce()
{
    const QString fileName = dir.filePath("once.xml");
    QFile file(fileName);
    const QByteArray bytes = document(sampleRecord("A1", "checked"));
    QVERIFY(file.open(QFile::WriteOnly | QFile::Truncate) && file.write(bytes) == bytes.size());
    file.close();

    const int watcher = inotify_init1(IN_NONBLOCK);
    QVERIFY(watcher >= 0);
    // Closes are watched too: the kernel merges an event into an unread one
    // just like it, so two opens in a row would count once.
    QVERIFY(inotify_add_watch(watcher, QFile::encodeName(fileName).constData(), IN_OPEN | IN_CLOSE_NOWRITE) >= 0);
    window->openFile(fileName);
    int opens = 0;
    alignas(inotify_event) char events[4096];
    for (;;) {
        const ssize_t length = read(watcher, events, sizeof events);
        if (length <= 0)
            break;
        for (ssize_t at = 0; at < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(events + at);
            opens += (event->mask & IN_OPEN) ? 1 : 0;
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    close(watcher);
    QCOMPARE(opens, 1);
    QCOMPARE(PlateHarness::plateCell(window, "A1", PlateColumn::Sample).toString(), QStringLiteral("checked"));
}

void FileSafetyTest::writtenFileKeepsItsModeAndItsFolderIsSynced_data()
{
    QTest::addColumn<int>("before"); // the mode of the file replaced, or -1 for none
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("after");
    QTest::newRow("a new file follows the umask") << -1 << 022 << 0644;
    QTest::newRow("a new file follows a strict umask") << -1 << 077 << 0600;
    QTest::newRow("a file of its owner alone stays so") << 0600 << 022 << 0600;
    QTest::newRow("a file its group may write stays so") << 0664 << 077 << 0664;
}

// A save replaces the file's content, not who may read it, and is on the
// disk for good once it returns: the folder that the new file was renamed
// into is synced after it.
void FileSafetyTest::writtenFileKeepsItsModeAndItsFolderIsSynced()
{
    QFETCH(int, before);
    QFETCH(int, umask);
    QFETCH(int, after);
    QTemporaryDir folder;
    const QString target = folder.filePath("plate.xml");
    if (before >= 0) {
        QFile old(target);
        QVERIFY(old.open(QFile::WriteOnly) && old.write("old\n") == 4);
        old.close();
        QVERIFY(chmod(QFile::encodeName(target).constData(), mode_t(before)) == 0);
    }
    const mode_t umaskBefore = ::umask(mode_t(umask));
    QStringList syncedNow;
    synced = &syncedNow;
    QString error;
    const bool written = writeFileAtomically(target, document(sampleRecord("A1", "new")), &error);
    synced = nullptr;
    ::umask(umaskBefore);
    QVERIFY2(written, qPrintable(error));
    struct stat status {};
    QVERIFY(stat(QFile::encodeName(target).constData(), &status) == 0);
    QCOMPARE(int(status.st_mode & 07777), after);
    QVERIFY2(syncedNow.contains(QFileInfo(folder.path()).canonicalFilePath()), qPrintable(syncedNow.join(", ")));
}

QTEST_MAIN(FileSafetyTest)
#include "tst_filesafety.moc"
