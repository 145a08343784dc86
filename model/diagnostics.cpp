/*
 * Hands out Qt's default logging category, which qCDebug checks before writing.
 */
#include "diagnostics.h"

const QLoggingCategory &diagnostics()
{
    return *QLoggingCategory::defaultCategory();
}
