/*
 * Drives the real main window with simulated keys and clicks and checks what follows: where the
 * focus is, which wells the table lists, what the text view holds, how the widgets are laid out.
 * init clears the settings, shows a new window and waits until it is active, and cleanup deletes
 * it, so no test inherits another's selection or entries. The tests share window and form, which
 * are valid only between those two calls. The Tab walk and the plate keys are driven by data rows
 * that pair the input with the expected result.
 */
#include "app/mainwindow.h"
#include "core/plate/model.h"
#include "core/plate/modqsortproxymodel.h"
#include "dilution/dilutiondefiner.h"
#include "dilution/dilutiondefinerui.h"
#include "modalboxes.h"
#include "plate/plateitem.h"
#include "plate/plateview.h"
#include "plate/selectionwidget.h"
#include "plate/viewevents.h"
#include "plateharness.h"
#include "workedexamples.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QtTest>

// The window from the keyboard and on a laptop screen: Tab walks the form
// as it reads, Enter presses a button, the plate takes arrows, Space, Shift
// and Ctrl+A, and the form and plate fit a 1366 x 768 screen.
class KeyboardTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void tabWalksTheFormInReadingOrder_data();
    void tabWalksTheFormInReadingOrder();
    void enterAndSpacePressButtons();
    void tabLeavesTheTextView();
    void plateByKeys_data();
    void plateByKeys();
    void laptopScreen();

private:
    // the form field that owns the focused widget (a combo's line edit)
    QString focusedField() const;

    MainWindow *window = nullptr;
    DilutionDefinerUi *form = nullptr;
};

void KeyboardTest::initTestCase()
{
    Q_INIT_RESOURCE(resources);
}

void KeyboardTest::init()
{
    // Each test starts as the very first run does, not from the last apply.
    QSettings().clear();
    window = PlateHarness::showMainWindow();
    window->activateWindow();
    // QApplication::focusWidget() is null while no window of the program is active, so the tests
    // that send keys to it cannot start before this.
    QVERIFY(QTest::qWaitForWindowActive(window));
    form = window->dilutionDefiner()->form();
}

void KeyboardTest::cleanup()
{
    delete window;
}

QString KeyboardTest::focusedField() const
{
    QWidget *focused = QApplication::focusWidget();
    // Parts inside a field may have no name, so the search climbs to the nearest named widget.
    // With no focus or no named ancestor the result is an empty string.
    while (focused && focused->objectName().isEmpty())
        focused = focused->parentWidget();
    // Qt itself names the line edit inside a spin box, so the climb can stop one level short of
    // the field.
    if (focused && (qobject_cast<QComboBox *>(focused->parentWidget())
                    || qobject_cast<QAbstractSpinBox *>(focused->parentWidget())))
        focused = focused->parentWidget();
    return focused ? focused->objectName() : QString();
}

void KeyboardTest::tabWalksTheFormInReadingOrder_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QStringList>("walk");
    const QStringList names = {"dilutionNameCombo", "sampleNameCombo", "bufferNameCombo", "totalVolumeSpin",
                               "unitsVolCombo", "quantitySpin", "unitsConcCombo", "molarMassSpinBox",
                               "minValueSpin", "maxValueSpin", "outputUnitCombo"};
    const QStringList end = {"vehicleCombo",      "vehicleInStockSpin", "vehicleInWellsSpin", "controlsSpinBox",
                             "replicatesSpinBox", "fillOrderComboBox",  "applyButton",        "calculateButton"};
    // The null string means no click, so this row also pins radioLog as the choice a new form
    // starts with. It expects 11 + 1 + 8 = 20 fields; the next row expects 21, because factorSpin
    // joins.
    QTest::newRow("as the form starts") << QString() << names + QStringList{"radioLog"} + end;
    // The factor is a field of its own kind of steps only.
    QTest::newRow("highest, factor") << "radioFactor" << names + QStringList{"radioFactor", "factorSpin"} + end;
}

void KeyboardTest::tabWalksTheFormInReadingOrder()
{
    QFETCH(QString, steps);
    QFETCH(QStringList, walk);
    if (!steps.isNull()) {
        // A radio button reacts only on its indicator and label, and the centre of a stretched one
        // can lie beyond them, so the click goes near the left edge.
        QTest::mouseClick(window->dilutionDefiner()->findChild<QRadioButton *>(steps), Qt::LeftButton,
                          Qt::NoModifier, QPoint(5, 5));
    }
    // Tab enters the steps at one button and leaves them after it; the
    // arrow keys choose between them.
    form->dilutionNameCombo->setFocus();
    QStringList walked{focusedField()};
    // The first field is noted before any key, so 20 fields take 19 Tabs. A field that kept the
    // Tab would show up as a repeated name.
    for (int k = 1; k < walk.size(); ++k) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked.append(focusedField());
    }
    QCOMPARE(walked, walk);
}

void KeyboardTest::enterAndSpacePressButtons()
{
    ModalBoxes boxes;
    PlateHarness::dragOver(window->plateView(), "A1", "A4");
    PlateHarness::fillForm(form, PlateHarness::workedExampleEntry());
    form->applyButton->setFocus();
    QTest::keyClick(form->applyButton, Qt::Key_Return);
    QCOMPARE(PlateHarness::plateCell(window, "A4", PlateColumn::Concentration).toDouble(), 100.0);
    form->calculateButton->setFocus();
    QTest::keyClick(form->calculateButton, Qt::Key_Space);
    QCOMPARE(window->textEdit()->toPlainText(), WorkedExamples::massText);
    QVERIFY(boxes.boxes.isEmpty());
}

void KeyboardTest::tabLeavesTheTextView()
{
    window->textEdit()->setPlainText("procedure");
    window->textEdit()->setFocus();
    QTest::keyClick(window->textEdit(), Qt::Key_Tab);
    // A plain text edit takes Tab as a character by default, so the text must be unchanged as well
    // as the focus gone.
    QCOMPARE(window->textEdit()->toPlainText(), QStringLiteral("procedure"));
    QVERIFY(!window->textEdit()->hasFocus());
}

void KeyboardTest::plateByKeys_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("wells");
    QTest::newRow("arrows move, Space picks") << "Right Right Down Space" << QStringList{"B3"};
    // The walk starts on A1: Space picks A1, then A2, and the last Space, back on A1, drops it
    // again.
    QTest::newRow("Space toggles") << "Space Right Space Left Space" << QStringList{"A2"};
    QTest::newRow("Shift extends a rectangle") << "Down Shift+Right Shift+Down" << QStringList{"B1", "B2", "C1", "C2"};
    QTest::newRow("Shift shrinks it again") << "Shift+Right Shift+Right Shift+Left" << QStringList{"A1", "A2"};
    QTest::newRow("the edge holds") << "Left Up Space" << QStringList{"A1"};
    // From A1 to the last row and column takes 7 Downs and 11 Rights; the 8 and 12 sent here also
    // run against both far edges.
    QTest::newRow("far corner") << "Down Down Down Down Down Down Down Down Right Right Right Right Right Right Right "
                                   "Right Right Right Right Right Space"
                                << QStringList{"H_12"};
}

void KeyboardTest::plateByKeys()
{
    QFETCH(QString, keys);
    QFETCH(QStringList, wells);
    QWidget *plate = window->plateView()->view();
    plate->setFocus();
    for (const QString &key : keys.split(' '))
        QTest::keySequence(plate, QKeySequence(key));
    // The table follows as after a mouse release.
    QCOMPARE(PlateHarness::columnTexts(window->selectionWidget()->proxyModel(), PlateColumn::Well), wells);

    QTest::keySequence(plate, QKeySequence::SelectAll);
    QCOMPARE(window->selectionWidget()->proxyModel()->rowCount(), 96);
}

void KeyboardTest::laptopScreen()
{
    window->showNormal();
    window->resize(1366, 768);
    // The window system may apply the size later, hence the wait. A minimum size above 1366 x 768
    // fails here too, since resize cannot go below it.
    QTRY_COMPARE(window->size(), QSize(1366, 768));

    // The form keeps every label, field and button whole: its scroll area
    // holds it at its full size and scrolls where the dock is shorter.
    auto *scroller = qobject_cast<QScrollArea *>(window->dilutionDefiner()->parentWidget()->parentWidget());
    // A scroll area keeps its widget inside a viewport, so it is the form's grandparent; one more
    // wrapper between them would make the cast null.
    QVERIFY(scroller);
    const QRect formRect = window->dilutionDefiner()->rect();
    for (QWidget *child : window->dilutionDefiner()->findChildren<QWidget *>()) {
        if (!child->isVisible() || child->parentWidget()->inherits("QComboBox")
            || child->parentWidget()->inherits("QAbstractSpinBox"))
            continue;
        const QRect inForm(child->mapTo(window->dilutionDefiner(), QPoint(0, 0)), child->size());
        QVERIFY2(formRect.contains(inForm), qPrintable(child->objectName()));
        if (auto *label = qobject_cast<QLabel *>(child))
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
        if (auto *button = qobject_cast<QPushButton *>(child))
            QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
    }
    QVERIFY(scroller->viewport()->height() >= window->dilutionDefiner()->height()
            || scroller->verticalScrollBar()->isVisible());

    // The plate fills the central area, also after a dock is hidden.
    QCOMPARE(window->plateView()->view()->geometry(), window->plateView()->rect());
    for (QDockWidget *dock : window->findChildren<QDockWidget *>())
        dock->hide();
    // The layout follows the hidden docks only once events run, so this waits. Of the 1366 pixels,
    // the bound leaves 66 for frames and margins.
    QTRY_VERIFY(window->plateView()->width() > 1300);
    QCOMPARE(window->plateView()->view()->geometry(), window->plateView()->rect());
}

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
