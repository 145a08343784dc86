#pragma once

#include "core/design/platedesign.h"
#include "core/file/experimentfile.h"

#include <QList>
#include <QString>

// A design as each of its plates' files keeps it: the options, the seed and
// the compound list's rows, so that the plates can be made again, or the
// design changed and made again.

DesignAttributes designAttributes(const QList<Compound> &compounds, const DesignOptions &options);

// The design a file kept; false and why when it cannot be read back.
bool designOfAttributes(const DesignAttributes &attributes, QList<Compound> *compounds, DesignOptions *options,
                        QString *error);
