#pragma once

#include <QString>

// What a well is for: a sample of its series, or a control that holds the
// series' vehicle alone beside it.
enum class WellRole { Sample, Control };

// What the Role cell holds for a control well.
extern const QString controlRole;
// The role a Role cell gives: a control for controlRole, a sample otherwise.
WellRole roleOfCell(const QString &text);
// A role as the exports name it: "control" or "sample".
QString roleName(WellRole role);
