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

} // namespace norvalt
