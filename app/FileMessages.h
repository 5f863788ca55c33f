#pragma once

#include <filesystem>
#include <string>

#include "media/MediaFile.h"
#include "media/RecordLayout.h"

namespace norvalt {

// The texts of the boxes that report a file that could not be read or written.
std::string ReadFailureText(const std::filesystem::path& path, const TFileFailure& failure);
std::string WriteFailureText(const std::filesystem::path& path, const TFileFailure& failure);
// A path as CP950 text for a message (characters CP950 cannot hold become "?").
std::string PathText(const std::filesystem::path& path);

// Why the export refuses a cell, naming its row and column heading.
std::string UnwritableCellText(int row, const std::string& heading, std::string_view cell, TCellFault fault);

} // namespace norvalt
