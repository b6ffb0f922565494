// The coast file: the text parser, the builder's tiles, the checker, and
// opening the file, on small polylines and on the real coast text.
#include "data/coast_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "data/coast_builder.h"
#include "support/scratch_dir.h"

namespace {

// A coast line crossing from tile (0, 0) into (1, 0) and then (1, 1), a
// long diagonal border across four tiles, and a small lake.
const char* const SmallText =
    "# comment\n"
    "coast 100 100\n"
    "400 0\n"
    "400 10\n"
    "0 400\n"
    "\n"
    "border 10 10\n"
    "1700 850\n"
    "lake 2000 2000\n"
    "10 10\n"
    "-10 0\n";

std::vector<CoastPolyline> parsed(const std::string& text) {
  std::vector<CoastPolyline> lines;
  std::string error;
  EXPECT_TRUE(parseCoastText(text, lines, error)) << error;
  return lines;
}

// Every chunk of every tile, decoded.
struct TileChunks {
  CoastHeader header;
  std::map<int32_t, std::vector<CoastChunk>> tiles;
};

TileChunks decodeAll(const std::string& bytes) {
  TileChunks out;
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  EXPECT_TRUE(decodeCoastHeader(b, bytes.size(), static_cast<int64_t>(bytes.size()), out.header));
  for (int32_t t = 0; t < out.header.tileCount(); ++t) {
    uint32_t from = coastOffsetAt(b + CoastHeaderSize + 4 * t);
    uint32_t to = coastOffsetAt(b + CoastHeaderSize + 4 * (t + 1));
    std::size_t at = 0;
    CoastChunk c;
    while (at < to - from && decodeCoastChunk(b + from, to - from, at, c))
      out.tiles[t].push_back(c);
  }
  return out;
}

// The file's promise to the map: each segment of each polyline is found, as
// two consecutive points of a chunk of its kind, in every tile its box
// overlaps, so the tiles of any window hold every line that can cross it.
void expectEverySegmentInItsTiles(const std::vector<CoastPolyline>& lines,
                                  const std::string& bytes) {
  TileChunks all = decodeAll(bytes);
  const CoastHeader& h = all.header;
  std::set<std::tuple<int32_t, uint8_t, uint32_t, uint32_t>> stored;  // tile, kind, a, b
  for (const auto& [tile, chunks] : all.tiles)
    for (const CoastChunk& c : chunks)
      for (int i = 1; i < c.count; ++i)
        stored.insert({tile, c.kind, uint32_t{c.lon(i - 1)} << 16 | c.lat(i - 1),
                       uint32_t{c.lon(i)} << 16 | c.lat(i)});
  int64_t missing = 0;
  for (const CoastPolyline& line : lines)
    for (std::size_t i = 1; i < line.points.size(); ++i) {
      const CoastPoint a = line.points[i - 1], b = line.points[i];
      for (int y = std::min(a.lat, b.lat) / h.tileLat; y <= std::max(a.lat, b.lat) / h.tileLat; ++y)
        for (int x = std::min(a.lon, b.lon) / h.tileLon; x <= std::max(a.lon, b.lon) / h.tileLon;
             ++x)
          if (!stored.count({y * h.columns + x, line.kind, uint32_t{a.lon} << 16 | a.lat,
                             uint32_t{b.lon} << 16 | b.lat}) &&
              missing++ < 5)
            ADD_FAILURE() << "segment " << a.lon << " " << a.lat << " - " << b.lon << " " << b.lat
                          << " missing from tile " << x << ", " << y;
    }
  EXPECT_EQ(missing, 0);
}

TEST(CoastText, BadLinesStopTheParseWithTheirNumber) {
  struct Row {
    const char* text;
    const char* error;
  } rows[] = {
      {"3 4\n", "line 1: a point before the first kind"},
      {"# c\ncoast 1 2\nsea 3 4\n", "line 3: expected DLON DLAT, or a kind"},
      {"coast 1\n", "line 1: expected KIND LON LAT"},
      {"coast 1 2 3\n", "line 1: expected KIND LON LAT"},
      {"coast 1 x\n", "line 1: expected KIND LON LAT"},
      {"coast 1 2\n1  1\n", "line 2: expected DLON DLAT"},
      {"coast 1 2\n+1 1\n", "line 2: expected DLON DLAT"},
      {"coast 1 2\n1 1\r\n", "line 2: expected DLON DLAT"},
      {"coast 1 2\n", "line 1: a polyline of one point"},
      {"coast 1 2\nlake 3 4\n5 5\n", "line 1: a polyline of one point"},
      {"coast -1 2\n1 1\n", "line 1: point -1 2 outside the offsets 0..65535"},
      {"coast 65535 2\n1 0\n", "line 2: point 65536 2 outside the offsets 0..65535"},
      {"border 0 65535\n0 -65536\n", "line 2: point 0 -1 outside"},
  };
  for (const Row& r : rows) {
    std::vector<CoastPolyline> lines;
    std::string error;
    EXPECT_FALSE(parseCoastText(r.text, lines, error)) << r.text;
    EXPECT_EQ(error.rfind(r.error, 0), 0u) << r.text << " gave: " << error;
  }
  std::vector<CoastPolyline> lines = parsed(SmallText);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].kind, CoastSea);
  EXPECT_EQ(lines[0].points.back(), (CoastPoint{900, 510}));
  EXPECT_EQ(lines[1].kind, CoastBorder);
  EXPECT_EQ(lines[2].kind, CoastLake);
  EXPECT_EQ(lines[2].points.size(), 3u);
}

TEST(CoastBuilder, TilesHoldEverySegmentAndTheFileChecksClean) {
  std::string realText = readFile(std::string(TERRIX_SOURCE_DIR) + "/data/coast/coast.txt");
  ASSERT_FALSE(realText.empty());
  for (const std::string& text : {std::string(SmallText), realText}) {
    std::vector<CoastPolyline> lines = parsed(text);
    std::string bytes = coastFileBytes(lines);
    expectEverySegmentInItsTiles(lines, bytes);
    CoastCheckReport report = checkCoastBytes(bytes);
    EXPECT_EQ(report.faultCount, 0) << (report.faults.empty() ? "" : report.faults[0]);
    EXPECT_GT(report.chunkCount, 0);
    // Chunks are cut where a polyline leaves its first point's tile, so a
    // chunk's box reaches at most one segment beyond that tile.
    for (const auto& [tile, chunks] : decodeAll(bytes).tiles)
      for (const CoastChunk& c : chunks) EXPECT_LE(c.count, CoastChunkPoints);
  }
  // The small text: the border's one segment spans tiles (0,0)..(1,1).
  TileChunks small = decodeAll(coastFileBytes(parsed(SmallText)));
  EXPECT_EQ(small.header.columns, 3);  // 2010 / 900 + 1
  EXPECT_EQ(small.header.rows, 5);     // 2010 / 450 + 1
  for (int32_t tile : {0, 1, 3, 4}) {
    bool border = false;
    for (const CoastChunk& c : small.tiles[tile]) border = border || c.kind == CoastBorder;
    EXPECT_TRUE(border) << "tile " << tile;
  }
  for (const auto& [tile, chunks] : small.tiles)  // coast first, borders last
    for (std::size_t i = 1; i < chunks.size(); ++i) EXPECT_LE(chunks[i - 1].kind, chunks[i].kind);
}

// The two states inside Italy and the enclave outside it have closed
// borders round them in the real coast text: the Vatican (St Peter's), San
// Marino (its city) and Campione d'Italia (the comune's centre).
TEST(CoastBuilder, TheEnclavesHaveClosedBordersRoundThem) {
  const std::vector<CoastPolyline> lines =
      parsed(readFile(std::string(TERRIX_SOURCE_DIR) + "/data/coast/coast.txt"));
  // Even-odd test of a point against one closed polyline.
  auto inside = [](const CoastPolyline& ring, double lon, double lat) {
    bool in = false;
    for (std::size_t i = 0, j = ring.points.size() - 1; i < ring.points.size(); j = i++) {
      const double xi = ring.points[i].lon, yi = ring.points[i].lat;
      const double xj = ring.points[j].lon, yj = ring.points[j].lat;
      if ((yi > lat) != (yj > lat) && lon < (xj - xi) * (lat - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
  };
  // Closed, or open by a few arc-seconds (San Marino's, as the source has it)
  auto closeEnds = [](const CoastPolyline& line) {
    const CoastPoint a = line.points.front(), b = line.points.back();
    return std::abs(a.lon - b.lon) <= 10 && std::abs(a.lat - b.lat) <= 10;
  };
  const struct {
    const char* place;
    double lat, lon;  // degrees
  } places[] = {
      {"the Vatican", 41.9022, 12.4539},
      {"San Marino", 43.9356, 12.4473},
      {"Campione d'Italia", 45.9701, 8.9708},
  };
  for (const auto& p : places) {
    const double lon = (p.lon - 5) * 3600, lat = (p.lat - 35) * 3600;
    bool ringed = false;
    for (const CoastPolyline& line : lines)
      ringed = ringed || (line.kind == CoastBorder && line.points.size() > 3 && closeEnds(line) &&
                          inside(line, lon, lat));
    EXPECT_TRUE(ringed) << p.place;
  }
}

// Damage of every kind the checker looks for, done to the small file.
TEST(CoastChecker, FindsEveryKindOfDamage) {
  const std::string good = coastFileBytes(parsed(SmallText));
  const std::size_t indexEnd = CoastHeaderSize + 4 * (3 * 5 + 1);
  const std::size_t firstChunk = indexEnd;  // tile 0 is not empty
  struct Row {
    const char* what;
    std::size_t at;  // byte to set (or the length to cut at, for cuts)
    int value;       // -1: cut the file at `at`
    const char* fault;
  } rows[] = {
      {"magic", 0, 'X', "not a coast file"},
      {"no columns", 12, 0, "header: tiles of 900 x 450 arc-seconds, 0 x 5"},
      {"columns past 16 bits", 13, 1, "header: tiles of 900 x 450 arc-seconds, 259 x 5"},
      {"reserved", 30, 1, "header: byte 30 is not zero"},
      {"first offset", CoastHeaderSize, 0, "index: tile 0 starts at"},
      {"falling index", CoastHeaderSize + 4 * 2 + 1, 0xFF, "index: tile 2 starts at"},
      {"kind", firstChunk, 9, "no whole chunk record at byte 0"},
      {"one point", firstChunk + 2, 1, "no whole chunk record at byte 0"},
      {"box", firstChunk + 4, 0, "its box is not the box of its points"},
      {"pad", firstChunk + 1, 1, "byte 1 is not zero"},
      {"point outside", firstChunk + 12 + 3, 0x7F, "a point outside the tiles"},
      {"copies differ", firstChunk + 12, 101, "a chunk missing from another tile"},
      {"chunk count", 16, 0, "header: 0 chunks"},
      {"cut in the header", 20, -1, "shorter than its 32-byte header"},
      {"cut in the index", indexEnd - 2, -1, "header: tiles of 900 x 450"},
      {"cut in a tile", good.size() - 3, -1, "index: tile"},
  };
  ASSERT_EQ(checkCoastBytes(good).faultCount, 0);
  for (const Row& r : rows) {
    std::string bytes = good;
    if (r.value < 0)
      bytes.resize(r.at);
    else
      bytes[r.at] = static_cast<char>(r.value);
    CoastCheckReport report = checkCoastBytes(bytes);
    ASSERT_GT(report.faultCount, 0) << r.what;
    bool found = false;
    for (const std::string& f : report.faults)
      found = found || f.find(r.fault) != std::string::npos;
    EXPECT_TRUE(found) << r.what << ": first fault " << report.faults[0];
  }
  // Every shorter file is faulty, and checking it reads nothing beyond it.
  for (std::size_t n = 0; n < good.size(); ++n) {
    std::string cut = good.substr(0, n);
    cut.shrink_to_fit();
    EXPECT_GT(checkCoastBytes(cut).faultCount, 0) << n << " bytes";
  }
}

TEST(CoastFile, OpensOnlyARegularFileThatIsOneOfOurs) {
  ScratchDir dir;
  const std::string good = coastFileBytes(parsed(SmallText));
  writeFile(dir.file("good"), good);
  writeFile(dir.file("short"), good.substr(0, CoastHeaderSize + 10));
  writeFile(dir.file("other"), "not a coast file at all, but long enough for a header");
  std::filesystem::create_directory(dir.file("directory"));
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);  // must not hang the opening
  CoastFile coast;
  for (const char* name : {"missing", "short", "other", "directory", "fifo"}) {
    EXPECT_FALSE(openCoastFile(dir.file(name), coast)) << name;
    EXPECT_FALSE(coast.open()) << name;
  }
  ASSERT_TRUE(openCoastFile(dir.file("good"), coast));
  EXPECT_EQ(coast.header.columns, 3);
  EXPECT_EQ(coast.size, static_cast<int64_t>(good.size()));
  uint8_t bytes[8];
  EXPECT_TRUE(readCoastBytes(coast, static_cast<int64_t>(good.size()) - 8, 8, bytes));
  EXPECT_FALSE(
      readCoastBytes(coast, static_cast<int64_t>(good.size()) - 7, 8, bytes));  // past the end
  EXPECT_FALSE(readCoastBytes(coast, -1, 1, bytes));
  // The file shrinks under the open file: reads past its new end fail.
  writeFile(dir.file("good"), good.substr(0, 100));
  EXPECT_FALSE(readCoastBytes(coast, 96, 8, bytes));
  EXPECT_FALSE(openCoastFile(dir.file("missing"), coast));  // closes the one before
  EXPECT_FALSE(coast.open());
}

// terrix-data build-coast writes the file; check reports its faults beside
// those of the record files.
TEST(CoastFile, BuiltAndCheckedByTerrixData) {
  ScratchDir dir;
  const std::string tool = std::string(TERRIX_BINARY_DIR) + "/terrix-data";
  const std::string real = std::string(TERRIX_BINARY_DIR) + "/data/";
  writeFile(dir.file("terrix.nom"), readFile(real + "terrix.nom"));
  writeFile(dir.file("terrix.coo"), readFile(real + "terrix.coo"));
  writeFile(dir.file("coast.txt"), SmallText);
  auto run = [&](const std::string& args) {
    int status = std::system((tool + " " + args + " >" + dir.file("out") + " 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  ASSERT_EQ(run("build-coast " + dir.file("coast.txt") + " -d " + dir.path), 0);
  EXPECT_EQ(readFile(dir.file("terrix.cst")), coastFileBytes(parsed(SmallText)));
  EXPECT_EQ(run("check -d " + dir.path), 0);
  EXPECT_NE(readFile(dir.file("out")).find("terrix.cst: 9 chunks, 21 points: 0 faults"),
            std::string::npos)
      << readFile(dir.file("out"));

  std::string damaged = readFile(dir.file("terrix.cst"));
  damaged.resize(damaged.size() - 1);
  writeFile(dir.file("terrix.cst"), damaged);
  EXPECT_EQ(run("check -d " + dir.path), 1);
  EXPECT_NE(readFile(dir.file("out")).find("terrix.cst: index: tile 15 starts at"),
            std::string::npos)
      << readFile(dir.file("out"));

  std::filesystem::remove(dir.file("terrix.cst"));
  std::filesystem::create_directory(dir.file("terrix.cst"));
  EXPECT_EQ(run("check -d " + dir.path), 1);
  EXPECT_NE(readFile(dir.file("out")).find("terrix.cst: cannot be read: not a regular file"),
            std::string::npos)
      << readFile(dir.file("out"));

  writeFile(dir.file("bad.txt"), "coast 1 2\n");
  EXPECT_EQ(run("build-coast " + dir.file("bad.txt") + " -d " + dir.path), 1);
  EXPECT_NE(readFile(dir.file("out")).find("line 1: a polyline of one point"), std::string::npos);
  EXPECT_EQ(run("build-coast " + dir.file("none.txt") + " -d " + dir.path), 2);
}

}  // namespace
