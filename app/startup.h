#pragma once

#include <QStringList>

class MainWindow;

// What the program does with its command line once its window exists:
// --help and --version, then the window is shown, a plate left unsaved by
// the last run is offered back, and an experiment file named on the command
// line is opened as Open would.
void startMainWindow(MainWindow *window, const QStringList &arguments);
