#pragma once

class QPaintDevice;

// The one device every report is measured on: 72 dots per inch, so that one point is one
// unit. Screen, PDF and printer output draw the same lines through a scaled painter and never
// measure again. Main thread only.
const QPaintDevice* reportLayoutDevice();

inline constexpr double reportLayoutResolution = 72.0;
