#pragma once

#include <cstdint>

namespace norvalt {

enum TAlignment : std::uint8_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };
enum TVertAlignment : std::uint8_t { vaTop = 0, vaCenter = 1, vaBottom = 2 };
enum T_Wordwrap : std::uint8_t { ww_none = 0, ww_wordwrap = 1, ww_ellipsis = 2, ww_default = 3 };

// The in-place editor's button at its right edge: none, an ellipsis button,
// or the drop-down button of a pick list (ascending or descending).
enum TInplaceEditStyle : std::uint8_t { ieSimple, ieEllipsis, iePickList, ieDescendingPickList };

// The Editable field of a formatting record: unset, or an explicit answer.
enum TEditableSetting : std::uint8_t { ed_unset = 0, ed_false = 1, ed_true = 2 };

} // namespace norvalt
