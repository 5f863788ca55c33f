#pragma once

#include <string>

// Reading a decimal number whatever locale the program runs in: the one
// number conversion that needs the operating system's C library.
namespace norvalt {

// The value of a number text in the C locale's form (a point before the
// decimals), as strtold reads it.
long double SystemReadLongDouble(const std::string& text);

} // namespace norvalt
