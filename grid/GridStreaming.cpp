// The grid in the component stream: its published settings, its texts, hints
// and formatting records as extra entries, and what Loaded does once the
// window has been read.
#include "grid/GridStreaming.h"

#include "grid/RoseColoredGrid.h"
#include "toolkit/ComponentStream.h"

namespace norvalt {
namespace {

// An integer that must lie in [low, high], such as an enumeration's value.
std::int32_t ReadInRange(TReader& reader, std::int32_t low, std::int32_t high) {
    // Reads exactly 32 bits and throws instead of clamping, so ReadInRange(reader, 0, 0xFFFF) with
    // 70000 fails the whole read rather than yielding 65535.
    const std::int32_t value = reader.ReadInt32();
    if (value < low || value > high) {
        throw EReadError::InvalidValue();
    }
    return value;
}

// Record lists and the older entries take their indices as 16-bit unsigned
// numbers, the low 16 bits of the integer read.
int ReadIndex16(TReader& reader) {
    // The integer is cast to 64-bit unsigned before masking, so negative values wrap in two's
    // complement: -1 becomes 0xFFFF (65535), and 65537 becomes 1. Out-of-range indices are folded,
    // never rejected.
    return static_cast<int>(static_cast<std::uint64_t>(reader.ReadInteger()) & 0xFFFF);
}

// HintCell and the older colour entries use their indices as read; one
// beyond what a 16-bit index addresses would grow the tables without bound.
int ReadFullIndex(TReader& reader) {
    // Accepts 0 to 65535 and throws on anything else, including negatives. It never wraps the way
    // ReadIndex16 does.
    return ReadInRange(reader, 0, 0xFFFF);
}

void WriteColor(TWriter& writer, TColor color) {
    // ReadColor reads the value back as a 32-bit integer, so a colour must fit in 32 bits to
    // survive the round trip.
    writer.WriteInteger(static_cast<std::int32_t>(color));
}

TColor ReadColor(TReader& reader) {
    return static_cast<TColor>(reader.ReadInt32());
}

// Reads a list, calling `element` until its end.
template <typename F> void ReadList(TReader& reader, F&& element) {
    // EndOfList is checked before each element, so an empty list calls `element` zero times. Each
    // call must consume one whole element from the reader, or the loop never reaches the end
    // marker.
    reader.ReadListBegin();
    while (!reader.EndOfList()) {
        element();
    }
    reader.ReadListEnd();
}

// A byte block of fixed-size items: (index [, row], value) with 2-byte
// unsigned indices and a one-byte value.
template <typename F> void ReadItems(TReader& reader, std::size_t indices, F&& item) {
    // The block arrives as a single binary value and is decoded by hand, unlike the tagged lists.
    const std::string block = reader.ReadBinary();
    // The item size is two bytes per index plus one value byte: 5 for (column, row, value) and 3
    // for (index, value).
    const std::size_t size = indices * 2 + 1;
    // A block whose length is not a whole number of items is rejected before any item is applied.
    // An empty block is accepted and yields no items.
    if (block.size() % size != 0) {
        throw EReadError::InvalidValue();
    }
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(block[i]); };
    for (std::size_t at = 0; at < block.size(); at += size) {
        // Indices are little-endian: bytes 0x34 then 0x12 give 0x1234, which is 4660.
        const int first = byte(at) | (byte(at + 1) << 8);
        // With a single index, the second argument is always 0. The one-index callers ignore it.
        const int second = indices == 2 ? byte(at + 2) | (byte(at + 3) << 8) : 0;
        // The value is the last byte of each item: offset 4 in a 5-byte item, offset 2 in a 3-byte
        // item.
        item(first, second, byte(at + size - 1));
    }
}

TAlignment AlignmentOf(unsigned char value) {
    // Any byte beyond taCenter is rejected, so a bad alignment aborts the read rather than being
    // cast to an unknown enumerator.
    if (value > taCenter) {
        throw EReadError::InvalidValue();
    }
    return static_cast<TAlignment>(value);
}

} // namespace

// ---- records -------------------------------------------------------------------

void WriteBrush(TWriter& writer, const TBrush& brush) {
    // Colour first, then style. ReadBrush reads them back in that order.
    WriteColor(writer, brush.Color());
    writer.WriteInteger(brush.Style());
}

TBrush ReadBrush(TReader& reader) {
    TBrush brush;
    brush.SetColor(ReadColor(reader));
    // The style must lie between bsSolid and bsDiagCross, or the read throws.
    brush.SetStyle(static_cast<TBrushStyle>(ReadInRange(reader, bsSolid, bsDiagCross)));
    return brush;
}

// The field order (colour, height, name, pitch, style) is the order ReadFont expects. Changing
// either function alone breaks every stream.
void WriteFont(TWriter& writer, const TFont& font) {
    WriteColor(writer, font.Color());
    writer.WriteInteger(font.Height());
    writer.WriteString(font.Name());
    writer.WriteInteger(font.Pitch());
    writer.WriteInteger(font.Style());
}

TFont ReadFont(TReader& reader) {
    TFont font;
    font.SetColor(ReadColor(reader));
    font.SetHeight(reader.ReadInt32());
    font.SetName(reader.ReadString());
    // The pitch is range-checked. Height and name are taken as read.
    font.SetPitch(static_cast<TFontPitch>(ReadInRange(reader, fpDefault, fpFixed)));
    // Only the low 8 bits hold styles, and of them only the four there are.
    const auto style = static_cast<TFontStyles>(static_cast<std::uint64_t>(reader.ReadInteger()) & 0xFF);
    font.SetStyle(style & (fsBold | fsItalic | fsUnderline | fsStrikeOut));
    return font;
}

// Only fields that differ from their defaults are written, each as a tag followed by its value,
// and rtEnd always closes the record. A record with all defaults is written as rtEnd alone.
void TCellProperties::SaveToWriter(TWriter& writer) const {
    if (Alignment != taLeftJustify) {
        writer.WriteInteger(rtAlignment);
        writer.WriteInteger(Alignment);
    }
    if (Wordwrap != ww_default) {
        writer.WriteInteger(rtWordwrap);
        writer.WriteInteger(Wordwrap);
    }
    if (Editable != ed_unset) {
        writer.WriteInteger(rtEditable);
        writer.WriteInteger(Editable);
    }
    if (brush_) {
        writer.WriteInteger(rtBrush);
        WriteBrush(writer, *brush_);
    }
    if (selectedBrush_) {
        writer.WriteInteger(rtSelectedBrush);
        WriteBrush(writer, *selectedBrush_);
    }
    if (font_) {
        writer.WriteInteger(rtFont);
        WriteFont(writer, *font_);
    }
    if (selectedFont_) {
        writer.WriteInteger(rtSelectedFont);
        WriteFont(writer, *selectedFont_);
    }
    writer.WriteInteger(rtEnd);
}

// Each case reads exactly the value format that SaveToWriter writes after the same tag. A false
// return for an unknown tag makes ReadCellProperties throw. The grid pointer is not used here.
bool TCellProperties::ReadTaggedValue(int tag, TReader& reader, TRoseColoredGrid*) {
    switch (tag) {
    case rtAlignment:
        Alignment = static_cast<TAlignment>(ReadInRange(reader, taLeftJustify, taCenter));
        return true;
    case rtWordwrap:
        Wordwrap = static_cast<T_Wordwrap>(ReadInRange(reader, ww_none, ww_default));
        return true;
    case rtEditable:
        Editable = static_cast<TEditableSetting>(ReadInRange(reader, ed_unset, ed_true));
        return true;
    case rtBrush: {
        const TBrush brush = ReadBrush(reader);
        SetBrush(&brush);
        return true;
    }
    case rtSelectedBrush: {
        const TBrush brush = ReadBrush(reader);
        SetSelectedBrush(&brush);
        return true;
    }
    case rtFont: {
        const TFont font = ReadFont(reader);
        SetFont(&font);
        return true;
    }
    case rtSelectedFont: {
        const TFont font = ReadFont(reader);
        SetSelectedFont(&font);
        return true;
    }
    default:
        return false;
    }
}

// The record is built for `grid` and filled tag by tag until rtEnd. For the plain fields, a tag
// that appears twice keeps the later value.
std::unique_ptr<TCellProperties> ReadCellProperties(TReader& reader, TRoseColoredGrid* grid) {
    auto record = std::make_unique<TCellProperties>(grid);
    for (;;) {
        const std::int64_t tag = reader.ReadInteger();
        if (tag == rtEnd) {
            return record;
        }
        // The 64-bit tag is range-checked before it is narrowed to int. A huge value therefore
        // cannot truncate into a valid tag, such as rtAlignment plus 2^32 passing as rtAlignment.
        if (tag < rtEnd || tag > rtSelectedFont ||
            !record->ReadTaggedValue(static_cast<int>(tag), reader, grid)) {
            throw EReadError::InvalidValue();
        }
    }
}

// ---- the grid's entries --------------------------------------------------------------

void TRoseColoredGrid::PublishProperties(TFiler& filer) {
    // The base grid's properties are published before these are added.
    TStringGrid::PublishProperties(filer);
    // Enumerations are written as plain integers and read back through ReadInRange, so a stored
    // value outside 0 to taCenter fails the load.
    filer.DefineProperty(
        "Alignment",
        [this](TReader& r) { SetAlignment(static_cast<TAlignment>(ReadInRange(r, 0, taCenter))); },
        [this](TWriter& w) { w.WriteInteger(alignment_); }, true);
    filer.DefineProperty(
        "VertAlignment",
        [this](TReader& r) { SetVertAlignment(static_cast<TVertAlignment>(ReadInRange(r, 0, vaBottom))); },
        [this](TWriter& w) { w.WriteInteger(vertAlignment_); }, true);
    filer.DefineProperty(
        "Wordwrap",
        [this](TReader& r) { SetWordwrap(static_cast<T_Wordwrap>(ReadInRange(r, 0, ww_default))); },
        [this](TWriter& w) { w.WriteInteger(wordwrap_); }, true);
    // Booleans are stored as 1 or 0. On reading, any non-zero value counts as true.
    filer.Integer(
        "Editable", [this] { return editable_ ? 1 : 0; }, [this](int v) { SetEditable(v != 0); });
    filer.Integer(
        "Decorated", [this] { return Decorated() ? 1 : 0; }, [this](int v) { SetDecorated(v != 0); });
    filer.Integer(
        "DrawSelection", [this] { return drawSelection_ ? 1 : 0; },
        [this](int v) { SetDrawSelection(v != 0); });
    filer.Integer(
        "SelectEditText", [this] { return SelectEditText ? 1 : 0; },
        [this](int v) { SelectEditText = v != 0; });
    // Colour properties are read and written through ReadColor and WriteColor as 32-bit integers.
    // The helper exists only while PublishProperties runs, so capturing `filer` by reference is
    // limited to that call.
    const auto color = [&filer](const char* name, auto get, auto set) {
        filer.DefineProperty(
            name, [set](TReader& r) { set(ReadColor(r)); }, [get](TWriter& w) { WriteColor(w, get()); },
            true);
    };
    color(
        "TextBorder", [this] { return textBorder_; }, [this](TColor c) { SetTextBorder(c); });
    color(
        "SelectedCellColor", [this] { return selectedCellColor_; },
        [this](TColor c) { SetSelectedCellColor(c); });
    color(
        "SelectedFontColor", [this] { return selectedFontColor_; },
        [this](TColor c) { SetSelectedFontColor(c); });
    color(
        "FocusBeginColor", [this] { return FocusBeginColor; }, [this](TColor c) { FocusBeginColor = c; });
    color(
        "FocusEndColor", [this] { return FocusEndColor; }, [this](TColor c) { FocusEndColor = c; });
    // The last argument is true only when fixedFont_ differs from a default-constructed TFont.
    PublishFont(filer, "FixedFont", fixedFont_, !(fixedFont_ == TFont()));

    // Painting.
    const auto flag = [&filer](const char* name, auto get, auto set) {
        filer.Integer(
            name, [get] { return get() ? 1 : 0; }, [set](int v) { set(v != 0); });
    };
    flag(
        "GraphicButtons", [this] { return GraphicButtons(); }, [this](bool on) { SetGraphicButtons(on); });
    flag(
        "FixedButtons", [this] { return FixedButtons(); }, [this](bool on) { SetFixedButtons(on); });
    flag(
        "RowGradient", [this] { return RowGradient(); }, [this](bool on) { SetRowGradient(on); });
    flag(
        "SelectedRowHightlight", [this] { return SelectedRowHightlight(); },
        [this](bool on) { SetSelectedRowHightlight(on); });
    flag(
        "ShowCellHints", [this] { return ShowCellHints; }, [this](bool on) { ShowCellHints = on; });
    flag(
        "RedrawWhileScroll", [this] { return RedrawWhileScroll; },
        [this](bool on) { RedrawWhileScroll = on; });
    flag(
        "AutoAdjustLastCol", [this] { return AutoAdjustLastCol(); },
        [this](bool on) { SetAutoAdjustLastCol(on); });
    color(
        "RowEvenGradientBeginColor", [this] { return RowEvenGradientBeginColor(); },
        [this](TColor c) { SetRowEvenGradientBeginColor(c); });
    color(
        "RowEvenGradientEndColor", [this] { return RowEvenGradientEndColor(); },
        [this](TColor c) { SetRowEvenGradientEndColor(c); });
    color(
        "RowOddGradientBeginColor", [this] { return RowOddGradientBeginColor(); },
        [this](TColor c) { SetRowOddGradientBeginColor(c); });
    color(
        "RowOddGradientEndColor", [this] { return RowOddGradientEndColor(); },
        [this](TColor c) { SetRowOddGradientEndColor(c); });
    color(
        "SelectedRowGradientBeginColor", [this] { return SelectedRowGradientBeginColor(); },
        [this](TColor c) { SetSelectedRowGradientBeginColor(c); });
    color(
        "SelectedRowGradientEndColor", [this] { return SelectedRowGradientEndColor(); },
        [this](TColor c) { SetSelectedRowGradientEndColor(c); });
}

// The counts are taken once, when the entries are defined. The writers capture these values, not
// the live counts.
void TRoseColoredGrid::DefineProperties(TFiler& filer) {
    TStringGrid::DefineProperties(filer);
    const int cols = ColCount();
    const int rows = RowCount();

    // Texts and hints: (column, row, text) triples, column by column.
    filer.DefineProperty(
        "HintCell",
        [this](TReader& r) {
            // Both indices go through ReadFullIndex, so a hint at column or row 65536 or beyond
            // throws instead of growing the hint tables.
            ReadList(r, [&] {
                const int col = ReadFullIndex(r);
                const int row = ReadFullIndex(r);
                SetHintCell(col, row, r.ReadString());
            });
            // hintsRead is set only after the whole list has been read without throwing.
            stream_.hintsRead = true;
        },
        [this, cols, rows](TWriter& w) {
            w.WriteListBegin();
            // The walk is bounded both by the grid's counts and by the hint table's sizes. A
            // missing column or an absent hint writes nothing.
            for (int c = 0; c < cols && static_cast<std::size_t>(c) < hints_.Size(); ++c) {
                const auto* column = hints_.Get(c);
                for (int r = 0; column && r < rows && static_cast<std::size_t>(r) < column->Size(); ++r) {
                    if (const std::string* hint = column->Get(r)) {
                        w.WriteInteger(c);
                        w.WriteInteger(r);
                        w.WriteString(*hint);
                    }
                }
            }
            w.WriteListEnd();
        },
        stream_.hintsRead);
    filer.DefineProperty(
        "Cells",
        [this](TReader& r) {
            // Texts are not put into the cells here but collected for Loaded. Their indices are
            // kept as raw 64-bit values without any range check.
            ReadList(r, [&] {
                const std::int64_t col = r.ReadInteger();
                const std::int64_t row = r.ReadInteger();
                std::string text = r.ReadString();
                // The map is created on the first entry only. An empty Cells list leaves it null,
                // and Loaded then changes no cell text.
                if (!stream_.loadedTexts) {
                    stream_.loadedTexts = std::make_unique<decltype(stream_.loadedTexts)::element_type>();
                }
                (*stream_.loadedTexts)[{col, row}] = std::move(text);
            });
            // cellsRead is set even when the list was empty.
            stream_.cellsRead = true;
        },
        [this, cols, rows](TWriter& w) {
            w.WriteListBegin();
            for (int c = 0; c < cols; ++c) {
                for (int r = 0; r < rows; ++r) {
                    // Empty texts are skipped. Loaded gives every cell without an entry an empty
                    // text, so skipped texts still come back empty.
                    const std::string_view text = CellView(c, r);
                    if (!text.empty()) {
                        w.WriteInteger(c);
                        w.WriteInteger(r);
                        w.WriteString(text);
                    }
                }
            }
            w.WriteListEnd();
        },
        stream_.cellsRead);

    // The record lists: (index, record) or (column, row, record); records
    // outside the counts and empty records are not written. Reading stores a
    // new record at the index, replacing the one there.
    filer.DefineProperty(
        "PropCell",
        [this](TReader& r) {
            // Indices are folded to 16 bits, so column 65536 lands in column 0. The full record is
            // read before any slot is touched, so a bad record throws without changing the layer.
            ReadList(r, [&] {
                const int col = ReadIndex16(r);
                const int row = ReadIndex16(r);
                auto record = ReadCellProperties(r, this);
                // The column's row list is created on demand. The new record replaces whatever was
                // stored at that column and row.
                auto& column = cellLayer_.Slot(static_cast<std::size_t>(col));
                if (!column) {
                    column = std::make_unique<TLayerList<TCellProperties>>();
                }
                column->Slot(static_cast<std::size_t>(row)) = std::move(record);
            });
        },
        [this, cols, rows](TWriter& w) {
            w.WriteListBegin();
            // Only the cells inside both the current counts and the stored lists are visited.
            // Records that report IsDefault are skipped.
            for (int c = 0; c < cols && static_cast<std::size_t>(c) < cellLayer_.Size(); ++c) {
                const auto* column = cellLayer_.Get(c);
                for (int r = 0; column && r < rows && static_cast<std::size_t>(r) < column->Size(); ++r) {
                    const TCellProperties* record = column->Get(r);
                    if (record && !record->IsDefault()) {
                        w.WriteInteger(c);
                        w.WriteInteger(r);
                        record->SaveToWriter(w);
                    }
                }
            }
            w.WriteListEnd();
        },
        true);
    // `list` is captured by reference, so the readers fill the grid's own layer. `count` is
    // captured by value when the entry is defined.
    const auto layer = [this, &filer](const char* name, TLayerList<TCellProperties>& list, int count) {
        filer.DefineProperty(
            name,
            [this, &list](TReader& r) {
                ReadList(r, [&] {
                    // The index is folded to 16 bits like PropCell's. The new record replaces the
                    // one stored at that index.
                    const int index = ReadIndex16(r);
                    auto record = ReadCellProperties(r, this);
                    list.Slot(static_cast<std::size_t>(index)) = std::move(record);
                });
            },
            [&list, count](TWriter& w) {
                w.WriteListBegin();
                for (int i = 0; i < count && static_cast<std::size_t>(i) < list.Size(); ++i) {
                    const TCellProperties* record = list.Get(i);
                    if (record && !record->IsDefault()) {
                        w.WriteInteger(i);
                        record->SaveToWriter(w);
                    }
                }
                w.WriteListEnd();
            },
            true);
    };
    // The column layers are bounded by the column count and the row layers by the row count when
    // written.
    layer("PropCol", colLayer_, cols);
    layer("PropRow", rowLayer_, rows);
    layer("PropFixedCol", fixedColLayer_, cols);
    layer("PropFixedRow", fixedRowLayer_, rows);

    // Older entries, read and never written.
    const auto readOnly = [&filer](const char* name, TFiler::ReadProc read) {
        filer.DefineProperty(name, std::move(read), nullptr, false);
    };
    // Items are 5 bytes: column, row, alignment byte. An invalid alignment throws through
    // AlignmentOf.
    readOnly("AlignCell", [this](TReader& r) {
        ReadItems(r, 2, [this](int c, int row, unsigned char a) { AlignCell(c, row, AlignmentOf(a)); });
    });
    // Member-function pointers let all four per-column and per-row alignment entries share one
    // 3-byte-item reader.
    const std::pair<const char*, void (TRoseColoredGrid::*)(int, TAlignment)> aligns[] = {
        {"AlignCol", &TRoseColoredGrid::AlignCol},
        {"FixedAlignCol", &TRoseColoredGrid::FixedAlignCol},
        {"AlignRow", &TRoseColoredGrid::AlignRow},
        {"FixedAlignRow", &TRoseColoredGrid::FixedAlignRow},
    };
    for (const auto& [name, setter] : aligns) {
        // The init-capture copies the member pointer into the lambda, so the reader stays valid
        // after the loop's binding goes out of scope.
        readOnly(name, [this, set = setter](TReader& r) {
            ReadItems(r, 1, [this, set](int i, int, unsigned char a) { (this->*set)(i, AlignmentOf(a)); });
        });
    }
    readOnly("EditCell", [this](TReader& r) {
        // Any non-zero byte marks the cell editable, and only 0 marks it not editable.
        ReadItems(r, 2, [this](int c, int row, unsigned char e) { EditCell(c, row, e != 0); });
    });
    readOnly("EditCol", [this](TReader& r) {
        ReadItems(r, 1, [this](int i, int, unsigned char e) { EditCol(i, e != 0); });
    });
    readOnly("EditRow", [this](TReader& r) {
        ReadItems(r, 1, [this](int i, int, unsigned char e) { EditRow(i, e != 0); });
    });

    // Font entries use 16-bit folded indices. The font is assigned into the object FontCell
    // returns for that cell.
    readOnly("FontCell", [this](TReader& r) {
        ReadList(r, [&] {
            const int c = ReadIndex16(r);
            const int row = ReadIndex16(r);
            const TFont font = ReadFont(r);
            FontCell(c, row).Assign(font);
        });
    });
    readOnly("BrushCell", [this](TReader& r) {
        ReadList(r, [&] {
            const int c = ReadIndex16(r);
            const int row = ReadIndex16(r);
            const TBrush brush = ReadBrush(r);
            BrushCell(c, row).Assign(brush);
        });
    });
    // Each getter returns the font object for an index, and the reader assigns the stored font
    // into it.
    const std::pair<const char*, TMyFont& (TRoseColoredGrid::*)(int)> fonts[] = {
        {"FontCol", &TRoseColoredGrid::FontCol},
        {"FontFixedCol", &TRoseColoredGrid::FontFixedCol},
        {"FontRow", &TRoseColoredGrid::FontRow},
        {"FontFixedRow", &TRoseColoredGrid::FontFixedRow},
    };
    for (const auto& [name, getter] : fonts) {
        readOnly(name, [this, get = getter](TReader& r) {
            ReadList(r, [&] {
                const int i = ReadIndex16(r);
                const TFont font = ReadFont(r);
                (this->*get)(i).Assign(font);
            });
        });
    }
    // The same pattern as the fonts, for brushes.
    const std::pair<const char*, TMyBrush& (TRoseColoredGrid::*)(int)> brushes[] = {
        {"BrushCol", &TRoseColoredGrid::BrushCol},
        {"BrushFixedCol", &TRoseColoredGrid::BrushFixedCol},
        {"BrushRow", &TRoseColoredGrid::BrushRow},
        {"BrushFixedRow", &TRoseColoredGrid::BrushFixedRow},
    };
    for (const auto& [name, getter] : brushes) {
        readOnly(name, [this, get = getter](TReader& r) {
            ReadList(r, [&] {
                const int i = ReadIndex16(r);
                const TBrush brush = ReadBrush(r);
                (this->*get)(i).Assign(brush);
            });
        });
    }

    // The colour entries use ReadFullIndex, so an index past 65535 throws rather than wrapping as
    // the font and brush entries do.
    readOnly("ColorCell", [this](TReader& r) {
        ReadList(r, [&] {
            const int c = ReadFullIndex(r);
            const int row = ReadFullIndex(r);
            SetColorCell(c, row, ReadColor(r));
        });
    });
    readOnly("SelectedColorCell", [this](TReader& r) {
        ReadList(r, [&] {
            const int c = ReadFullIndex(r);
            const int row = ReadFullIndex(r);
            SelectedColorCell(c, row, ReadColor(r));
        });
    });
    // Six setters share one reader, each taking an index followed by a 32-bit colour.
    const std::pair<const char*, void (TRoseColoredGrid::*)(int, TColor)> colors[] = {
        {"ColorCol", &TRoseColoredGrid::ColorCol},
        {"ColorFixedCol", &TRoseColoredGrid::ColorFixedCol},
        {"ColorRow", &TRoseColoredGrid::ColorRow},
        {"ColorFixedRow", &TRoseColoredGrid::ColorFixedRow},
        {"SelectedColorCol", &TRoseColoredGrid::SelectedColorCol},
        {"SelectedColorRow", &TRoseColoredGrid::SelectedColorRow},
    };
    for (const auto& [name, setter] : colors) {
        readOnly(name, [this, set = setter](TReader& r) {
            ReadList(r, [&] {
                const int i = ReadFullIndex(r);
                (this->*set)(i, ReadColor(r));
            });
        });
    }
}

// The base class finishes loading first, so ColCount and RowCount below are the loaded counts.
void TRoseColoredGrid::Loaded() {
    TStringGrid::Loaded();
    if (stream_.loadedTexts) {
        const auto& texts = *stream_.loadedTexts;
        // Every cell within the loaded counts is set: found texts go in, and all other cells
        // become empty. Entries outside the counts are dropped. For example, in a 3 by 2 grid an
        // entry at (5, 0) is ignored.
        for (int c = 0; c < ColCount(); ++c) {
            for (int r = 0; r < RowCount(); ++r) {
                const auto found = texts.find({c, r});
                SetCells(c, r, found != texts.end() ? std::string_view(found->second) : std::string_view());
            }
        }
        // The collected texts are released once applied, so a later Loaded call without a new
        // Cells entry leaves the texts alone.
        stream_.loadedTexts.reset();
    }
    // A grid that always shows its editor shows it again when it gets the
    // focus, with its whole text selected where the editor selects it.
    edit_.reshowOnEnter = (Options() & goAlwaysShowEditor) != 0;
    if (edit_.reshowOnEnter && SelectEditText) {
        edit_.savedSelLength = -1;
    }
    // Loading always ends with the editor hidden. When reshowOnEnter is set, the editor is shown
    // again on focus.
    HideEditor();
}

} // namespace norvalt
