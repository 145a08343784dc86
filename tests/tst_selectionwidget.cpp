/*
 * Drives the table of selected wells through its proxy model, selection model and view, on top of
 * a plate model made afresh for each run. Tests hand wells over by name through showWells() and
 * read the outcome back as the Well column's texts or as the strings of selectedWells(). The sort
 * and edit tests send mouse and key events to the shown widget, so they go the way a user's input
 * does.
 */
#include "core/plate/model.h"
#include "core/plate/modqsortproxymodel.h"
#include "core/plate/plateformat.h"
#include "core/plate/wellnames.h"
#include "plate/selectionwidget.h"
#include "plateharness.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

// The table of selected wells: its filter, selection and sort.
class SelectionWidgetTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void emptyAtStart();
    void shownWells_data();
    void shownWells();
    void plateOrderAfterUserSort();
    void oneEditEmitsModelModifiedOnce();

private:
    // shows these wells, as a selection on the plate does
    void showWells(const QStringList &names);
    QStringList selectedWells() const;

    Model *model = nullptr;
    SelectionWidget *widget = nullptr;
};

void SelectionWidgetTest::init()
{
    // The widget has to exist first: the model and its plate table are both constructed with it,
    // and cleanup() deletes nothing else.
    widget = new SelectionWidget;
    model = new Model(widget);
    widget->setPlateModel(model->createPlateTable(widget));
    widget->show();
}

// Qt Test runs this after every test function and every data row, also after a failed one, so no
// sort or selection carries over.
void SelectionWidgetTest::cleanup()
{
    delete widget;
}

void SelectionWidgetTest::showWells(const QStringList &names)
{
    QVector<int> wells;
    // A name off the plate goes on with whatever index wellIndex() gives it, so the Z9 row tests
    // how the widget itself deals with it.
    for (const QString &name : names)
        wells.append(PlateFormat().wellIndex(name));
    widget->showWells(wells);
}

QStringList SelectionWidgetTest::selectedWells() const
{
    QStringList wells;
    QModelIndexList selected = widget->selectionModel()->selectedIndexes();
    // selectedIndexes() promises no order; model indexes sort by row, then by column, which makes
    // the lists comparable.
    std::sort(selected.begin(), selected.end());
    for (const QModelIndex &index : selected)
        wells.append(index.data().toString() + QStringLiteral("@%1,%2").arg(index.row()).arg(index.column()));
    return wells;
}

void SelectionWidgetTest::emptyAtStart()
{
    QCOMPARE(widget->proxyModel()->rowCount(), 0);
    QVERIFY(widget->selectionModel()->selectedIndexes().isEmpty());
}

void SelectionWidgetTest::shownWells_data()
{
    QTest::addColumn<QStringList>("wells");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("one well, not its longer neighbours") << QStringList{"A1"} << QStringList{"A1"};
    QTest::newRow("two wells") << QStringList{"A1", "A_10"} << QStringList{"A1", "A_10"};
    QTest::newRow("plate order whatever the order given") << QStringList{"H_12", "B2", "A1"}
                                                          << QStringList{"A1", "B2", "H_12"};
    QTest::newRow("none shows nothing") << QStringList{} << QStringList{};
    QTest::newRow("every well") << PlateFormat().wellNames() << PlateFormat().wellNames();
    QTest::newRow("a well named twice") << QStringList{"B2", "B2"} << QStringList{"B2"};
    QTest::newRow("a well off the plate beside one on it") << QStringList{"Z9", "C3"} << QStringList{"C3"};
}

void SelectionWidgetTest::shownWells()
{
    QFETCH(QStringList, wells);
    QFETCH(QStringList, shown);
    // Two other wells are shown first, so each row also checks that a new selection replaces the
    // old one; the empty row has to clear C3 and C4.
    showWells({"C3", "C4"});
    showWells(wells);
    QCOMPARE(PlateHarness::columnTexts(widget->proxyModel(), PlateColumn::Well), shown);
    QStringList expectedSelection;
    // One index per row, in column 0, is expected: a selection that spread over the other columns
    // would fail.
    for (int row = 0; row < shown.size(); ++row)
        expectedSelection.append(shown.at(row) + QStringLiteral("@%1,0").arg(row));
    QCOMPARE(selectedWells(), expectedSelection);
}

void SelectionWidgetTest::plateOrderAfterUserSort()
{
    PlateTable *plate = model->plateTable();
    // Rows 0, 1 and 12 are A1, A2 and B1 on a plate of 12 columns. Their samples run z, y, x, so
    // an ascending sort reverses plate order.
    plate->setData(plate->index(0, PlateColumn::Sample), "z");
    plate->setData(plate->index(1, PlateColumn::Sample), "y");
    plate->setData(plate->index(12, PlateColumn::Sample), "x");
    showWells({"A1", "A2", "B1"});
    // The user sorts by Sample by clicking its header.
    QHeaderView *header = widget->tableView()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(PlateColumn::Sample) + 5, header->height() / 2));
    QCOMPARE(PlateHarness::columnTexts(widget->proxyModel(), PlateColumn::Well), QStringList({"B1", "A2", "A1"}));

    // The same wells are shown again: that alone has to undo the user's sort.
    showWells({"A1", "A2", "B1"});
    QCOMPARE(PlateHarness::columnTexts(widget->proxyModel(), PlateColumn::Well), QStringList({"A1", "A2", "B1"}));
    QCOMPARE(selectedWells(), QStringList({"A1@0,0", "A2@1,0", "B1@2,0"}));
}

void SelectionWidgetTest::oneEditEmitsModelModifiedOnce()
{
    showWells({"A1"});
    // The spy is made after showWells(), so that signals from filling the table are not counted.
    QSignalSpy modified(widget->proxyModel(), &ModQSortProxyModel::modelModified);
    QTableView *view = widget->tableView();
    const QModelIndex sample = widget->proxyModel()->index(0, PlateColumn::Sample);
    view->setCurrentIndex(sample);
    view->edit(sample);
    auto *editor = view->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    QTest::keyClicks(editor, "DNA");
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits the editor's text on the next turn of the event loop.
    QTRY_COMPARE(modified.count(), 1);
    // QTRY_COMPARE stops as soon as the count is 1; the extra wait gives a second signal time to
    // arrive before the count is checked again.
    QTest::qWait(50);
    QCOMPARE(modified.count(), 1);
    // Read from the plate table and not the proxy, to show that the edit reached the source.
    QCOMPARE(model->plateTable()->index(0, PlateColumn::Sample).data().toString(), QStringLiteral("DNA"));
}

QTEST_MAIN(SelectionWidgetTest)
#include "tst_selectionwidget.moc"
