#pragma once

// How a well is shaded by its concentration, shared by the drawn plate and
// the printed report: the red component of the well's centre colour for its
// fill level (the concentration as a percentage of the highest), kept
// within 0..255. Green and blue stay at 255, so a full well is cyan.
int shadingRed(double level);
