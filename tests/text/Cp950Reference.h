#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace norvalt::test {

// The operating system's own answer, asked of its converter text by text (as
// the conversion used to ask it): what decodes, and U+FFFD for each byte at
// which decoding stops; *firstStop is where it first stopped, or npos.
std::string Cp950ToUtf8BySystem(std::string_view cp950, std::size_t* firstStop = nullptr);

} // namespace norvalt::test
