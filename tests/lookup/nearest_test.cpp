// The nearest-comune search of the query core against a brute-force pass
// over every record: on the real data, for points in cities, at sea, on the
// borders, outside Italy, on a grid over the whole country and at random
// over the world, in both name languages; on records made up for ties
// (many records at one point, points on a circle round the point asked);
// and on small files for the edges (empty, fewer records than asked,
// foreign indexes, a broken link).
#include "query/nearest.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "fixture.h"
#include "query/language.h"

namespace {

struct Expected {
  uint16_t coordIndex;
  double km;
};

// Every record the language shows, by distance then record number.
std::vector<Expected> bruteForce(const DataSet& ds, double lat, double lon, int k,
                                 uint8_t language) {
  std::vector<Expected> all;
  for (int32_t i = 0; i < ds.coordCount; ++i) {
    const CoordRecord r = readCoordRecord(ds.coords, i);
    if (!isNameShownIn(language, r.kind) || r.nameIndex >= ds.nameCount) continue;
    all.push_back({static_cast<uint16_t>(i),
                   greatCircleKm(lat, lon, latitudeOf(r.latOffset), longitudeOf(r.lonOffset))});
  }
  std::sort(all.begin(), all.end(), [](const Expected& a, const Expected& b) {
    return a.km < b.km || (a.km == b.km && a.coordIndex < b.coordIndex);
  });
  if (static_cast<int>(all.size()) > k) all.resize(static_cast<std::size_t>(k));
  return all;
}

// The search's answer as the brute force states it.
std::vector<Expected> searched(const DataSet& ds, const NearestIndex& index, double lat, double lon,
                               int k, uint8_t language) {
  std::vector<Expected> out;
  for (const Neighbour& n : findNearest(ds, index, lat, lon, k, language))
    out.push_back({n.municipality.coordIndex, n.km});
  return out;
}

void expectSame(const std::vector<Expected>& got, const std::vector<Expected>& want,
                const std::string& where) {
  ASSERT_EQ(got.size(), want.size()) << where;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].coordIndex, want[i].coordIndex) << where << " rank " << i + 1;
    EXPECT_DOUBLE_EQ(got[i].km, want[i].km) << where << " rank " << i + 1;
  }
}

class RealNearestTest : public DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    ASSERT_TRUE(builtDataFilesPresent());
    ds = openRecordFiles(builtDataDir());
    spatial = readNearestIndex(ds);
  }
  NearestIndex spatial;
};

TEST_F(RealNearestTest, NamedPointsGiveTheBruteForceAnswer) {
  struct Case {
    const char* where;
    double lat, lon;
  } cases[] = {
      {"Milano, Duomo", 45.4642, 9.1900},
      {"Roma, Colosseo", 41.8902, 12.4922},
      {"Bolzano (German names differ)", 46.4983, 11.3548},
      {"Lampedusa", 35.5078, 12.6036},
      {"Predoi, the northernmost", 47.0400, 12.1000},
      {"Tyrrhenian Sea", 40.0000, 12.0000},
      {"Ionian Sea", 38.5000, 18.0000},
      {"Adriatic, off Ancona", 43.8000, 14.5000},
      {"Brenner, on the border", 47.0022, 11.5056},
      {"Ventimiglia, on the border", 43.7900, 7.6000},
      {"Gorizia, on the border", 45.9410, 13.6217},
      {"Paris", 48.8566, 2.3522},
      {"Tunis", 36.8065, 10.1815},
      {"Vienna", 48.2082, 16.3738},
      {"North Pole", 90.0, 0.0},
      {"South Pole", -90.0, 0.0},
      {"0 N 0 E", 0.0, 0.0},
      {"Across the date line", 10.0, -179.0},
  };
  for (const Case& c : cases)
    for (uint8_t language : {LanguageItalian, LanguageGerman})
      for (int k : {1, 7}) {
        const std::string where =
            std::string(c.where) + (language ? " (de)" : " (it)") + " k=" + std::to_string(k);
        expectSame(searched(ds, spatial, c.lat, c.lon, k, language),
                   bruteForce(ds, c.lat, c.lon, k, language), where);
      }
}

TEST_F(RealNearestTest, AGridOverItalyGivesTheBruteForceAnswer) {
  for (double lat = 35.4; lat <= 47.2; lat += 0.4)
    for (double lon = 6.5; lon <= 18.7; lon += 0.4) {
      const std::string where = std::to_string(lat) + " " + std::to_string(lon);
      expectSame(searched(ds, spatial, lat, lon, 3, LanguageItalian),
                 bruteForce(ds, lat, lon, 3, LanguageItalian), where);
    }
}

TEST_F(RealNearestTest, RandomPointsGiveTheBruteForceAnswer) {
  std::mt19937 random(17);
  std::uniform_real_distribution<double> boxLat(35, 48), boxLon(5, 20);
  std::uniform_real_distribution<double> anyLat(-90, 90), anyLon(-180, 180);
  for (int i = 0; i < 300; ++i) {
    const bool inBox = i % 3 != 0;
    const double lat = inBox ? boxLat(random) : anyLat(random);
    const double lon = inBox ? boxLon(random) : anyLon(random);
    const int k = i % 4 == 0 ? 25 : 1 + i % 4;
    const uint8_t language = i % 5 == 0 ? LanguageGerman : LanguageItalian;
    expectSame(searched(ds, spatial, lat, lon, k, language), bruteForce(ds, lat, lon, k, language),
               std::to_string(lat) + " " + std::to_string(lon) + " k=" + std::to_string(k));
  }
}

TEST_F(RealNearestTest, TheAnswerIsReadWithItsNameRecord) {
  const std::vector<Neighbour> n = findNearest(ds, spatial, 41.8933, 12.4829, 1, LanguageItalian);
  ASSERT_EQ(n.size(), 1u);
  const std::string name(n[0].municipality.name.data(), 4);
  EXPECT_EQ(name, "ROMA");
  EXPECT_EQ(n[0].municipality.link, LinkState::Sound);
  EXPECT_LT(n[0].km, 1.0);
}

class NearestFixtureTest : public DataFilesTest {};

TEST_F(NearestFixtureTest, EdgesOfTheFile) {
  openPlaces({});
  EXPECT_TRUE(findNearest(ds, readNearestIndex(ds), 45, 9, 3, LanguageItalian).empty());

  // Latitude order: the south first. A German-only name, a name index past
  // the names file, and a name record that points elsewhere.
  openPlaces({{"ALFA", ItalianOnly, 1, 1, 20, 1000, 1000},
              {"BETA", GermanOnly, 1, 1, 20, 2000, 2000},
              {"GAMMA", BothLanguages, 1, 1, 20, 3000, 3000},
              {"DELTA", BothLanguages, 1, 1, 20, 4000, 4000}},
             RecordOrder::AsGiven,
             [](std::vector<NameRecord>& names, std::vector<CoordRecord>& coords) {
               coords[3].nameIndex = 9;  // outside the names file: passed over
               names[2].coordIndex = 0;  // GAMMA's record points at ALFA's coordinates
             });
  struct Case {
    uint8_t language;
    int k;
    std::vector<std::string> names;
  } cases[] = {
      {LanguageItalian, 10, {"ALFA", "GAMMA"}},
      {LanguageGerman, 10, {"BETA", "GAMMA"}},
      {LanguageGerman, 1, {"BETA"}},
      {LanguageItalian, 0, {}},
  };
  const double lat = latitudeOf(1900), lon = longitudeOf(1900);  // beside BETA
  const NearestIndex index = readNearestIndex(ds);
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const Neighbour& n : findNearest(ds, index, lat, lon, c.k, c.language)) {
      std::string name(n.municipality.name.data(), n.municipality.name.size());
      got.push_back(name.substr(0, name.find(' ')));
      EXPECT_EQ(n.municipality.link,
                got.back() == "GAMMA" ? LinkState::BadBackReference : LinkState::Sound);
    }
    EXPECT_EQ(got, c.names) << int{c.language} << " k=" << c.k;
  }
}

// Records made up for ties, searched without files: the index alone against
// a pass over the same records.
TEST(NearestIndexTies, EqualDistancesComeInRecordOrder) {
  auto record = [](uint16_t lat, uint16_t lon, uint8_t kind = BothLanguages) {
    CoordRecord r;
    r.latOffset = lat;
    r.lonOffset = lon;
    r.kind = kind;
    return r;
  };
  struct Case {
    const char* what;
    std::vector<CoordRecord> coords;
    uint16_t lat, lon;  // the point asked, as offsets
  };
  std::vector<Case> cases;
  {
    Case c{"forty records at one point, the point itself", {}, 20000, 20000};
    for (int i = 0; i < 40; ++i) c.coords.push_back(record(20000, 20000, 1 + i % 3));
    cases.push_back(c);
  }
  {
    Case c{"a ring of records round the point, some twice", {}, 30000, 30000};
    for (int d : {600, 1200, 600, 3000})
      for (int s : {-1, 1}) {
        c.coords.push_back(record(static_cast<uint16_t>(30000 + s * d), 30000));
        c.coords.push_back(record(30000, static_cast<uint16_t>(30000 + s * d)));
        c.coords.push_back(record(30000, static_cast<uint16_t>(30000 - s * d)));
      }
    cases.push_back(c);
  }
  {
    Case c{"a grid of 30 by 30 records, asked at a cell centre", {}, 5150, 5150};
    for (int i = 0; i < 30; ++i)
      for (int j = 0; j < 30; ++j)
        c.coords.push_back(
            record(static_cast<uint16_t>(100 + i * 300), static_cast<uint16_t>(200 + j * 300)));
    cases.push_back(c);
  }
  for (Case& c : cases) {
    // The index wants no order, but the files are in latitude order: so too here.
    std::stable_sort(
        c.coords.begin(), c.coords.end(),
        [](const CoordRecord& a, const CoordRecord& b) { return a.latOffset < b.latOffset; });
    const NearestIndex index = buildNearestIndex(c.coords, 1);
    const double lat = latitudeOf(c.lat), lon = longitudeOf(c.lon);
    for (uint8_t language : {LanguageItalian, LanguageGerman})
      for (int k : {1, 2, 5, 13, 1000}) {
        std::vector<Expected> want;
        for (std::size_t i = 0; i < c.coords.size(); ++i) {
          const CoordRecord& r = c.coords[i];
          if (!isNameShownIn(language, r.kind)) continue;
          want.push_back({static_cast<uint16_t>(i), greatCircleKm(lat, lon, latitudeOf(r.latOffset),
                                                                  longitudeOf(r.lonOffset))});
        }
        std::stable_sort(want.begin(), want.end(),
                         [](const Expected& a, const Expected& b) { return a.km < b.km; });
        if (std::ssize(want) > k) want.resize(static_cast<std::size_t>(k));
        std::vector<Expected> got;
        for (const NearestHit& h : nearestHits(index, lat, lon, k, language))
          got.push_back({h.coordIndex, h.km});
        expectSame(
            got, want,
            std::string(c.what) + (language ? " (de)" : " (it)") + " k=" + std::to_string(k));
      }
  }
}

TEST(GreatCircle, KnownDistances) {
  struct Case {
    double lat1, lon1, lat2, lon2, km;
  } cases[] = {
      {45.4642, 9.19, 45.4642, 9.19, 0.0},
      {0, 0, 0, 180, EarthRadiusKm * M_PI},        // half the equator
      {90, 0, -90, 0, EarthRadiusKm * M_PI},       // pole to pole
      {45, 9, 46, 9, EarthRadiusKm * M_PI / 180},  // one degree of a meridian
      {41.9028, 12.4964, 45.4642, 9.19, 477.0},    // Rome to Milan, about
  };
  for (const Case& c : cases)
    EXPECT_NEAR(greatCircleKm(c.lat1, c.lon1, c.lat2, c.lon2), c.km, c.km > 400 ? 2.0 : 1e-9);
}

}  // namespace
