#pragma once

#include <QLoggingCategory>

// The program's diagnostic lines: the toolkit's debug output in its default
// category, as plain qDebug() writes them, but built only when that output
// is switched on, since the plate writes some of them for every cell.
const QLoggingCategory &diagnostics();

#define diagnostic() qCDebug(diagnostics)
