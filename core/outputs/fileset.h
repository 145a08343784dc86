#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Files that are only of use together, such as a picklist and the source
// plate's loading it draws on, written so that a reader never finds a new
// one beside an old one: every file is first written in full beside its
// target, and only then do they all replace their targets, the earlier
// ones kept under a second name until the last is in place. Returns false,
// with the file that could not be written and why, and leaves every target
// as it was.
bool writeFileSet(const QList<QPair<QString, QByteArray>> &files, QString *failedFile, QString *error);
