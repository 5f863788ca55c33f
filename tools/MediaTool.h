#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

namespace norvalt {

// The command-line companion: show, convert and check media files, with the
// arguments in UTF-8. Returns the exit status: 0 all read (or all passed), 1
// lines skipped or refused (or records failed), 2 a usage error, an unreadable
// file, an unknown record type or a conversion that could not complete.
int RunMediaTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// How many parts check reads a file in, each on a thread of its own: 0 (the
// default) one per core for a file of a megabyte or more. For tests, which
// compare the parts' reading with one reading of the whole.
void SetCheckReadParts(std::size_t parts);

// The size of the parts convert to CSV reads a file in, each cut after the
// last LF in it: 0 (the default) a megabyte. For tests, which compare the
// parts' conversion with a conversion of the whole as one part.
void SetConvertPartBytes(std::size_t bytes);

// The --help text.
std::string MediaToolUsage();

} // namespace norvalt
