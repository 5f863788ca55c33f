#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "media/RecordType.h"

namespace norvalt {

class TRoundTrip;

// What the user is told after an import about the records the export would
// not write back as the file holds them. Texts are CP950.

// The box's text: how many records differ, then the first differing fields
// (line, field, the file's bytes and the bytes the export writes).
std::string RoundTripBoxText(const TRoundTrip& roundTrip);
// The full list for the clipboard: a heading line, then one tab-separated
// line per differing field of every kept record.
std::string RoundTripListText(const TRoundTrip& roundTrip);
// Shows the box when a record differs (nothing otherwise) and copies the
// full list to the clipboard when the user asks for it. The import kept only
// the first differing records; when more differ, the file is compared again
// for the copy, keeping every one.
void ShowRoundTripDifferences(const TRoundTrip& roundTrip, TRecordType type, const std::filesystem::path& file);

// The most differing fields the box lists.
constexpr std::size_t kRoundTripBoxLines = 10;

} // namespace norvalt
