#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/Filer.h"

namespace norvalt {

class TControl;
class TFont;

// Reads a window's component stream into its controls, each found by name
// among `components`, then runs Loaded on every control read. A stream that
// cannot be read (a wrong value, a cut stream, an unknown component or entry)
// raises EReadError; Loaded then runs on none.
void ReadComponents(std::string_view stream, const std::vector<TControl*>& components);
// The component stream of the controls, named by their Name.
std::string WriteComponents(const std::vector<TControl*>& components);

// One control's entries: the properties up to their closing vaNull.
void ReadProperties(TReader& reader, TControl& control);
void WriteProperties(TWriter& writer, TControl& control);

// The published entries of a font under a prefix ("Font.Color", ...): colour,
// height, name, pitch and style.
void PublishFont(TFiler& filer, const std::string& prefix, TFont& font, bool hasData);

} // namespace norvalt
