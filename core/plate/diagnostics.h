#pragma once

#include <QLoggingCategory>

// The program's diagnostic lines go to their own logging category,
// "tessaro.diagnostics", which is off by default: the plate writes some of
// them for every cell, so they are built only when switched on, for example
// with QT_LOGGING_RULES="tessaro.diagnostics.debug=true".
Q_DECLARE_LOGGING_CATEGORY(diagnostics)

#define diagnostic() qCDebug(diagnostics)
