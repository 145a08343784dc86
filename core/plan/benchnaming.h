#pragma once

#include <QString>

#include <functional>

// How the interface the user works in lets them name a part of the bench:
// the command line by an option, the window in its Bench and robot dialog.
// A message of the core that asks for a name takes one, so that the core's
// text names no interface of its own.
struct BenchNaming
{
    // What follows a part the user is asked to name, given the command
    // line's option for it ("plate-type"): " (--plate-type)" on the command
    // line, nothing in the window.
    std::function<QString(const QString &option)> option = [](const QString &) { return QString(); };
    // Where the parts are named, said at the end of the message:
    // " in Edit > Bench and robot..." in the window, nothing on the command line.
    QString where;
};
