#pragma once

#include <cstdio>

class QByteArray;
class QString;

// What tessaro-cli prints: its own messages on standard error, and what a
// command makes on standard output, checked.
namespace CliOutput {

// The exit status of a run that failed: a file, a well or the command line is wrong.
constexpr int failed = 2;

void say(FILE *stream, const QString &text);
// Standard output, checked: what was cut short is a failure.
bool writeOut(const QByteArray &bytes);

} // namespace CliOutput
