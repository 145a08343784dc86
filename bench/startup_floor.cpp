// The least a window of the same shape costs to show: a bare main window with
// the same docks, menus and tool bar holding empty widgets, until its first
// frame.

#include "firstframe.h"

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QWidget);
    window.menuBar()->addMenu(QStringLiteral("&File"));
    window.addToolBar(QStringLiteral("File"));
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    const QList<QPair<QString, Qt::DockWidgetArea>> docks = {{QStringLiteral("Table View"), Qt::RightDockWidgetArea},
                                                             {QStringLiteral("Dilution"), Qt::LeftDockWidgetArea},
                                                             {QStringLiteral("Text View"), Qt::RightDockWidgetArea},
                                                             {QStringLiteral("Findings"), Qt::BottomDockWidgetArea}};
    for (const auto &place : docks) {
        auto *dock = new QDockWidget(place.first, &window);
        dock->setWidget(new QWidget);
        window.addDockWidget(place.second, dock);
    }
    new FirstFrame(&window);
    window.showMaximized();
    return app.exec();
}
