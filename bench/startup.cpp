// Starts the program as main() does, with the file named on the command
// line if any, and quits once its window has shown its first frame.

#include "app/mainwindow.h"
#include "app/startup.h"
#include "firstframe.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(resources);
    MainWindow window;
    new FirstFrame(&window);
    startMainWindow(&window, QApplication::arguments());
    return app.exec();
}
