/*
 * Checks how TRoseColoredGrid writes its cell, column and row records and its texts to a component
 * stream, and how it reads them back, including older entry forms and malformed input. Expected
 * bytes are built from small helpers around TWriter, so each test states an entry as a list of
 * integers and strings rather than raw bytes. The fixture holds a grid to write and a copy to read
 * into, and both carry the component name "Grid" because StreamOf and EntriesOf find entries by
 * that name. Tests either compare Written entries with expected bytes, or feed entries through
 * Read or ReadComponents and then inspect records and cells.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "StreamEntries.h"
#include "grid/GridStreaming.h"
#include "grid/RoseColoredGrid.h"
#include "toolkit/ComponentStream.h"
#include "toolkit/Form.h"

using namespace norvalt;
using namespace norvalt::test;

namespace {

// Each helper returns the bytes TWriter produces for one value, so expected entries use the same
// encoding the grid writes, and concatenating results gives several values in sequence.
std::string Int(std::int64_t v) {
    TWriter w;
    w.WriteInteger(v);
    return w.Bytes();
}
std::string Str(std::string_view s) {
    TWriter w;
    w.WriteString(s);
    return w.Bytes();
}
// Puts already encoded items between a 0x01 opening byte and a zero closing byte, which is the
// framing the PropRow expectations show as a leading 01 and a trailing 00. List({}) is therefore
// the two bytes 01 00, an empty list.
std::string List(std::initializer_list<std::string> items) {
    std::string out = "\x01";
    for (const auto& item : items) {
        out += item;
    }
    return out + '\0';
}
// Turns hex text into one binary block value, the form the older Align and Edit entries are read
// from.
std::string Block(std::string_view hex) {
    TWriter w;
    w.WriteBinary(Hex(hex));
    return w.Bytes();
}
// A font: colour, height, name, pitch, style.
std::string FontValue(TColor color, int height, std::string_view name, int pitch, int style) {
    // The colour is cast to 32 bits before Int encodes it, so the colour constant appears as its
    // 32-bit value ahead of the other four fields.
    return Int(static_cast<std::int32_t>(color)) + Int(height) + Str(name) + Int(pitch) + Int(style);
}

class GridStreamingTest : public testing::Test {
protected:
    // Only the written grid gets a 4 × 3 size; copy keeps its own counts unless a test sets them.
    GridStreamingTest() {
        grid.Name = "Grid";
        copy.Name = "Grid";
        grid.SetColCount(4);
        grid.SetRowCount(3);
    }
    // Reads a stream of the grid's entries into `copy`.
    void Read(std::initializer_list<std::pair<std::string_view, std::string>> entries) {
        ReadComponents(StreamOf("Grid", entries), {&copy});
    }
    // Writes only g, then returns its entries looked up by name, with their written order kept in
    // `order`.
    StreamEntries Written(TRoseColoredGrid& g) { return EntriesOf(WriteComponents({&g}), "Grid"); }

    TForm form;
    TRoseColoredGrid grid{&form};
    TRoseColoredGrid copy{&form};
};

// Expected PropRow bytes follow the List framing: 01, then for each written row its index and
// tag/value pairs, a tag 0 closing that record, and a final 00. With only VertAlignment set on row
// 1, "01 02 01 02 00 00" is the opening byte, index 1, tag 0 and the closing byte. The field
// itself is not streamed, yet the row's record still appears, while a SpanFrom of 0 or only the
// gradient colours leave the list empty.
TEST_F(GridStreamingTest, ARecordIsWrittenAsItsStreamedFieldsClosedByTagZero) {
    struct Case {
        const char* name;
        std::function<void(TRoseColoredGrid&)> setup;
        const char* propRow;
    };
    const Case cases[] = {
        {"only SpanFrom: default, not written", [](auto& g) { g.PropRow(1).SpanFrom = 0; }, "01 00"},
        {"only the gradient colours: not written", [](auto& g) { g.PropRow(1).GradientBeginColor = clRed; },
         "01 00"},
        {"only VertAlignment: the index and tag 0", [](auto& g) { g.PropRow(1).VertAlignment = vaTop; },
         "01 02 01 02 00 00"},
        {"only TextBorder: the index and tag 0", [](auto& g) { g.PropRow(1).TextBorder = clRed; },
         "01 02 01 02 00 00"},
        {"alignment", [](auto& g) { g.AlignRow(1, taCenter); }, "01 02 01 02 01 02 02 02 00 00"},
        {"wrap and editability",
         [](auto& g) {
             g.PropRow(1).Wordwrap = ww_ellipsis;
             g.EditRow(1, false);
         },
         "01 02 01 02 02 02 02 02 03 02 01 02 00 00"},
        {"brush: colour and style",
         [](auto& g) {
             g.BrushRow(1).SetColor(RGB(1, 2, 3));
             g.BrushRow(1).SetStyle(bsCross);
         },
         "01 02 01 02 04 04 01 02 03 00 02 06 02 00 00"},
        {"selected brush of a system colour", [](auto& g) { g.SelectedColorRow(1, clActiveCaption); },
         "01 02 01 02 05 04 02 00 00 FF 02 00 02 00 00"},
        {"font: bold and italic are style 3",
         [](auto& g) {
             TFont f;
             f.SetName("Arial");
             f.SetHeight(-15);
             f.SetColor(clBlack);
             f.SetStyle(fsBold | fsItalic);
             g.PropRow(1).SetFont(&f);
         },
         "01 02 01 02 06 02 00 02 F1 06 05 41 72 69 61 6C 02 00 02 03 02 00 00"},
        {"a row beyond RowCount is not written", [](auto& g) { g.AlignRow(5, taCenter); }, "01 00"},
    };
    // A fresh grid for each case keeps records from an earlier case out of later bytes. With
    // RowCount 3, row 5 in the last case lies outside the grid and nothing is written for it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TRoseColoredGrid g(&form);
        g.Name = "Grid";
        g.SetRowCount(3);
        c.setup(g);
        EXPECT_EQ(Written(g)["PropRow"], Hex(c.propRow));
    }
}

TEST_F(GridStreamingTest, EntriesComeAfterWidthsAndHeightsAndTextsOnlyOnceRead) {
    grid.SetColWidths(1, 90);
    grid.SetRowHeights(1, 40);
    grid.SetCells(1, 1, "filled at run time");
    grid.SetHintCell(1, 1, "a hint");
    // These seven entries end the stream every time; Cells and HintCell are missing here even
    // though a text and a hint are set.
    const std::vector<std::string> always = {"ColWidths", "RowHeights",   "PropCell",    "PropCol",
                                             "PropRow",   "PropFixedCol", "PropFixedRow"};
    // Returns the last n entry names in written order.
    auto tail = [](const StreamEntries& e, std::size_t n) {
        return std::vector<std::string>(e.order.end() - static_cast<std::ptrdiff_t>(n), e.order.end());
    };
    EXPECT_EQ(tail(Written(grid), always.size()), always);

    // Once the grid has read both entries, it writes them, non-empty texts only.
    ReadComponents(StreamOf("Grid", {{"HintCell", List({})}, {"Cells", List({})}}), {&grid});
    grid.SetCells(1, 1, "x");
    grid.SetHintCell(2, 0, "h");
    const StreamEntries entries = Written(grid);
    EXPECT_EQ(tail(entries, 9),
              (std::vector<std::string>{"ColWidths", "RowHeights", "HintCell", "Cells", "PropCell", "PropCol",
                                        "PropRow", "PropFixedCol", "PropFixedRow"}));
    // SetCells replaced the earlier text, so only (1,1) still holds a text. Each text is written
    // as a column, a row and the string.
    EXPECT_EQ(entries["Cells"], List({Int(1), Int(1), Str("x")}));
    // The hint set before the read survives it, so both hints are written.
    EXPECT_EQ(entries["HintCell"], List({Int(1), Int(1), Str("a hint"), Int(2), Int(0), Str("h")}));
}

TEST_F(GridStreamingTest, IndicesOfRecordListsAreSixteenBitsAndLoadedSetsTheTexts) {
    copy.SetColCount(19);
    copy.SetRowCount(2);
    copy.SetCells(2, 0, "stale");
    // Indices keep only their low 16 bits. 65537 = 0x10001 gives row 1, 65536 + 3 gives column 3,
    // and -65535, whose low 16 bits are 0x0001, gives row 1. Column 25 is outside the 19 columns,
    // so it is skipped without growing the grid. (1,1) appears twice, and the second text is the
    // one kept.
    Read(
        {{"PropRow", List({Int(65537), Int(rtAlignment), Int(taCenter), Int(rtEnd)})},
         {"PropCell", List({Int(65536 + 3), Int(-65535), Int(rtAlignment), Int(taRightJustify), Int(rtEnd)})},
         {"Cells", List({Int(0), Int(0), Str("head"), Int(25), Int(0), Str("outside"), Int(1), Int(1),
                         Str("1234"), Int(1), Int(1), Str("later wins")})}});
    ASSERT_NE(copy.RowRecord(1), nullptr);
    EXPECT_EQ(copy.RowRecord(1)->Alignment, taCenter);
    ASSERT_NE(copy.CellRecord(3, 1), nullptr);
    EXPECT_EQ(copy.CellRecord(3, 1)->Alignment, taRightJustify);
    EXPECT_EQ(copy.Cells(0, 0), "head");
    EXPECT_EQ(copy.Cells(1, 1), "later wins");
    EXPECT_EQ(copy.Cells(2, 0), "") << "a cell the entry misses is emptied";
    EXPECT_EQ(copy.ColCount(), 19) << "a text outside the grid is ignored";
}

TEST_F(GridStreamingTest, OlderEntriesAreReadThroughTheLayerSetters) {
    const std::string arial = FontValue(clRed, -12, "Arial", fpVariable, fsUnderline | 0x100);
    // Older binary blocks hold items made of a little-endian 16-bit column and row, or a single
    // index for the row and column forms, followed by one value byte. "01 00 02 00 01" is cell
    // (1,2) and "03 00 00" is column 3. The list-form older entries take plain integers, which are
    // cut to 16 bits too: 65536 + 2 gives row 2.
    Read({{"AlignCell", Block("01 00 02 00 01")},
          {"FixedAlignRow", Block("00 00 02")},
          {"EditCell", Block("02 00 01 00 01")},
          {"EditCol", Block("03 00 00")},
          {"FontRow", List({Int(65536 + 2), arial})},
          {"BrushFixedCol", List({Int(0), Int(clBlue), Int(bsVertical)})},
          {"ColorCell", List({Int(1), Int(1), Int(clRed)})},
          {"ColorFixedRow", List({Int(0), Int(clGray)})},
          {"SelectedColorRow", List({Int(2), Int(clPurple)})}});
    EXPECT_EQ(copy.CellRecord(1, 2)->Alignment, taRightJustify);
    EXPECT_EQ(copy.FixedRowRecord(0)->Alignment, taCenter);
    EXPECT_EQ(copy.CellRecord(2, 1)->Editable, ed_true);
    EXPECT_EQ(copy.ColRecord(3)->Editable, ed_false);
    const TFont& font = *copy.RowRecord(2)->Font();
    EXPECT_EQ(font.Name(), "Arial");
    EXPECT_EQ(font.Color(), clRed);
    EXPECT_EQ(font.Pitch(), fpVariable);
    EXPECT_EQ(font.Style(), static_cast<TFontStyles>(fsUnderline)) << "only the low 8 bits of the style";
    EXPECT_EQ(copy.FixedColRecord(0)->Brush()->Color(), clBlue);
    EXPECT_EQ(copy.FixedColRecord(0)->Brush()->Style(), bsVertical);
    EXPECT_EQ(copy.ColorCell(1, 1), clRed);
    EXPECT_EQ(copy.FixedRowRecord(0)->Brush()->Color(), clGray);
    EXPECT_EQ(copy.CellSelectedColor(1, 2), clPurple);
}

// Each case reads one malformed entry into a fresh grid. The read must raise EReadError and leave
// neither a column-0 record nor a hint at (0,0).
TEST_F(GridStreamingTest, AStreamThatCannotBeReadStoresNoRecordForTheElement) {
    const struct {
        const char* name;
        std::pair<std::string_view, std::string> entry;
    } cases[] = {
        {"a record tag that does not exist", {"PropCol", List({Int(0), Int(8), Int(1), Int(rtEnd)})}},
        {"a string for an alignment", {"PropCol", List({Int(0), Int(rtAlignment), Str("2"), Int(rtEnd)})}},
        {"an alignment that does not exist",
         {"PropCol", List({Int(0), Int(rtAlignment), Int(3), Int(rtEnd)})}},
        {"a brush style that does not exist",
         {"PropCol", List({Int(0), Int(rtBrush), Int(0), Int(8), Int(rtEnd)})}},
        {"a font cut short", {"PropCol", Hex("01 02 00 02 06 02 00 02 F1 06 05 41 72")}},
        {"a record without its tag 0", {"PropCol", Hex("01 02 00 02 01 02 02")}},
        {"an older block of broken items", {"AlignCol", Block("00 00 02 01")}},
        {"an older alignment that does not exist", {"AlignCol", Block("00 00 07")}},
        {"a hint at a negative column", {"HintCell", List({Int(-1), Int(0), Str("h")})}},
        {"a colour at a column no grid has", {"ColorCol", List({Int(0x7FFFFFFF), Int(clRed)})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TRoseColoredGrid g(&form);
        g.Name = "Grid";
        EXPECT_THROW(ReadComponents(StreamOf("Grid", {c.entry}), {&g}), EReadError);
        EXPECT_EQ(g.ColRecord(0), nullptr);
        EXPECT_EQ(g.HintCell(0, 0), "");
    }
}

// Every kind of record is set on fixed and non-fixed lines. After a write and a read, the test
// compares the copy cell by cell through the grid's effective lookups, not through the stored
// records.
TEST_F(GridStreamingTest, AGridWrittenAndReadBackLooksUpTheSame) {
    // A grid writes texts and hints only after reading them from a stream.
    ReadComponents(StreamOf("Grid", {{"HintCell", List({})}, {"Cells", List({})}}), {&grid});
    grid.SetColCount(5);
    grid.SetRowCount(4);
    grid.SetFixedCols(1);
    grid.SetFixedRows(1);
    grid.SetAlignment(taRightJustify);
    grid.SetSelectedCellColor(RGB(9, 9, 9));
    grid.SetRowGradient(true);
    grid.SetRowOddGradientBeginColor(clRed);
    grid.FixedFont().SetStyle(fsUnderline);
    grid.AlignCell(2, 2, taCenter);
    grid.PropCell(3, 1).Wordwrap = ww_wordwrap;
    grid.EditCell(3, 3, false);
    grid.FontCell(2, 2).SetStyle(fsBold | fsItalic);
    grid.BrushCell(3, 2).SetStyle(bsFDiagonal);
    grid.ColorCol(2, RGB(10, 20, 30));
    grid.FontCol(4).SetName("Courier New");
    grid.FontCol(4).SetPitch(fpFixed);
    grid.SelectedColorCol(1, clRed);
    grid.PropCol(1).SetSelectedFont(&grid.Font()).SetColor(clBlue);
    grid.EditRow(2, true);
    grid.ColorRow(3, RGB(1, 1, 1));
    grid.FixedAlignCol(0, taCenter);
    grid.FontFixedCol(0).SetHeight(-20);
    grid.ColorFixedRow(0, clSilver);
    grid.PropFixedRow(0).Wordwrap = ww_ellipsis;
    // Cells where (c + r) % 3 is 0 get empty texts, which are not written, so the copy must still
    // show those cells empty.
    for (int c = 0; c < 5; ++c) {
        for (int r = 0; r < 4; ++r) {
            grid.SetCells(c, r, (c + r) % 3 ? std::to_string(c * 10 + r) : std::string());
        }
    }
    grid.SetHintCell(2, 3, "hint");
    grid.SetHintCell(0, 0, "corner");

    // The copy reads the Cells and HintCell entries here, so it writes them as well. That is what
    // lets its bytes match the grid's at the end.
    ReadComponents(WriteComponents({&grid}), {&copy});

    for (int c = 0; c < 5; ++c) {
        for (int r = 0; r < 4; ++r) {
            SCOPED_TRACE(testing::Message() << "cell " << c << "," << r);
            EXPECT_EQ(copy.Cells(c, r), grid.Cells(c, r));
            EXPECT_EQ(copy.HintCell(c, r), grid.HintCell(c, r));
            EXPECT_EQ(copy.CellAlignment(c, r), grid.CellAlignment(c, r));
            EXPECT_EQ(copy.CellWordwrap(c, r), grid.CellWordwrap(c, r));
            EXPECT_EQ(copy.CellEditable(c, r), grid.CellEditable(c, r));
            EXPECT_EQ(copy.CellFont(c, r), grid.CellFont(c, r));
            EXPECT_EQ(copy.CellBrush(c, r).Color(), grid.CellBrush(c, r).Color());
            EXPECT_EQ(copy.CellBrush(c, r).Style(), grid.CellBrush(c, r).Style());
            EXPECT_EQ(copy.CellSelectedColor(c, r), grid.CellSelectedColor(c, r));
            EXPECT_EQ(copy.CellSelectedFontColor(c, r), grid.CellSelectedFontColor(c, r));
        }
    }
    EXPECT_TRUE(copy.CellFont(2, 2).Style() == (fsBold | fsItalic));
    // And what it writes is what it read.
    EXPECT_EQ(WriteComponents({&copy}), WriteComponents({&grid}));
}

// Loading goAlwaysShowEditor only notes that the editor should come back on entry and does not
// show it. SavedSelLength is -1 with the default SelectEditText and 0 once SelectEditText is
// false.
TEST_F(GridStreamingTest, LoadedNotesTheAlwaysShowEditorOption) {
    Read({{"Options", Int(goEditing | goAlwaysShowEditor)}});
    EXPECT_TRUE(copy.ReshowEditorOnEnter());
    EXPECT_EQ(copy.SavedSelLength(), -1);
    EXPECT_FALSE(copy.EditorVisible());

    TRoseColoredGrid plain(&form);
    plain.Name = "Plain";
    plain.SelectEditText = false;
    ReadComponents(StreamOf("Plain", {{"Options", Int(goEditing | goAlwaysShowEditor)}}), {&plain});
    EXPECT_TRUE(plain.ReshowEditorOnEnter());
    EXPECT_EQ(plain.SavedSelLength(), 0);
}

} // namespace
