/*
 * Checks the DataGrid records stored in the form's resource and the grid that the running form
 * builds from them. The first test reads the grid's property streams by name from Form1Resource
 * and compares them with byte strings built by Hex. The second test uses the Form1Test fixture to
 * check the live grid's colours, font, tran01 headings and widths, and the per-cell alignments,
 * including after a switch to a wider column set.
 */
#include <gtest/gtest.h>

#include "Form1Fixture.h"
#include "StreamEntries.h"
#include "app/Form1Resource.h"
#include "media/ColumnSets.h"

using namespace norvalt;
using namespace norvalt::test;

namespace {

TEST(Form1ResourceTest, TheGridEntriesHoldTheHeadingsAndTheCentredRecords) {
    const StreamEntries grid = EntriesOf(Form1Resource(), "DataGrid");
    const std::string centred = Hex("02 01 02 02 02 00"); // tag 1 = taCenter, tag 0
    EXPECT_EQ(grid["PropFixedRow"], Hex("01 02 00") + centred + Hex("00"));
    std::string columns = Hex("01");
    // Each of columns 0 to 18 adds a 02 byte, then its index as a single byte, then the same
    // centred record; the column list ends with a zero byte.
    for (int c = 0; c <= 18; ++c) {
        columns += Hex("02") + static_cast<char>(c) + centred;
    }
    EXPECT_EQ(grid["PropCol"], columns + Hex("00"));
    // These three streams hold only their opening and closing bytes, with no per-cell, per-row or
    // fixed-column records.
    for (const char* empty : {"PropCell", "PropRow", "PropFixedCol"}) {
        EXPECT_EQ(grid[empty], Hex("01 00")) << empty;
    }
    // Only the first 20 bytes of Cells are compared exactly; the rest of the stream is checked by
    // searching for a known entry below.
    EXPECT_EQ(grid["Cells"].substr(0, 20),
              Hex("01 02 00 02 00 12 05 00 00 00 A4 4E 13 66 46 55 E3 4E 5F 86"));
    EXPECT_NE(grid["Cells"].find(Hex("02 00 02 01 06 04 31 32 33 34")), std::string::npos)
        << "a sample text of row 1";
}

TEST_F(Form1Test, TheGridReadFromTheResourceHasTheWindowsSettings) {
    TRoseColoredGrid& grid = Grid();
    EXPECT_EQ(grid.Align(), alClient);
    EXPECT_EQ(grid.Color(), RGB(200, 189, 197));
    EXPECT_EQ(grid.Font().Name(), "Verdana");
    EXPECT_EQ(grid.Font().Height(), -15);
    EXPECT_EQ(grid.Font().Color(), clBlack);
    EXPECT_FALSE(grid.Editable());
    EXPECT_FALSE(grid.Decorated());
    EXPECT_EQ(grid.FocusBeginColor, RGB(255, 255, 170));
    EXPECT_EQ(grid.FocusEndColor, RGB(255, 255, 170));
    EXPECT_EQ(grid.SelectedCellColor(), RGB(192, 180, 189));
    EXPECT_EQ(grid.SelectedFontColor(), clBlack);
    const auto& tran01 = ColumnSet(0);
    for (int c = 0; c < 19; ++c) {
        EXPECT_EQ(grid.Cells(c, 0), tran01[static_cast<std::size_t>(c)].heading) << c;
        // Column 0 is the exception: the resource gives it width 70 rather than the column set's
        // width.
        EXPECT_EQ(grid.ColWidths(c), c == 0 ? 70 : tran01[static_cast<std::size_t>(c)].width) << c;
        EXPECT_EQ(grid.CellAlignment(c, 0), taCenter) << c;
        EXPECT_EQ(grid.CellAlignment(c, 1), taCenter) << c;
    }
    // The column records stay when the Tran06 set adds columns 19 to 21.
    form->ApplyColumnSet(1);
    // Column 18 is still covered by the resource's column records and stays centred, while the
    // added column 19 reads taLeftJustify.
    EXPECT_EQ(grid.CellAlignment(18, 1), taCenter);
    EXPECT_EQ(grid.CellAlignment(19, 1), taLeftJustify);
}

} // namespace
