// Field edits: fill, line insertion and deletion at the cursor, range copy.

#include "TslDx8Edit.h"

#include "MapFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

using fixture::MapBuilder;
using fixture::OwnedMap;

namespace {

// Builds the "col,row" label that Labelled stores as each cell's message and that Picture rebuilds
// from a cell's reserved bytes, so a block that was moved without its reserved bytes shows up.
std::string Name(int col, int row)
{
    return std::to_string(col) + "," + std::to_string(row);
}

// Every cell holds a message naming its place ("col,row") and reserved bytes made from it; the cursor at (col, row).
OwnedMap Labelled(int cols, int rows, int cursorCol = 0, int cursorRow = 0)
{
    MapBuilder b;
    // The cursor column goes in mapPos[0] and the row in mapPos[2]; the line edits and the
    // cursor-block edits read the cursor from these two fields.
    b.Size(cols, rows).Header([&](TslMapHeader& h) {
        h.mapPos[0] = static_cast<int16_t>(cursorCol);
        h.mapPos[2] = static_cast<int16_t>(cursorRow);
    });
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            b.Add(c, r, fixture::MessageObject(Name(c, r).c_str()));
            // The first two bytes of both reserved arrays repeat the cell's column and row, so
            // Picture can check the label against them. The grids here stay far below 256 cells
            // wide, so the uint8_t casts never wrap.
            const uint8_t head[4] = {uint8_t(c), uint8_t(r), 1, 2}, tail[2] = {uint8_t(c), uint8_t(r)};
            b.CellReserved(c, r, head, tail);
        }
    }
    return b.Build();
}

// What each cell holds, row by row: the names of its messages joined by "+", "" for an empty cell, "?" for an
// empty cell with reserved bytes left over, "!" for a label whose reserved bytes do not match it.
std::vector<std::string> Picture(const OwnedMap& map)
{
    std::vector<std::string> out;
    // mapSize[0] counts columns and mapSize[2] counts rows, the same layout as mapPos.
    for (int r = 0; r < map.header().mapSize[2]; ++r) {
        for (int c = 0; c < map.header().mapSize[0]; ++c) {
            const TslBlock& cell = map.Cell(c, r);
            std::string text;
            for (int k = 0; k < cell.count; ++k) text += (k ? "+" : "") + std::string(cell.objects[k].message.message);
            // True only when all six reserved bytes are zero. An empty cell that still carries
            // bytes is shown as "?", so a test can see that an edit cleared them.
            const bool zero = !cell.reserved[0] && !cell.reserved[1] && !cell.reserved[2] && !cell.reserved[3] &&
                              !cell.reserved2[0] && !cell.reserved2[1];
            if (text.empty() && !zero) text = "?";
            // Only cells holding exactly one object are checked. A filled cell such as "a+b+c" is
            // never checked against its bytes.
            if (!text.empty() && text != "?" && cell.count == 1 &&
                text != Name(cell.reserved[0], cell.reserved[1]))
                text = "!";
            out.push_back(text);
        }
    }
    return out;
}

using Strings = std::vector<std::string>;

TEST(TslDx8EditField, FillGivesEveryCellOfTheRectangleItsOwnCopy)
{
    TslDx8Edit edit;
    OwnedMap map = Labelled(3, 4);
    const OwnedMap source = MapBuilder()
                                .Size(1, 1)
                                .Add(0, 0, fixture::MessageObject("a"))
                                .Add(0, 0, fixture::MessageObject("b"))
                                .Add(0, 0, fixture::MessageObject("c"))
                                .Build();
    // The corners (2,3) and (1,1) cover columns 1–2 and rows 1–3, which is six cells. Column 0 and
    // row 0 keep their labels.
    EXPECT_TRUE(edit.TslDx8_Field_Fill(map.get(), &source.Cell(0, 0), 2, 3, 1, 1));   // corners in any order
    EXPECT_EQ(Picture(map), (Strings{"0,0", "1,0", "2,0",        //
                                     "0,1", "a+b+c", "a+b+c",    //
                                     "0,2", "a+b+c", "a+b+c",    //
                                     "0,3", "a+b+c", "a+b+c"}));
    // Each filled cell holds its own object array, and none of them points into the source block.
    EXPECT_NE(map.Cell(1, 1).objects, map.Cell(2, 1).objects);
    EXPECT_NE(map.Cell(1, 1).objects, source.Cell(0, 0).objects);

    // This block has a count of 0 and all reserved bytes zero. The filled cells read "" rather
    // than "?", which shows that the fill also overwrites their reserved bytes.
    const TslBlock empty{};
    // Columns −5..0 and rows −5..1 are clipped to column 0, rows 0 and 1. Only those two cells are
    // emptied, and the call still returns true.
    EXPECT_TRUE(edit.TslDx8_Field_Fill(map.get(), &empty, -5, -5, 0, 1));   // partly outside the grid
    EXPECT_EQ(Picture(map), (Strings{"", "1,0", "2,0",       //
                                     "", "a+b+c", "a+b+c",   //
                                     "0,2", "a+b+c", "a+b+c", "0,3", "a+b+c", "a+b+c"}));
    // Columns 7..9 lie beyond the three columns, so nothing changes. The result is still true.
    EXPECT_TRUE(edit.TslDx8_Field_Fill(map.get(), &empty, 7, 0, 9, 9));   // wholly outside: nothing
    EXPECT_EQ(Picture(map)[2], "2,0");

    OwnedMap none = MapBuilder().Build();
    // A map built without Size is refused with false.
    EXPECT_FALSE(edit.TslDx8_Field_Fill(none.get(), &empty, 0, 0, 0, 0));
}

// Where the block of each cell comes from after a line edit at the cursor (col, row) of a cols x rows grid.
using Origin = std::function<std::string(int col, int row, int cursorCol, int cursorRow, int cols, int rows)>;

TEST(TslDx8EditField, LinesAreInsertedAndDeletedAtTheCursorKeepingTheGridSize)
{
    // Each case pairs a line edit, called through a member pointer, with the cell it expects to
    // find in each place. An insert shifts the lines from the cursor onward down or right, drops
    // the last line, and leaves the cursor line empty. A delete shifts the lines after the cursor
    // up or left and empties the last line.
    const struct {
        const char* what;
        bool (TslDx8Edit::*edit)(TslMap*);
        Origin origin;
    } cases[] = {
        {"InsertZ", &TslDx8Edit::TslDx8_Field_InsertZ,
         [](int c, int r, int, int at, int, int) { return r < at ? Name(c, r) : r == at ? "" : Name(c, r - 1); }},
        {"InsertX", &TslDx8Edit::TslDx8_Field_InsertX,
         [](int c, int r, int at, int, int, int) { return c < at ? Name(c, r) : c == at ? "" : Name(c - 1, r); }},
        {"DeleteZ", &TslDx8Edit::TslDx8_Field_DeleteZ,
         [](int c, int r, int, int at, int, int rows) {
             // For 4 rows with the cursor on row 1: row 1 takes row 2, row 2 takes row 3, and row
             // 3 becomes "". An empty line also has zeroed reserved bytes, otherwise Picture would
             // show "?".
             return r < at ? Name(c, r) : r == rows - 1 ? "" : Name(c, r + 1);
         }},
        {"DeleteX", &TslDx8Edit::TslDx8_Field_DeleteX,
         [](int c, int r, int at, int, int cols, int) {
             return c < at ? Name(c, r) : c == cols - 1 ? "" : Name(c + 1, r);
         }},
    };
    TslDx8Edit edit;
    for (const auto& c : cases) {
        // The cases are the interior, the first cell, the last column and row of a 3 x 4 grid, and
        // a lone cell, where both inserting and deleting leave "".
        for (auto [cols, rows, atCol, atRow] : {std::array{4, 4, 1, 1}, {4, 4, 0, 0}, {3, 4, 2, 3}, {1, 1, 0, 0}}) {
            SCOPED_TRACE(testing::Message() << c.what << " on " << cols << "x" << rows << " at " << atCol << ","
                                            << atRow);
            OwnedMap map = Labelled(cols, rows, atCol, atRow);
            // A pointer to a member is called through .* and needs the outer parentheses.
            EXPECT_TRUE((edit.*c.edit)(map.get()));
            Strings expected;
            for (int r = 0; r < rows; ++r)
                for (int col = 0; col < cols; ++col) expected.push_back(c.origin(col, r, atCol, atRow, cols, rows));
            EXPECT_EQ(Picture(map), expected);
        }
        // The refused cases are: no cells, zero rows, the cursor column equal to the column count,
        // and a negative cursor row. Each returns false and leaves every byte of the map as it
        // was.
        for (auto [cols, rows, atCol, atRow] : {std::array{0, 0, 0, 0}, {3, 0, 0, 0}, {3, 3, 3, 0}, {3, 3, 0, -1}}) {
            SCOPED_TRACE(testing::Message() << c.what << " on " << cols << "x" << rows << " outside, at " << atCol
                                            << "," << atRow);
            OwnedMap map = Labelled(cols, rows, atCol, atRow);
            const std::vector<uint8_t> before = fixture::MapContent(*map.get());
            EXPECT_FALSE((edit.*c.edit)(map.get()));
            EXPECT_EQ(fixture::MapContent(*map.get()), before);
        }
    }
}

TEST(TslDx8EditField, CopyReadsTheRangeAsItWasAndSkipsCellsOutsideTheGrid)
{
    const struct {
        const char* what;
        int x0, z0, x1, z1, tx, tz;
        Strings expected;
    } cases[] = {
        {"overlapping, one down and right", 0, 0, 2, 2, 1, 1,
         {"0,0", "1,0", "2,0", "3,0",   //
          "0,1", "0,0", "1,0", "2,0",   //
          "0,2", "0,1", "1,1", "2,1",   //
          "0,3", "0,2", "1,2", "2,2"}},
        {"overlapping, corners reversed, one up and left", 3, 3, 1, 1, 0, 0,
         {"1,1", "2,1", "3,1", "3,0",   //
          "1,2", "2,2", "3,2", "3,1",   //
          "1,3", "2,3", "3,3", "3,2",   //
          "0,3", "1,3", "2,3", "3,3"}},
        {"cut at the last column and row", 0, 0, 2, 2, 3, 3,
         {"0,0", "1,0", "2,0", "3,0", "0,1", "1,1", "2,1", "3,1", "0,2", "1,2", "2,2", "3,2",  //
          "0,3", "1,3", "2,3", "0,0"}},
        {"destination before the first column", 0, 0, 1, 0, -1, 2,
         {"0,0", "1,0", "2,0", "3,0", "0,1", "1,1", "2,1", "3,1",  //
          "1,0", "1,2", "2,2", "3,2",                              //
          "0,3", "1,3", "2,3", "3,3"}},
        {"source partly outside the grid", 2, -1, 5, 0, 0, 2,
         {"0,0", "1,0", "2,0", "3,0", "0,1", "1,1", "2,1", "3,1", "0,2", "1,2", "2,2", "3,2",  //
          "2,0", "3,0", "2,3", "3,3"}},
    };
    TslDx8Edit edit;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OwnedMap map = Labelled(4, 4);
        // Every cell is read from the grid as it stood before the copy. In the first case, cell
        // (2,2) gets "1,1", while copying in place from the top left would carry "0,0" onward.
        // Source cells that fall outside the grid, and destinations outside it, are skipped:
        // source rows −1 of the last case would land on row 2, which keeps its labels.
        EXPECT_TRUE(edit.TslDx8_Field_Copy(map.get(), c.x0, c.z0, c.x1, c.z1, c.tx, c.tz));
        EXPECT_EQ(Picture(map), c.expected);   // "!" would mark a block copied without its reserved bytes
    }
    OwnedMap none = MapBuilder().Size(0, 3).Build();
    // A grid with zero columns is refused.
    EXPECT_FALSE(edit.TslDx8_Field_Copy(none.get(), 0, 0, 1, 1, 0, 0));
}

}  // namespace
