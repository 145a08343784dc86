#pragma once

#include <QStringList>

class MainWindow;

// What the program does with its command line once its window exists:
// --help and --version, then the window is shown, plates left unsaved by
// windows that ended are offered back, and an experiment file named on the
// command line is opened as Open would, after asking about restored work.
void startMainWindow(MainWindow *window, const QStringList &arguments);
