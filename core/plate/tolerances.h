#pragma once

#include <cmath>

// How far apart two figures may be and still be the same, each named once
// with what it means. Every comparison against a limit or a target takes
// one of these, never a bare number.
namespace Tolerance {

// Volumes pass through base units: one exactly at a limit may come back
// this share past it, and is still at the limit.
constexpr double unitRoundTrip = 1e-9;
// A figure worked out in other units than the one it is compared with (a
// sample against its stock, a diluted stock against the mix) is above it
// only past this share.
constexpr double convertedComparison = 1e-12;
// A volume printed to six significant digits is within this share of the
// volume planned: one within it of a limit is at the limit.
constexpr double printedVolume = 5e-6;
// What a volume read back from the six digits a file prints may be off by,
// as a share of it.
constexpr double readBackVolume = 1e-6;
// A volume below this share of the volume it is computed from is what the
// arithmetic of doubles leaves behind, not liquid.
constexpr double arithmeticNoise = 1e-9;
// How far a well may end from its target concentration or vehicle share,
// as a share of the target.
constexpr double wellTarget = 0.01;

// Whether a well's figure is on its target: within wellTarget of it, and
// this share of it more for the digits a file prints it with. A target of
// 0 is met by 0 alone, and a figure that is not a number meets none.
inline bool onTarget(double value, double target, double printedSlack = 0)
{
    return target == 0 ? value == 0 : std::abs(value - target) <= wellTarget * target * (1 + printedSlack);
}

} // namespace Tolerance
