#pragma once

#include <QString>

// File dialogs start in the folder used last, kept across runs, and offer a
// name after the plate's file with the right extension.
namespace LastFolder {

QString folder();
void remember(const QString &fileName);
// a file in the last folder named after the plate's file (or "plate")
QString suggestedFile(const QString &plateFile, const QString &extension);

}
