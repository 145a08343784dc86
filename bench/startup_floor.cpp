// The least a window of the same shape costs to show: a bare main window with
// the same three docks, menus and tool bar holding empty widgets.

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QWidget);
    window.menuBar()->addMenu(QStringLiteral("&File"));
    window.addToolBar(QStringLiteral("File"));
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    for (const QString &title : {QStringLiteral("Table View"), QStringLiteral("Dilution"), QStringLiteral("Text View")}) {
        auto *dock = new QDockWidget(title, &window);
        dock->setWidget(new QWidget);
        window.addDockWidget(title == QLatin1String("Dilution") ? Qt::LeftDockWidgetArea : Qt::RightDockWidgetArea, dock);
    }
    window.showMaximized();
    QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}
