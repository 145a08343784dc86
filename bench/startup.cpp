// Starts the program as main() does, with the file named on the command
// line if any, and reports its first and last frames.

#include "app/mainwindow.h"
#include "app/startup.h"
#include "startupclock.h"

int main(int argc, char *argv[])
{
    FrameApplication app(argc, argv);
    Q_INIT_RESOURCE(resources);
    MainWindow window;
    startMainWindow(&window, QApplication::arguments());
    return runStartUp(&app);
}
