#pragma once

#include <QStringList>

class MainWindow;

// Before any window: --help and --version are answered on the terminal and
// the program ends, so that they work where no display is. A command line
// that also holds options of the window system's own (-platform, -style) is
// left whole to the window, which alone knows them.
void answerTerminalOptions(int &argc, char *argv[]);

// What the program does with its command line once its window exists:
// --help and --version again (for a command line left to the window), then
// the window is shown, plates left unsaved by windows that ended are offered
// back, and an experiment file named on the command line is opened as Open
// would, after asking about restored work.
void startMainWindow(MainWindow *window, const QStringList &arguments);
