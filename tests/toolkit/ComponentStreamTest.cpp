/*
 * Tests that a string grid written to a component stream reads back into another grid with every
 * setting it had. A second test feeds hand-built streams that are broken in one way each and
 * expects an EReadError from every one. It also checks that none of these failed reads touched the
 * target grid's column count.
 */
#include <gtest/gtest.h>

#include "toolkit/ComponentStream.h"
#include "toolkit/Form.h"
#include "toolkit/StringGrid.h"

using namespace norvalt;

namespace {

// Both grids are children of the same form: grid is written and copy is read into.
class ComponentStreamTest : public testing::Test {
protected:
    TForm form;
    TStringGrid grid{&form};
    TStringGrid copy{&form};
};

TEST_F(ComponentStreamTest, AGridWrittenAndReadBackKeepsItsSettings) {
    grid.Name = "Grid";
    grid.SetAlign(alClient);
    grid.SetColor(RGB(200, 189, 197));
    grid.Font().SetName("Verdana");
    grid.Font().SetHeight(-15);
    grid.Font().SetColor(clBlack);
    grid.Font().SetStyle(fsBold | fsItalic);
    grid.Font().SetPitch(fpFixed);
    grid.SetColCount(4);
    grid.SetRowCount(3);
    grid.SetFixedCols(0);
    grid.SetFixedRows(1);
    grid.SetDefaultRowHeight(28);
    grid.SetColWidths(2, 99);
    grid.SetRowHeights(1, 40);
    grid.SetOptions(grid.Options() | goRowSelect);
    grid.SetFixedColor(clActiveCaption);
    grid.SetCtl3D(false);

    const std::string stream = WriteComponents({&grid});
    // The stream matches components by name, so copy takes the name the grid was written under.
    copy.Name = "Grid";
    ReadComponents(stream, {&copy});

    EXPECT_EQ(copy.Align(), alClient);
    EXPECT_EQ(copy.Color(), RGB(200, 189, 197));
    EXPECT_EQ(copy.Font(), grid.Font());
    EXPECT_EQ(copy.ColCount(), 4);
    EXPECT_EQ(copy.RowCount(), 3);
    EXPECT_EQ(copy.FixedCols(), 0);
    EXPECT_EQ(copy.FixedRows(), 1);
    EXPECT_EQ(copy.DefaultRowHeight(), 28);
    // Column 1 was never set and keeps the width 64.
    EXPECT_EQ(copy.ColWidths(1), 64);
    EXPECT_EQ(copy.ColWidths(2), 99);
    // Row 0 was never set and takes the default row height of 28.
    EXPECT_EQ(copy.RowHeights(0), 28);
    EXPECT_EQ(copy.RowHeights(1), 40);
    EXPECT_EQ(copy.Options(), grid.Options());
    EXPECT_EQ(copy.FixedColorValue(), clActiveCaption);
    EXPECT_FALSE(copy.Ctl3D());
}

TEST_F(ComponentStreamTest, AStreamThatCannotBeReadRaisesTheReadError) {
    copy.Name = "Grid";
    // Builds a well-formed stream for "Grid" with the given property bytes, ending in two zero
    // bytes: one ends the properties, one ends the components.
    auto stream = [](const std::string& props) {
        TWriter w;
        w.WriteSignature();
        w.WriteString("Grid");
        return w.Bytes() + props + '\0' + '\0';
    };
    // One property entry: its name as a string, then an integer value.
    auto entry = [](const char* name, std::int64_t value) {
        TWriter w;
        w.WriteString(name);
        w.WriteInteger(value);
        return w.Bytes();
    };
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"another signature", "XXXX"},
        {"an unknown component",
         [] {
             TWriter w;
             w.WriteSignature();
             w.WriteString("Other");
             return w.Bytes() + '\0' + '\0';
         }()},
        {"an unknown entry", stream(entry("Nonsense", 1))},
        {"a string for a count", stream([] {
             TWriter w;
             w.WriteString("ColCount");
             w.WriteString("1");
             return w.Bytes();
         }())},
        {"a count no window has", stream(entry("RowCount", 70000))},
        {"a negative count", stream(entry("ColCount", -1))},
        {"an alignment that does not exist", stream(entry("Align", 9))},
        {"a cut stream", stream(entry("ColCount", 1)).substr(0, 12)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(ReadComponents(c.bytes, {&copy}), EReadError);
    }
    // The column count stays 5 after every failed read, as the message states.
    EXPECT_EQ(copy.ColCount(), 5) << "nothing read changed the grid";
}

} // namespace
