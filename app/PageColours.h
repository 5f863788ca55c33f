#pragma once

#include "toolkit/Types.h"

namespace norvalt {

// The colours of the main window's pages and record grid.
inline constexpr TColor kWindowColor = RGB(236, 240, 200);
inline constexpr TColor kGroupColor = RGB(244, 247, 225);
inline constexpr TColor kOddRowColor = RGB(155, 136, 149);
inline constexpr TColor kEvenRowColor = RGB(178, 163, 174);
// A record row that failed the check of every record, odd and even.
inline constexpr TColor kFailedOddRowColor = RGB(214, 104, 98);
inline constexpr TColor kFailedEvenRowColor = RGB(232, 136, 128);
// The frame around a selected range of record cells, and around the find
// bar's match.
inline constexpr TColor kRangeFrameColor = RGB(0, 0, 128);
inline constexpr TColor kMatchFrameColor = RGB(255, 96, 0);

} // namespace norvalt
