/*
 * Defines the category from info level up, so debug lines start off.
 */
#include "core/plate/diagnostics.h"

Q_LOGGING_CATEGORY(diagnostics, "tessaro.diagnostics", QtInfoMsg)
