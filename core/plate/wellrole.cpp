/*
 * Maps the text of a Role cell to a role and a role to its export name; the match is exact, so
 * "Control" counts as a sample.
 */
#include "core/plate/wellrole.h"

const QString controlRole = QStringLiteral("control");

WellRole roleOfCell(const QString &text)
{
    return text == controlRole ? WellRole::Control : WellRole::Sample;
}

QString roleName(WellRole role)
{
    return role == WellRole::Control ? controlRole : QStringLiteral("sample");
}
