/*
 * Drives the real window through synthetic mouse and keyboard events and reads the plate's table
 * back as text to compare. Wells are found by name in the format of the plate now shown, turned
 * into scene rectangles and then into viewport pixels, where the events are sent. The form is
 * filled by typing into the line edit inside each field. Expected tables are flat lists, row after
 * row, which a caller compares with a later reading of the same model.
 */
#include "plateharness.h"

#include "app/mainwindow.h"
#include "core/file/experimentfile.h"
#include "core/plate/modqsortproxymodel.h"
#include "core/plate/plateformat.h"
#include "core/plate/wellnames.h"
#include "dilution/dilutiondefinerui.h"
#include "plate/plateitem.h"
#include "plate/plateview.h"
#include "plate/selectionwidget.h"
#include "plate/viewevents.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QMouseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QtTest>

namespace PlateHarness {

namespace {

QPoint viewportPoint(PlateView *plateView, const QPointF &scenePoint)
{
    return plateView->view()->mapFromScene(scenePoint);
}

// where a well is drawn, in scene units, on the plate as it is now
QRectF well(PlateView *plateView, const QString &name)
{
    const int index = plateView->plate()->format().wellIndex(name);
    // A debug build stops here on a name the current plate lacks, so pass only wells of the plate
    // as it stands.
    Q_ASSERT(index >= 0);
    return plateView->plate()->wellRect(index);
}

} // namespace

void dragOver(PlateView *plateView, const QString &firstWell, const QString &lastWell,
              Qt::KeyboardModifiers modifiers)
{
    QWidget *viewport = plateView->view()->viewport();
    // The band starts 4 units outside the first well and ends 4 beyond the far edge of the last,
    // so it encloses both. This holds only if firstWell is the upper left corner and lastWell the
    // lower right.
    const QPointF topLeft = well(plateView, firstWell).topLeft() - QPointF(4, 4);
    const QPointF bottomRight = well(plateView, lastWell).topLeft() + QPointF(wellSize + 4, wellSize + 4);
    const QPoint start = viewportPoint(plateView, topLeft);
    const QPoint end = viewportPoint(plateView, bottomRight);
    QTest::mousePress(viewport, Qt::LeftButton, modifiers, start);
    // QTest's own move carries no pressed button for widgets, so the moves
    // of the drag are sent as the events a held left button produces.
    for (const QPoint &point : {(start + end) / 2, end}) {
        // A move changes no button, hence NoButton, while LeftButton says which one is still held.
        QMouseEvent move(QEvent::MouseMove, point, viewport->mapToGlobal(point), Qt::NoButton, Qt::LeftButton,
                         modifiers);
        QApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, modifiers, end);
}

void clickWell(PlateView *plateView, const QString &name, Qt::KeyboardModifiers modifiers)
{
    const QPointF centre = well(plateView, name).topLeft() + QPointF(wellSize / 2, wellSize / 2);
    QTest::mouseClick(plateView->view()->viewport(), Qt::LeftButton, modifiers, viewportPoint(plateView, centre));
}

QStringList columnTexts(const QAbstractItemModel *model, int column)
{
    QStringList texts;
    // Rows come in the model's own order: a proxy gives them as sorted and filtered, its source
    // does not.
    for (int row = 0; row < model->rowCount(); ++row)
        texts.append(model->index(row, column).data(Qt::DisplayRole).toString());
    return texts;
}

QStringList cellTexts(const QAbstractItemModel *model)
{
    // The cell at row r and column c lands at r * columnCount + c, the layout that changed()
    // relies on.
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column)
            texts.append(cellText(model->index(row, column).data()));
    }
    return texts;
}

namespace {

// Cell texts with the changes ("well:column=text") made to them.
QStringList changed(QStringList texts, int columns, const QStringList &changes)
{
    for (const QString &change : changes) {
        // The first colon and equals sign split the change. "A1:10=1000" has them at 2 and 5,
        // which gives column 10 and the text "1000"; later signs stay in the text.
        const int colon = change.indexOf(':');
        const int equals = change.indexOf('=');
        // Rows follow the default PlateFormat, so the changes must name its wells and the table
        // must have its size.
        const int row = PlateFormat().wellNames().indexOf(change.left(colon));
        texts[row * columns + change.mid(colon + 1, equals - colon - 1).toInt()] = change.mid(equals + 1);
    }
    return texts;
}

} // namespace

QStringList fillOldAndExpect(QAbstractItemModel *plate, const QStringList &changes)
{
    for (int row = 0; row < plate->rowCount(); ++row) {
        for (int column = 1; column < plate->columnCount(); ++column)
            plate->setData(plate->index(row, column), QStringLiteral("old %1").arg(column));
    }
    // The changes go into the returned list only; the plate keeps its "old N" texts.
    return changed(cellTexts(plate), plate->columnCount(), changes);
}

QStringList replacedPlate(const QAbstractItemModel *plate, const QStringList &changes)
{
    // Only this copy is blanked, and column 0 keeps what the plate holds there.
    QStringList empty = cellTexts(plate);
    for (int row = 0; row < plate->rowCount(); ++row) {
        for (int column = 1; column < plate->columnCount(); ++column)
            empty[row * plate->columnCount() + column] = QString();
    }
    return changed(empty, plate->columnCount(), changes);
}

MainWindow *showMainWindow()
{
    // The window has no parent, so the caller must delete it.
    auto *window = new MainWindow;
    window->resize(1400, 900);
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        qFatal("the main window was never shown");
    return window;
}

QVariant plateCell(MainWindow *window, const QString &wellName, int column)
{
    // Reading beneath the proxy keeps a well's row fixed however the table is sorted or filtered.
    const QAbstractItemModel *plate = window->selectionWidget()->proxyModel()->sourceModel();
    return plate->index(PlateFormat().wellNames().indexOf(wellName), column).data(Qt::DisplayRole);
}

void typeInto(QWidget *editor, const QString &text)
{
    QLineEdit *line = nullptr;
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        line = combo->lineEdit();
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(editor))
        line = spin->findChild<QLineEdit *>();
    // A combo box that is not editable has no line edit and fails here.
    Q_ASSERT(line);
    line->setFocus();
    line->selectAll();
    // Backspace does the clearing, since an empty text sends no keys.
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(line, text);
    // Leaving the field keeps the text as typed; Enter would let a combo
    // box replace it by an item that differs only in case.
    QTest::keyClick(line, Qt::Key_Tab);
}

FormEntry workedExampleEntry()
{
    FormEntry entry;
    entry.dilution = entry.sample = "Lysozyme";
    entry.buffer = "PBS";
    entry.stock = "1000";
    entry.stockUnit = entry.seriesUnit = "ng/ul";
    entry.volume = "100";
    entry.volumeUnit = "ul";
    entry.minVal = "12.5";
    entry.maxVal = "100";
    entry.exponential = true;
    return entry;
}

void fillForm(DilutionDefinerUi *form, const FormEntry &entry)
{
    const QList<QPair<QWidget *, QString>> fields = {
        {form->dilutionNameCombo, entry.dilution}, {form->sampleNameCombo, entry.sample},
        {form->bufferNameCombo, entry.buffer},     {form->quantitySpin, entry.stock},
        {form->unitsConcCombo, entry.stockUnit},   {form->totalVolumeSpin, entry.volume},
        {form->unitsVolCombo, entry.volumeUnit},   {form->outputUnitCombo, entry.seriesUnit},
        {form->minValueSpin, entry.minVal},        {form->maxValueSpin, entry.maxVal},
        {form->molarMassSpinBox, entry.molarMass}};
    for (const auto &field : fields) {
        // An empty text that is not null must still reach typeInto, which clears the field.
        if (!field.second.isNull())
            typeInto(field.first, field.second);
    }
    // One of the two buttons is clicked on every call, so choose any other kind of step after
    // this. The click goes near the left edge, as the middle of a wide radio button can lie beyond
    // its label.
    QTest::mouseClick(entry.exponential ? form->radioLog : form->radioLinear, Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, 5));
}

} // namespace PlateHarness

void PlateHarness::waitForChecks(MainWindow *window)
{
    // Called for its wait alone; the result is dropped.
    window->notes();
}
