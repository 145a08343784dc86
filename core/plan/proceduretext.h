#pragma once

#include <QString>

struct DilutionInputs;
struct DilutionPlan;

// The plan in words: the bench procedure a person follows, and why a plan
// cannot be told as one. The arithmetic is the plan's own (dilutionplan).

// The bench procedure for a plan, line by line, without a final line break.
QString procedureText(const DilutionInputs &in, const DilutionPlan &plan);

// Why no procedure can be made from a plan whose volumes are not all finite
// numbers, or an empty text when it can.
QString planRefusal(const DilutionInputs &in, const DilutionPlan &plan);
