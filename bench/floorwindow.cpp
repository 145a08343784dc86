/*
 * Turns clicks on the buttons, the undo action and the recent files into calls on the floor plate,
 * then shows what came out. Changes to the plate end in showPlate, which brings the ellipses,
 * findings and status bar up to date; Calculate fills only the text and the findings. The plate
 * exists only once usePlate has run, so that must come before any of these actions.
 */
#include "floorwindow.h"

#include "floorfindings.h"
#include "floorplate.h"
#include "formsetting.h"
#include "core/plan/shading.h"

#include <QAction>
#include <QDockWidget>
#include <QGraphicsEllipseItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QListView>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

// The table, text, list and buttons start without a parent; the docks and the layout adopt them
// below, and the window then deletes them with the rest.
FloorWindow::FloorWindow()
    : scene(new QGraphicsScene(this))
    , table(new QTableView)
    , text(new QPlainTextEdit)
    , findings(new QListView)
    , findingLines(new FloorFindings(this))
    , apply(new QPushButton(QStringLiteral("Apply parameters to plate")))
    , calculate(new QPushButton(QStringLiteral("Calculate from plate data")))
    , undo(new QAction(QStringLiteral("Undo"), this))
    , tools(addToolBar(QStringLiteral("File")))
    , tableDock(new QDockWidget(QStringLiteral("Table View"), this))
    , textDock(new QDockWidget(QStringLiteral("Text View"), this))
    , findingsDock(new QDockWidget(QStringLiteral("Findings"), this))
{
    setCentralWidget(new QGraphicsView(scene));

    auto *form = new QWidget;
    auto *buttons = new QVBoxLayout(form);
    buttons->addWidget(apply);
    buttons->addWidget(calculate);
    buttons->addStretch();
    auto *formDock = new QDockWidget(QStringLiteral("Dilution"), this);
    formDock->setWidget(form);
    addDockWidget(Qt::LeftDockWidgetArea, formDock);
    text->setReadOnly(true);
    findings->setModel(findingLines);
    // Lets the view take one line's size for all, so that laying out the list need not word every
    // finding.
    findings->setUniformItemSizes(true);
    tableDock->setWidget(table);
    textDock->setWidget(text);
    findingsDock->setWidget(findings);
    addDockWidget(Qt::RightDockWidgetArea, tableDock);
    addDockWidget(Qt::RightDockWidgetArea, textDock);
    addDockWidget(Qt::BottomDockWidgetArea, findingsDock);

    tools->addAction(undo);
    recent = menuBar()->addMenu(QStringLiteral("&File"))->addMenu(QStringLiteral("Open &Recent"));
    statusBar()->showMessage(QStringLiteral("Ready"));

    connect(apply, &QPushButton::clicked, this, [this] {
        // Counts before choosing: after usePlate the first click takes entry 1, the second entry
        // 0, and so on in turn.
        floor->apply(formSettings[++applied % 2]);
        showPlate();
    });
    connect(undo, &QAction::triggered, this, [this] {
        floor->undo();
        showPlate();
    });
    connect(calculate, &QPushButton::clicked, this, [this] {
        // Must run before the next line, as calculate replaces the findings read there.
        text->setPlainText(floor->calculate());
        findingLines->setFindings(floor->findings());
    });
}

// Defined here, where FloorPlate is a complete type, as the unique_ptr needs to delete it.
FloorWindow::~FloorWindow() = default;

void FloorWindow::usePlate(const PlateFormat &format, const PipettingLimits &limits)
{
    floor = std::make_unique<FloorPlate>(format, limits);
    applied = 0;
    // The table is part of the plate just replaced, so the view has to be given the new one.
    table->setModel(floor->table());
    scene->clear();
    // Clearing the scene deleted the ellipses, so the pointers to them must go too.
    wells.clear();
    const qreal pitch = 12;
    // Appended row by row, so with 12 columns the second row starts at position 12; showPlate
    // looks up the fill levels by this position.
    for (int row = 0; row < format.rows(); ++row) {
        for (int column = 0; column < format.columns(); ++column)
            wells.append(scene->addEllipse(column * pitch, row * pitch, pitch - 2, pitch - 2, QPen(Qt::darkGray, 0),
                                           QBrush(Qt::white)));
    }
    auto *view = static_cast<QGraphicsView *>(centralWidget());
    view->fitInView(scene->itemsBoundingRect(), Qt::KeepAspectRatio);
    text->clear();
    findingLines->setFindings({});
}

QWidget *FloorWindow::undoButton() const
{
    return tools->widgetForAction(undo);
}

void FloorWindow::matchSizes(const QWidget *programTable, const QWidget *programText, const QWidget *programFindings)
{
    resizeDocks({tableDock, textDock}, {programTable->width(), programText->width()}, Qt::Horizontal);
    resizeDocks({tableDock, textDock}, {programTable->height(), programText->height()}, Qt::Vertical);
    resizeDocks({findingsDock}, {programFindings->height()}, Qt::Vertical);
}

void FloorWindow::setRecentFiles(const QStringList &files, const QStringList &keys)
{
    // Also deletes the old actions, and their connections with them.
    recent->clear();
    for (const QString &file : files) {
        // The file name and keys are captured by copy, since the action outlives this call.
        connect(recent->addAction(file), &QAction::triggered, this, [this, file, keys] {
            floor->load(file, keys);
            showPlate();
        });
    }
}

void FloorWindow::applyToFirst(const FormSetting &setting, int count)
{
    // Leaves the applied count alone, so the next click on Apply still takes the setting it would
    // have taken.
    floor->apply(setting, count);
    showPlate();
}

void FloorWindow::showPlate()
{
    const QList<double> &levels = floor->levels();
    for (int well = 0; well < wells.size(); ++well) {
        // A well beyond the end of the levels reads as 0 instead of failing.
        const ShadeColour shade = shadeColour(levels.value(well), 0);
        const QColor colour(shade.red, shade.green, shade.blue);
        if (wells.at(well)->brush().color() != colour)
            wells.at(well)->setBrush(colour);
    }
    findingLines->setFindings(floor->findings());
    // With no findings the empty text clears the former message.
    statusBar()->showMessage(floor->findings().isEmpty() ? QString() : floor->findings().first().text());
}
