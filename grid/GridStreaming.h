#pragma once

#include <memory>

#include "grid/CellProperties.h"
#include "toolkit/Filer.h"

namespace norvalt {

// The tags of a formatting record's tagged pairs in the component stream.
enum TRecordTag : int {
    rtEnd = 0,
    rtAlignment = 1,
    rtWordwrap = 2,
    rtEditable = 3,
    rtBrush = 4,
    rtSelectedBrush = 5,
    rtFont = 6,
    rtSelectedFont = 7,
};

// A brush is its colour and style; a font its colour, height, name, pitch
// and style bits (no character set).
void WriteBrush(TWriter& writer, const TBrush& brush);
TBrush ReadBrush(TReader& reader);
void WriteFont(TWriter& writer, const TFont& font);
TFont ReadFont(TReader& reader);

// A new record for the grid with the tagged pairs read up to tag 0. Raises
// EReadError for a tag or value that does not exist; the record is then lost
// with the stream.
std::unique_ptr<TCellProperties> ReadCellProperties(TReader& reader, TRoseColoredGrid* grid);

} // namespace norvalt
