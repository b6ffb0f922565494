// The map's texts and frame and grid lines as terminal characters over the
// symbol picture: line characters, where texts go and which are kept, the
// whole map frame at every terminal size, and the bytes that show it.
#include "platform/terminal/map_overlay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "map/frame.h"
#include "map/map_view.h"
#include "map/ui_context.h"
#include "platform/memory/memory_console.h"

namespace {

// The overlay as rows of UTF-8 text, a blank where the picture shows.
std::vector<std::string> rowsOf(const MapOverlay& o) {
  // A cell is one character but one to several bytes here, so a byte offset into a row is not a
  // column. Searching for a text works on these rows; picking a column needs glyphsOf.
  std::vector<std::string> rows;
  for (int r = 0; r < o.rows; ++r) {
    std::string line;
    for (int c = 0; c < o.columns; ++c)
      appendUtf8(line, o.at(c, r).glyph ? o.at(c, r).glyph : U' ');
    rows.push_back(line);
  }
  return rows;
}

// One code point for each cell, so an index into the result is the column on the terminal and
// substr can cut by columns.
std::u32string glyphsOf(const MapOverlay& o, int row) {
  std::u32string s;
  for (int c = 0; c < o.columns; ++c) s += o.at(c, row).glyph ? o.at(c, row).glyph : U' ';
  return s;
}

// The text must stand whole within a single row: one that is cut short, or split over two rows,
// counts as not shown.
bool shows(const MapOverlay& o, const std::string& text) {
  for (const std::string& row : rowsOf(o))
    if (row.find(text) != std::string::npos) return true;
  return false;
}

std::string dump(const MapOverlay& o) {
  std::string s;
  for (const std::string& row : rowsOf(o)) s += row + "\n";
  return s;
}

// The box is inclusive at both ends, width pixels wide and nine high. text("ROMA", 151, 155, 20,
// ...) covers x 151 to 170 and y 155 to 163; with ten-pixel cells its left edge lies in column 15
// and its middle, y 159, in row 15, which is where the test expects it.
LayerText text(const std::string& t, int x, int y, int width, LayerKind kind, int rank = 0,
               int group = 0) {
  LayerText lt;
  lt.text = t;
  lt.x = x;
  lt.y = y;
  lt.box = PixelBox{x, y, x + width - 1, y + 8};
  lt.role.kind = kind;
  lt.role.rank = rank;
  lt.role.group = group;
  return lt;
}

// Rules made here have colour 15, which the tests look for as the foreground of the line
// characters.
LayerRule rule(int x1, int y1, int x2, int y2, LayerKind kind, LineStyle style = LineStyle::Solid) {
  return LayerRule{x1, y1, x2, y2, 15, style, kind};
}

// 64x48 cells over the whole 640x480 picture: one cell is 10x10 pixels.
MapLayout tenPixelCells() {
  // Just the size in cells is set and the other fields keep their defaults. The expected positions
  // below depend on pixel 100 falling in cell 10, so a change to those defaults would shift them
  // all.
  MapLayout l;
  l.columns = 64;
  l.rows = 48;
  return l;
}

}  // namespace

// The frame runs from pixel 100 to 300 both ways, so it takes cells 10 to 30, which are the 21
// characters cut out of each row. The grid lines at pixel 200 fall in column 20 and row 20.
TEST(MapOverlay, FrameAndGridLinesBecomeJoinedLineCharacters) {
  RasterLayer layer;
  // The grid lines end on the frame's own coordinates, so their end cells are shared with it.
  // There the expected character joins both: ┬ and ┴ at the top and bottom, ├ and ┤ at the sides,
  // with ┼ where the two grid lines cross.
  layer.rules = {rule(100, 100, 300, 100, LayerKind::Frame),
                 rule(100, 300, 300, 300, LayerKind::Frame),
                 rule(100, 100, 100, 300, LayerKind::Frame),
                 rule(300, 100, 300, 300, LayerKind::Frame),
                 rule(200, 100, 200, 300, LayerKind::Grid, LineStyle::Dotted),
                 rule(100, 200, 300, 200, LayerKind::Grid, LineStyle::Dotted)};
  struct Case {
    bool unicode;
    // Row 10 is the top edge, row 15 lies between lines and is cut by the upright grid line alone,
    // row 20 is the level grid line, and row 30 is the bottom edge.
    std::u32string row10, row15, row20, row30;
  } cases[] = {
      {true, U"┌─────────┬─────────┐", U"│         ┆         │", U"├┄┄┄┄┄┄┄┄┄┼┄┄┄┄┄┄┄┄┄┤",
       U"└─────────┴─────────┘"},
      {false, U"+---------+---------+", U"|         :         |", U"+.........+.........+",
       U"+---------+---------+"},
  };
  for (const Case& c : cases) {
    const MapOverlay o = planMapOverlay(layer, 1, tenPixelCells(), 64, 48, c.unicode);
    EXPECT_EQ(glyphsOf(o, 10).substr(10, 21), c.row10) << dump(o);
    EXPECT_EQ(glyphsOf(o, 15).substr(10, 21), c.row15);
    EXPECT_EQ(glyphsOf(o, 20).substr(10, 21), c.row20);
    EXPECT_EQ(glyphsOf(o, 30).substr(10, 21), c.row30);
    // The foreground is the rule's own colour, and the background is the colour index handed to
    // planMapOverlay as its second argument.
    EXPECT_EQ(o.at(10, 10).fg, 15);
    EXPECT_EQ(o.at(10, 10).bg, 1);
    EXPECT_EQ(o.at(5, 5).glyph, 0u);  // the picture shows through
  }
}

// Where texts go, each case on the frame of the case above, 10x10-pixel
// cells, and the texts placed in the order given by their importance.
TEST(MapOverlay, TextsGoToTheirNearestCellsMostImportantFirst) {
  // These lines take columns and rows 10 and 30, leaving cells 11 to 29 free inside. A name that
  // would reach column 30 has to be cut, and a label that starts there has to move out.
  const std::vector<LayerRule> frame = {
      rule(100, 100, 300, 100, LayerKind::Frame), rule(100, 300, 300, 300, LayerKind::Frame),
      rule(100, 100, 100, 300, LayerKind::Frame), rule(300, 100, 300, 300, LayerKind::Frame)};
  struct Expect {
    int row, column;
    const char* shown;  // what the row holds from that column on
  };
  // For a trace, take VERYLONGNAME, which starts at column 15 of row 15. The A and B texts, of
  // higher rank, fill columns 12 to 26 of rows 14 and 16, so it can't move. CCCC begins at column
  // 23 and a blank is kept before it at 22, which leaves columns 15 to 21: seven cells, six
  // letters and the dot that marks the cut.
  struct Case {
    const char* what;
    std::vector<LayerText> texts;
    std::vector<Expect> expected;
    // The defaults here and on the next field let a case leave out what it doesn't need. A case
    // that sets rules but no absent texts must still give an empty list in between, since the
    // values go by position.
    std::vector<const char*> absent = {};
    std::vector<LayerRule> rules = {};  // besides the frame
  } cases[] = {
      {"at the nearest cell of its middle",
       {text("ROMA", 151, 155, 20, LayerKind::Name)},
       {{15, 15, "ROMA "}}},
      {"the larger town keeps its place, the other moves a row",
       {text("PICCOLO", 150, 150, 30, LayerKind::Name, 10),
        text("GRANDE", 150, 150, 30, LayerKind::Name, 500)},
       {{15, 15, "GRANDE "}, {14, 15, "PICCOLO "}}},
      {"with no row free, cut short against the next text",
       {text("VERYLONGNAME", 150, 150, 40, LayerKind::Name, 10),
        text("AAAAAAAAAAAAAAA", 120, 140, 20, LayerKind::Name, 90),
        text("BBBBBBBBBBBBBBB", 120, 160, 20, LayerKind::Name, 90),
        text("CCCC", 230, 150, 20, LayerKind::Name, 90)},
       {{15, 15, "VERYLO. CCCC"}}},
      {"too little room: left out",
       {text("HIDDEN", 150, 150, 30, LayerKind::Name, 10),
        text("AAAAA", 110, 150, 20, LayerKind::Name, 90),
        text("BBBBBBBBB", 110, 140, 20, LayerKind::Name, 90),
        text("CCCCCCCCC", 110, 160, 20, LayerKind::Name, 90)},
       {{15, 11, "AAAAA "}},
       {"HID"}},
      {"a name stops at the frame",
       {text("LUNGOLAGO", 260, 150, 40, LayerKind::Name)},
       {{15, 26, "LUN.│"}}},
      {"a label right of the frame starts right of it",
       {text("45'", 301, 150, 15, LayerKind::Label)},
       {{15, 30, "│45'"}}},
      {"a label under the frame goes under it",
       {text("09'", 150, 302, 15, LayerKind::Label)},
       {{31, 15, "09'"}, {30, 15, "─"}}},
      {"a title above a line stays above it, though its middle is on the line's row",
       {text("TITLE", 150, 346, 40, LayerKind::Title)},
       {{34, 15, "TITLE"}, {35, 15, "┄"}},
       {},
       {rule(100, 355, 300, 355, LayerKind::Grid, LineStyle::Dotted)}},
      {"a name off its own point",
       {[] {
         // By its x alone, 150, the name would start in column 15. Its anchor, pixel (151, 150),
         // lies in that same cell, so the name is expected one column on and the anchor's cell
         // stays blank.
         LayerText t = text("PUNTO", 150, 153, 25, LayerKind::Name);
         t.role.anchored = true;
         t.role.anchorX = 151;
         t.role.anchorY = 150;
         return t;
       }()},
       {{15, 16, "PUNTO"}, {15, 15, " "}}},
      {"a stacked label on rows of its own",
       {text("45\xF8", 310, 180, 15, LayerKind::Label, 0, 1),
        text("25'", 310, 190, 15, LayerKind::Label, 0, 1),
        text("00''", 310, 200, 15, LayerKind::Label, 0, 1)},
       {{18, 31, "45°"}, {19, 31, "25'"}, {20, 31, "00''"}}},
      {"a stacked label without the rows: joined on the last line's",
       {text("45\xF8", 310, 180, 15, LayerKind::Label, 0, 1),
        text("25'", 310, 181, 15, LayerKind::Label, 0, 1),
        text("00''", 310, 182, 15, LayerKind::Label, 0, 1)},
       {{18, 31, "45°25'00''"}}},
      {"notes give way to names",
       {text("scritto da", 150, 150, 40, LayerKind::Note),
        text("NOME", 150, 150, 20, LayerKind::Name)},
       {{15, 15, "NOME "}, {14, 15, "scritto da"}}},
      {"a name drawn in capitals shows its accented letters so",
       {[] {
         // The literal is split after \x87 because a hex escape takes in every hex digit that
         // follows it: the A of AN would otherwise become part of the number. The bytes are code
         // page 437, where 97 is ù and 87 is ç, both small letters.
         LayerText t = text(
             "CANT\x97 JOVEN\x87"
             "AN",
             151, 155, 60, LayerKind::Name);
         // The bytes stay small letters; this flag is what makes the overlay show them as Ù and Ç.
         // The scale text in the next case has no flag and keeps its ì.
         t.capitals = true;
         return t;
       }()},
       {{15, 15, "CANTÙ JOVENÇAN "}}},
      {"a text not drawn in capitals keeps them small",
       {text("coste: s\x8D", 151, 155, 40, LayerKind::Scale)},
       {{15, 15, "coste: sì "}}},
      {"trailing blanks are not shown",
       {text("ROMA                               ", 151, 155, 20, LayerKind::Name)},
       {{15, 15, "ROMA "}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RasterLayer layer;
    layer.rules = frame;
    // The case's own rules come after the frame's, in the same list, so they are planned together
    // as lines of one picture.
    layer.rules.insert(layer.rules.end(), c.rules.begin(), c.rules.end());
    layer.texts = c.texts;
    const MapOverlay o = planMapOverlay(layer, 1, tenPixelCells(), 64, 48, true);
    const std::vector<std::string> rows = rowsOf(o);
    for (const Expect& e : c.expected) {
      // the column in characters, not bytes
      std::u32string row = glyphsOf(o, e.row);
      std::string from;
      for (char32_t g : row.substr(static_cast<size_t>(e.column))) appendUtf8(from, g);
      // Only as many bytes as the expected text holds are compared, so what follows in the row
      // doesn't matter. A blank at the end of an expected text is therefore a check of its own:
      // the cell after the text must be empty.
      EXPECT_EQ(from.substr(0, std::string(e.shown).size()), e.shown) << dump(o);
    }
    // The absent text is searched for in all rows. "HID" is shorter than HIDDEN on purpose of the
    // check: a copy of the name cut after three or more letters would be found too.
    for (const char* a : c.absent) EXPECT_FALSE(shows(o, a)) << dump(o);
  }
}

// Without Unicode a name drawn in capitals keeps them in its stand-ins.
TEST(MapOverlay, ANameInCapitalsKeepsThemInASCII) {
  RasterLayer layer;
  LayerText t = text("CANT\x97", 151, 155, 30, LayerKind::Name);
  t.capitals = true;
  // Two texts in one layer, one with the flag and one without, show that it acts on each text by
  // itself: Ù becomes a plain U, while ì, byte 8D, becomes a small i. Their middles, y 159 and
  // 259, give rows 15 and 25.
  layer.texts = {t, text("s\x8D", 151, 255, 10, LayerKind::Scale)};
  const MapOverlay o = planMapOverlay(layer, 1, tenPixelCells(), 64, 48, false);
  EXPECT_EQ(glyphsOf(o, 15).substr(15, 5), U"CANTU") << dump(o);
  EXPECT_EQ(glyphsOf(o, 25).substr(15, 2), U"si") << dump(o);
}

// The coast's outlines: each cell a line passes through shows the line
// character of the edges it crosses there, in the line's colour, over a grid
// line and under the frame; a line inside one cell is a dot; a name keeps
// off the coast's cells when a row beside its own is free.
TEST(MapOverlay, CoastOutlinesBecomeLineCharactersByTheEdgesTheyCross) {
  // Unlike rule, this takes a colour for each line, so the checks can tell which outline a cell
  // came from.
  auto outline = [](int x1, int y1, int x2, int y2, uint8_t colour) {
    return LayerRule{x1, y1, x2, y2, colour, LineStyle::Solid, LayerKind::Coast};
  };
  RasterLayer layer;
  layer.rules = {
      rule(100, 100, 300, 100, LayerKind::Frame), rule(100, 300, 300, 300, LayerKind::Frame),
      rule(100, 100, 100, 300, LayerKind::Frame), rule(300, 100, 300, 300, LayerKind::Frame),
      rule(100, 200, 300, 200, LayerKind::Grid, LineStyle::Dotted)};
  // Outlines are a list apart from the rules. The order of the lines here is not that of the
  // checks below, which go by cell.
  layer.outlines = {
      outline(150, 150, 250, 150, 10), outline(250, 150, 250, 250, 10),  // a corner
      outline(120, 200, 180, 200, 11),                                   // along the grid
      outline(150, 230, 180, 260, 10),                                   // a slope
      outline(200, 280, 203, 283, 13),                                   // inside a cell
      outline(100, 150, 130, 150, 10),                                   // from the frame
  };
  layer.texts = {text("LAGO", 161, 150, 20, LayerKind::Name)};
  for (bool unicode : {true, false}) {
    SCOPED_TRACE(unicode ? "unicode" : "ascii");
    const MapOverlay o = planMapOverlay(layer, 1, tenPixelCells(), 64, 48, unicode);
    const std::u32string corner = unicode ? U"─────────╮" : U"---------\\";
    // The level line fills row 15 up to column 25, where the second outline leads down. That cell
    // is crossed at its left and bottom edges, hence ╮, or a backslash in ASCII.
    EXPECT_EQ(glyphsOf(o, 15).substr(16, 10), corner) << dump(o);
    EXPECT_EQ(o.at(25, 16).glyph, unicode ? U'│' : U'|');
    // The end of the upright line: the cell is crossed at its top edge alone, and one crossing is
    // drawn as a straight stroke.
    EXPECT_EQ(o.at(25, 25).glyph, unicode ? U'│' : U'|');
    EXPECT_EQ(o.at(20, 15).fg, 10);
    // The outline from pixel 120 to 180 covers columns 12 to 18, seven strokes that replace the
    // dotted line; column 19 shows the grid again.
    EXPECT_EQ(glyphsOf(o, 20).substr(12, 8), unicode ? U"───────┄" : U"-------.");
    EXPECT_EQ(o.at(15, 20).fg, 11);
    // The slope runs exactly through cell corners, such as pixel (160, 240), and is expected to
    // step down first and then right. Cell (15, 24) is entered from above and left to the right,
    // giving ╰; (16, 24) is entered from the left and left downwards, giving ╮. In ASCII both
    // turns are a backslash, so five of them stand between the two ends.
    const std::u32string stairs = unicode ? U"│╰╮╰╮╰─" : U"|\\\\\\\\\\-";
    std::u32string slope;
    for (auto [column, row] : std::vector<std::pair<int, int>>{
             {15, 23}, {15, 24}, {16, 24}, {16, 25}, {17, 25}, {17, 26}, {18, 26}})
      slope += o.at(column, row).glyph;
    EXPECT_EQ(slope, stairs);
    EXPECT_EQ(o.at(16, 23).glyph, 0u);  // beside the slope: the picture
    // From (200, 280) to (203, 283) the line never leaves cell (20, 28), so there is no crossed
    // edge to choose a stroke by.
    EXPECT_EQ(o.at(20, 28).glyph, unicode ? U'·' : U'.');
    EXPECT_EQ(o.at(20, 28).fg, 13);
    // The last outline starts at pixel 100, in the frame's own column. The frame's character there
    // stays plain, with no junction, and the coast first shows in column 11.
    EXPECT_EQ(o.at(10, 15).glyph, unicode ? U'│' : U'|');  // the frame stays whole
    EXPECT_EQ(o.at(11, 15).glyph, unicode ? U'─' : U'-');
    // By its position LAGO belongs at column 16 of row 15, which the first outline fills. Row 14
    // is free, so it moves there and keeps its column.
    EXPECT_EQ(glyphsOf(o, 14).substr(16, 4), U"LAGO");  // a row off the shore
  }
}

// The map's own frame at every size from 80x25: the outline unbroken with
// its corners, every grid line across, and the title, threshold, help line
// and every coordinate label whole.
TEST(MapOverlay, TheMapFrameIsWholeAtEveryTerminalSize) {
  MemoryGraphics graphics;
  UiContext ui;
  ui.graphics = &graphics;
  const DataSet ds;                                            // no coast file
  openMapView(ui.mapView, MapCentre{37725, 15150}, 640, 480);  // 45 28 N 9 11 E
  // The loop below changes the bounds in place, so each round starts again from this copy;
  // otherwise the growth would add up from one round to the next.
  const MapState opening = ui.mapView;
  for (int cells : {1, 3, 5, 7, 9, 15}) {
    ui.mapView = opening;
    // Two more cells mean one step of growth on each side: 3 gives 0 and leaves the opening view
    // as it is, 15 gives 6, and 1 gives -1, which turns the additions and subtractions below round
    // and shrinks the view.
    const int grow = (cells - 3) / 2;
    ui.mapView.westLon = static_cast<uint16_t>(ui.mapView.westLon - grow * 300);
    ui.mapView.eastLon = static_cast<uint16_t>(ui.mapView.eastLon + grow * 300);
    ui.mapView.southLat = static_cast<uint16_t>(ui.mapView.southLat - grow * 150);
    ui.mapView.northLat = static_cast<uint16_t>(ui.mapView.northLat + grow * 150);
    // The frame is drawn once for each number of cells; the terminal sizes below all plan their
    // overlay from that same recorded layer.
    drawMapFrame(ds, ui);
    const Raster& r = graphics.raster;
    for (auto [columns, rows] : std::vector<std::pair<int, int>>{{80, 25},
                                                                 {81, 26},
                                                                 {100, 30},
                                                                 {120, 40},
                                                                 {133, 37},
                                                                 {160, 50},
                                                                 {200, 60},
                                                                 {317, 99}}) {
      SCOPED_TRACE(std::to_string(cells) + " cells, " + std::to_string(columns) + "x" +
                   std::to_string(rows));
      const MapLayout l = planMapLayout(MapMode::Symbols, columns, rows, 0, 0);
      const MapOverlay o = planMapOverlay(r.layer, r.backgroundColor, l, columns, rows, true);
      const MapState& v = ui.mapView;
      // The outline is looked up one pixel outside the map's area on each side, and the cells are
      // found with the overlay's own conversion, so the test needs no table of positions for each
      // terminal size.
      const int left = overlayColumnOf(l, v.frameLeft - 1),
                right = overlayColumnOf(l, v.frameLeft + v.frameWidth + 1);
      const int top = overlayRowOf(l, v.frameTop - 1),
                bottom = overlayRowOf(l, v.frameTop + v.frameHeight + 1);
      EXPECT_EQ(o.at(left, top).glyph, U'┌') << dump(o);
      EXPECT_EQ(o.at(right, top).glyph, U'┐');
      EXPECT_EQ(o.at(left, bottom).glyph, U'└');
      EXPECT_EQ(o.at(right, bottom).glyph, U'┘');
      // A straight stroke or a junction is accepted. A letter is in neither set, nor is glyph 0,
      // so both a label written over the outline and a gap in it fail.
      const std::u32string horizontal = U"─┬┴┼", vertical = U"│├┤┼";
      for (int c = left + 1; c < right; ++c) {
        ASSERT_NE(horizontal.find(o.at(c, top).glyph), std::u32string::npos) << c << "\n"
                                                                             << dump(o);
        ASSERT_NE(horizontal.find(o.at(c, bottom).glyph), std::u32string::npos) << c;
      }
      for (int row = top + 1; row < bottom; ++row) {
        ASSERT_NE(vertical.find(o.at(left, row).glyph), std::u32string::npos) << row << "\n"
                                                                              << dump(o);
        ASSERT_NE(vertical.find(o.at(right, row).glyph), std::u32string::npos) << row;
      }
      // With one cell there is no inner line to look for, so of the sizes tried this runs for 3,
      // 5, 7 and 9.
      if (cells > 1 && cells < 11) {  // the dotted grid, nothing on it yet
        // Adding half the divisor rounds the division to the nearest pixel: a width of 500 in 3
        // cells gives 501 / 3 = 167, where plain division gives 166. The spacing has to agree with
        // the one the frame is drawn with, or the wrong column is checked.
        const int stepX = (v.frameWidth + cells / 2) / cells,
                  stepY = (v.frameHeight + cells / 2) / cells;
        for (int i = 1; i < cells; ++i) {
          const int gx = overlayColumnOf(l, v.frameLeft + i * stepX),
                    gy = overlayRowOf(l, v.frameTop + i * stepY);
          for (int row = top + 1; row < bottom; ++row)
            EXPECT_NE(o.at(gx, row).glyph, 0u) << "grid column " << gx << " row " << row;
          for (int c = left + 1; c < right; ++c)
            EXPECT_NE(o.at(c, gy).glyph, 0u) << "grid row " << gy << " column " << c;
        }
      }
      for (const LayerText& t : r.layer.texts) {
        // Notes and scale texts may be cut or left out when room is short, so they are not
        // required here.
        if (t.role.kind == LayerKind::Note || t.role.kind == LayerKind::Scale) continue;
        std::string utf8;
        // The layer's texts are code page 437 and the overlay's rows are UTF-8. The cast keeps
        // bytes from 80 up from turning negative where char is signed.
        for (char ch : t.text) appendUtf8(utf8, cp437ToUnicode(static_cast<uint8_t>(ch)));
        // Blanks at the end are not shown by the overlay, so they are taken off before the search.
        // For a text of blanks alone the position wraps round to 0 and leaves an empty string,
        // which is found in any row.
        utf8 = utf8.substr(0, utf8.find_last_not_of(' ') + 1);
        EXPECT_TRUE(shows(o, utf8)) << utf8 << "\n" << dump(o);
      }
    }
  }
}

namespace {

// A small terminal: the cells a frame's bytes leave on a screen of
// columns x rows (cursor moves and characters; colours are skipped).
std::vector<std::u32string> screenAfter(const std::string& bytes, int columns, int rows) {
  // The screen starts blank with the cursor at the top left, so cells the bytes don't write stay
  // blanks, and two screens can be compared whole.
  std::vector<std::u32string> screen(static_cast<size_t>(rows),
                                     std::u32string(static_cast<size_t>(columns), U' '));
  int row = 0, column = 0;
  Utf8Decoder utf8;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      // A sequence ends at its first byte from 40 to 7E hex; digits and semicolons lie below that
      // range, so the parameters are passed over.
      size_t end = i + 2;
      while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
      if (end < bytes.size() && bytes[end] == 'H' &&
          std::sscanf(bytes.c_str() + i + 2, "%d;%d", &row, &column) == 2) {
        --row;  // 1-based in the sequence
        --column;
      }
      // This leaves i on the final byte and the loop's own step moves past it. For a sequence cut
      // off at the end of the data, i becomes the size and the loop ends.
      i = end;
      continue;
    }
    char32_t u = 0;
    // A character of several bytes is fed one byte at a time, and nothing is written nor the
    // cursor moved until its last byte completes it.
    if (utf8.feed(static_cast<uint8_t>(bytes[i]), &u) != 1) continue;
    if (row >= 0 && row < rows && column >= 0 && column < columns) screen[row][column] = u;
    // The column advances even when the character fell outside the screen, so a row that is too
    // long is clipped and doesn't wrap onto the next.
    ++column;
  }
  return screen;
}

}  // namespace

// With an overlay the symbols come from the picture without its texts and
// lines, and the terminal shows the overlay's characters in their cells,
// beside the picture too.
TEST(MapOverlay, SymbolFramesShowTheOverlayOverThePictureWithoutItsTexts) {
  auto withText = std::make_unique<Raster>();
  withText->backgroundColor = 1;
  rasterClear(*withText);
  // The role is state kept in the layer and stays in force until changed, so the kind has to be
  // set before the drawing it is meant for.
  withText->layer.role.kind = LayerKind::Frame;
  rasterRectangle(*withText, 60, 54, 580, 425);
  withText->layer.role.kind = LayerKind::Label;
  rasterSetTextStyle(*withText, FontId::Bitmap, 2);
  // The literal is split after \xF8 because the 2 that follows is a hex digit and would be taken
  // into the escape.
  rasterText(*withText, 582, 200,
             "45\xF8"
             "27'30''");  // runs past the picture
  withText->layer.role.kind = LayerKind::Name;
  rasterText(*withText, 200, 200, "MILANO");
  // The reference picture has the same background and nothing drawn on it. If pixels of the frame
  // or the texts got into the symbols, cells without an overlay character would differ from it.
  auto blank = std::make_unique<Raster>();
  blank->backgroundColor = 1;
  rasterClear(*blank);

  const MapLayout l = planMapLayout(MapMode::Symbols, 80, 25, 0, 0);
  const MapOverlay o = planMapOverlay(withText->layer, 1, l, 80, 25, true);
  MapFrameEncoder encoder;
  const std::vector<std::u32string> shown =
      screenAfter(encoder.encode(*withText, l, true, 16, &o), 80, 25);
  const std::vector<std::u32string> under =
      screenAfter(encoder.encode(*blank, l, true, 16), 80, 25);
  for (int row = 0; row < 25; ++row)
    for (int c = 0; c < 80; ++c) {
      const char32_t over = o.at(c, row).glyph;
      // Beside the picture the reference screen is blank, so this also checks that nothing but
      // overlay characters is written there.
      EXPECT_EQ(shown[row][c], over != 0 ? over : under[row][c]) << c << "," << row;
    }
  bool labelShown = false;
  for (const std::u32string& row : shown)
    labelShown |= row.find(U"45°27'30''") != std::u32string::npos;
  EXPECT_TRUE(labelShown);
  // This guards the setup. The picture ends before column 73 (6 + 67), and pixel 582 falls at
  // about column 66, so the ten characters of the label reach past it; without that, the cells
  // beside the picture would go untested.
  EXPECT_GT(overlayColumnOf(l, 582) + 10, l.left + l.columns);  // part of it beside the picture
}

// A click's cell and the overlay's cells agree: the cell a pixel is shown
// in holds that pixel, in every mode's geometry.
TEST(MapOverlay, CellsAndPixelsAgree) {
  for (const MapLayout& l : {planMapLayout(MapMode::Symbols, 80, 25, 0, 0),
                             planMapLayout(MapMode::Symbols, 200, 60, 0, 0),
                             planMapLayout(MapMode::Kitty, 200, 60, 10, 20),
                             planMapLayout(MapMode::Sixel, 80, 25, 9, 17),
                             planMapLayout(MapMode::Iterm2, 100, 30, 0, 0)}) {
    SCOPED_TRACE(std::string(mapModeName(l.mode)) + " " + std::to_string(l.columns) + "x" +
                 std::to_string(l.rows));
    // Each pixel of the raster is tried, since rounding errors between the two conversions would
    // show at the cell borders. ASSERT stops at the first miss instead of reporting thousands.
    for (int y = 0; y < RasterHeight; y += 1)
      for (int x = 0; x < RasterWidth; x += 1) {
        const PixelBox b = cellPixelBox(l, overlayColumnOf(l, x), overlayRowOf(l, y));
        ASSERT_TRUE(b.contains(x, y)) << x << "," << y;
      }
    // The cells just left of the picture and just under it hold no pixel, so a click there must
    // not give a place on the map.
    EXPECT_TRUE(cellPixelBox(l, l.left - 1, l.top).empty());
    EXPECT_TRUE(cellPixelBox(l, l.left, l.top + l.rows).empty());
  }
}

// A frame after another shows what it would show alone: texts beside the
// picture that moved or went are blanked.
TEST(MapOverlay, ANewFrameLeavesNothingOfTheOldBesideThePicture) {
  // Starting at pixel 600, about column 68, a ten-character label runs past the picture's last
  // column, 72. The y alone decides the row, so labels at 100 and 300 leave the old one's tail
  // where the new one doesn't cover it.
  auto frameWithLabel = [](int y, const char* label) {
    auto r = std::make_unique<Raster>();
    r->backgroundColor = 1;
    rasterClear(*r);
    r->layer.role.kind = LayerKind::Label;
    rasterSetTextStyle(*r, FontId::Bitmap, 1);
    rasterText(*r, 600, y, label);
    return r;
  };
  const auto first = frameWithLabel(100,
                                    "45\xF8"
                                    "30'00''");
  const auto second = frameWithLabel(300,
                                     "45\xF8"
                                     "27'30''");
  const MapLayout l = planMapLayout(MapMode::Symbols, 80, 25, 0, 0);
  const MapOverlay a = planMapOverlay(first->layer, 1, l, 80, 25, true);
  const MapOverlay b = planMapOverlay(second->layer, 1, l, 80, 25, true);
  MapFrameEncoder encoder;
  // The bytes go out in the order a terminal would get them: the old frame, the blanks for cells
  // it alone used, then the new frame.
  const std::string both = encoder.encode(*first, l, true, 16, &a) +
                           blankStaleOverlayCells(a, b, l) +
                           encoder.encode(*second, l, true, 16, &b);
  EXPECT_EQ(screenAfter(both, 80, 25),
            screenAfter(encoder.encode(*second, l, true, 16, &b), 80, 25));
  // When nothing moved there is nothing to blank, so an unchanged overlay costs no bytes.
  EXPECT_EQ(blankStaleOverlayCells(b, b, l), "");
}
