// The least a window of the same content costs to show, built from stock
// widgets only, until its first frame: the same menus and entries, the tool
// bar with the same icons, a plate of 96 wells drawn with stock scene items,
// the table of 96 wells and 12 columns behind a sorting proxy, the form with
// its labels, lists, number fields and buttons, the procedure and findings
// docks, and the status bar with the plate's size. It reports its first and
// last frames as the program's start-up does.

#include "core/plate/wellnames.h"
#include "startupclock.h"

#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QGraphicsEllipseItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStringListModel>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The scene and the table are both laid out by these two, 8 * 12 = 96 wells. The status bar in
// main() spells the size out as text, so a change here needs one there too.
const int rows = 8;
const int columns = 12;

// Wells are 70 wide on a pitch of 78, which leaves gaps of 8. The last column starts at 50 + 11 *
// 78 = 908 and ends at 978, the last row ends at 40 + 7 * 78 + 70 = 656, so the plate fits the
// scene's 1000 x 700. Each well is an ellipse and a text: with 12 column and 8 row labels that
// makes 212 items.
QWidget *plate()
{
    auto *scene = new QGraphicsScene(0, 0, 1000, 700);
    for (int column = 0; column < columns; ++column)
        scene->addSimpleText(QString::number(column + 1))->setPos(60 + column * 78, 0);
    for (int row = 0; row < rows; ++row) {
        scene->addSimpleText(QChar('A' + row))->setPos(10, 50 + row * 78);
        for (int column = 0; column < columns; ++column) {
            auto *well = scene->addEllipse(50 + column * 78, 40 + row * 78, 70, 70, QPen(Qt::darkGray),
                                           QBrush(Qt::white));
            well->setToolTip(wellName(row, column));
            // Added after its ellipse, the name is drawn on top of it; in the other order the
            // white brush would cover it.
            scene->addSimpleText(wellName(row, column))->setPos(65 + column * 78, 65 + row * 78);
        }
    }
    auto *view = new QGraphicsView(scene);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

// The view does not take ownership of a model set on it, so both models are given to the owner,
// while the view itself gets its parent from the dock it is put in.
QWidget *table(QObject *owner)
{
    // This 12 counts the header labels below, not the plate's columns, which happen to be as many.
    auto *model = new QStandardItemModel(rows * columns, 12, owner);
    model->setHorizontalHeaderLabels({"Well", "Dilution name", "Sample", "Buffer", "Concentration", "Conc units",
                                      "Stock volume", "Buffer volume", "Well volume", "Volume units",
                                      "Stock conc", "Stock conc units"});
    // Wells fill the table row by row of the plate: row 1, column 0 lands in table row 12, and row
    // 7, column 11 in the last, 95. Only the first column gets items; the other cells stay empty.
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            model->setItem(row * columns + column, 0, new QStandardItem(wellName(row, column)));
    }
    auto *proxy = new QSortFilterProxyModel(owner);
    proxy->setSourceModel(model);
    auto *view = new QTableView;
    view->setModel(proxy);
    // Turning sorting on sorts at once by the header's current section, so the proxy's sort is
    // part of the cost measured.
    view->setSortingEnabled(true);
    return view;
}

// The layout is installed on the form first, so whatever the two helpers add to it becomes a child
// of the form.
QWidget *form()
{
    auto *form = new QWidget;
    auto *layout = new QVBoxLayout(form);
    auto combo = [layout](const QString &label, const QStringList &items) {
        layout->addWidget(new QLabel(label));
        auto *box = new QComboBox;
        box->setEditable(true);
        box->addItems(items);
        layout->addWidget(box);
    };
    // The line has no parent while it is filled; its widgets pass to the form when addLayout()
    // hands the line over. With no units, as for the minimum and maximum, the row still gets its
    // list, left empty.
    auto number = [layout](const QString &label, const QStringList &units) {
        auto *line = new QHBoxLayout;
        line->addWidget(new QLabel(label));
        auto *spin = new QDoubleSpinBox;
        // A spin box takes its width from the text of its limits, so decimals and range decide it:
        // the longest here is 1000000000.000000.
        spin->setDecimals(6);
        spin->setRange(0, 1e9);
        line->addWidget(spin);
        auto *box = new QComboBox;
        box->addItems(units);
        line->addWidget(box);
        layout->addLayout(line);
    };
    const QStringList concentrations = {"M", "mM", "uM", "nM", "pM", "g/L", "mg/ml", "ug/ml", "ng/ul"};
    combo(QStringLiteral("Dilution Name"), {});
    combo(QStringLiteral("Sample Name"), {});
    combo(QStringLiteral("Buffer"), {});
    number(QStringLiteral("Final sample volume (per well)"), {"L", "ml", "ul", "nl", "pl"});
    number(QStringLiteral("Stock concentration"), concentrations);
    number(QStringLiteral("Molar mass"), {"g/mol"});
    number(QStringLiteral("min value"), {});
    number(QStringLiteral("max value"), {});
    combo(QStringLiteral("Output units concentration"), concentrations);
    auto *increment = new QHBoxLayout;
    increment->addWidget(new QLabel(QStringLiteral("Increment")));
    increment->addWidget(new QRadioButton(QStringLiteral("Exponential")));
    increment->addWidget(new QRadioButton(QStringLiteral("Linear")));
    layout->addLayout(increment);
    auto *replicates = new QHBoxLayout;
    replicates->addWidget(new QLabel(QStringLiteral("Replicates")));
    replicates->addWidget(new QSpinBox);
    replicates->addWidget(new QLabel(QStringLiteral("Fill")));
    auto *fill = new QComboBox;
    fill->addItems({"Down the columns", "Across the rows"});
    replicates->addWidget(fill);
    layout->addLayout(replicates);
    layout->addWidget(new QPushButton(QStringLiteral("Apply parameters to plate")));
    layout->addWidget(new QPushButton(QStringLiteral("Calculate from plate data")));
    // The form goes in only after its layout is complete, because the scroll area shows it at the
    // size it has by then. The scroll area also takes ownership of it.
    auto *scroller = new QScrollArea;
    scroller->setWidget(form);
    return scroller;
}

} // namespace

int main(int argc, char *argv[])
{
    FrameApplication app(argc, argv);
    // Registered before the first icon is built, since the :/images paths resolve only through
    // these resources.
    Q_INIT_RESOURCE(resources);
    QMainWindow window;
    // Qt shows the [*] as a star only while the window is marked modified, so here the title reads
    // "untitled - Tessaro".
    window.setWindowTitle(QStringLiteral("untitled[*] - Tessaro"));
    window.setCentralWidget(plate());

    QMenu *file = window.menuBar()->addMenu(QStringLiteral("&File"));
    // UnknownKey has no key bindings, so such an entry ends up without a shortcut. The entry is
    // returned so that the caller can also put it on the tool bar.
    auto action = [&window](QMenu *menu, const QString &text, const QString &icon, QKeySequence::StandardKey key) {
        QAction *entry = menu->addAction(icon.isEmpty() ? QIcon() : QIcon(icon), text);
        entry->setShortcuts(key);
        entry->setStatusTip(text);
        return entry;
    };
    // The tool bar shares these actions with the menus instead of having copies; their order here
    // is the order of its buttons.
    QList<QAction *> tools;
    tools.append(action(file, QStringLiteral("&New Plate"), QStringLiteral(":/images/new.png"), QKeySequence::New));
    action(file, QStringLiteral("New Plate of Another Si&ze..."), QString(), QKeySequence::UnknownKey);
    tools.append(action(file, QStringLiteral("&Save..."), QStringLiteral(":/images/save.png"), QKeySequence::Save));
    action(file, QStringLiteral("Save &As..."), QString(), QKeySequence::UnknownKey);
    tools.append(action(file, QStringLiteral("&Open..."), QStringLiteral(":/images/open.png"), QKeySequence::Open));
    file->addMenu(QStringLiteral("Open &Recent"));
    action(file, QStringLiteral("Print Pre&view..."), QString(), QKeySequence::UnknownKey);
    tools.append(action(file, QStringLiteral("&Print..."), QStringLiteral(":/images/print.png"), QKeySequence::Print));
    QMenu *exports = file->addMenu(QStringLiteral("&Export"));
    for (const char *entry : {"Plate map (CSV)...", "Well list (CSV)...", "Transfer list, serial (CSV)...",
                              "Transfer list, direct (CSV)...", "Worklist, serial (GWL)...",
                              "Worklist, direct (GWL)...", "Report (PDF)..."})
        exports->addAction(QString::fromLatin1(entry));
    file->addSeparator();
    action(file, QStringLiteral("&Quit"), QString(), QKeySequence::Quit);
    QMenu *edit = window.menuBar()->addMenu(QStringLiteral("&Edit"));
    tools.append(action(edit, QStringLiteral("&Undo"), QStringLiteral(":/images/undo.png"), QKeySequence::Undo));
    action(edit, QStringLiteral("&Redo"), QString(), QKeySequence::Redo);
    edit->addSeparator();
    action(edit, QStringLiteral("Bench and robot..."), QString(), QKeySequence::UnknownKey);
    // Left empty here: each dock made below adds its own show and hide entry, so the menu has to
    // exist before the first dock.
    QMenu *view = window.menuBar()->addMenu(QStringLiteral("&View"));
    window.menuBar()->addSeparator();
    action(window.menuBar()->addMenu(QStringLiteral("&About")), QStringLiteral("&About"), QString(),
           QKeySequence::UnknownKey);
    window.addToolBar(QStringLiteral("File"))->addActions(tools);

    auto dock = [&window, view](const QString &title, QWidget *content, Qt::DockWidgetArea area) {
        auto *widget = new QDockWidget(title, &window);
        widget->setWidget(content);
        window.addDockWidget(area, widget);
        view->addAction(widget->toggleViewAction());
    };
    dock(QStringLiteral("Table View"), table(&window), Qt::RightDockWidgetArea);
    dock(QStringLiteral("Dilution"), form(), Qt::LeftDockWidgetArea);
    auto *procedure = new QWidget;
    auto *procedureLayout = new QVBoxLayout(procedure);
    auto *stale = new QLabel(QStringLiteral("Out of date"));
    // Hidden explicitly, the label stays out of sight when the window is shown, yet it is still
    // built and laid out as a child.
    stale->hide();
    procedureLayout->addWidget(stale);
    procedureLayout->addWidget(new QPlainTextEdit);
    dock(QStringLiteral("Text View"), procedure, Qt::RightDockWidgetArea);
    auto *findings = new QListView;
    // The argument is the model's parent, not its content: the list starts empty and owns its
    // model.
    findings->setModel(new QStringListModel(findings));
    dock(QStringLiteral("Findings"), findings, Qt::BottomDockWidgetArea);

    window.statusBar()->showMessage(QStringLiteral("Ready"));
    window.statusBar()->addPermanentWidget(new QLabel(QStringLiteral("96 wells (8 x 12)")));
    // Shown only once menus, docks and status bar are in place, so that the first frame already
    // has all of them to lay out and paint.
    window.showMaximized();
    return runStartUp(&app);
}
