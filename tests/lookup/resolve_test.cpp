// Name resolution in the query core: one name, twins, none, blanks.
#include "query/resolve.h"

#include "fixture.h"

namespace {

class ResolveTest : public DataFilesTest {};

TEST_F(ResolveTest, EveryTwinOfTheNameInFileOrder) {
  // Twins at the start, in the middle and at the end of the file.
  openPlaces({{"ALFA", BothLanguages, 1},
              {"ALFA", BothLanguages, 2},
              {"CASTRO", BothLanguages, 16},
              {"CASTRO", BothLanguages, 75},
              {"CASTRO", BothLanguages, 99},
              {"MEZZO"},
              {"ZETA", BothLanguages, 3},
              {"ZETA", BothLanguages, 4}});
  struct Case {
    const char* typed;
    ResolveStatus status;
    std::vector<uint8_t> provinces;
  } cases[] = {
      {"alfa", ResolveStatus::Ambiguous, {1, 2}},
      {"Castro", ResolveStatus::Ambiguous, {16, 75, 99}},
      {"MEZZO", ResolveStatus::Found, {1}},
      {"zeta", ResolveStatus::Ambiguous, {3, 4}},
      {"NESSUNO", ResolveStatus::Missing, {}},
      {"   ", ResolveStatus::Empty, {}},
  };
  for (const Case& c : cases) {
    const Resolution r = resolveName(ds, c.typed);
    EXPECT_EQ(r.status, c.status) << c.typed;
    std::vector<uint8_t> provinces;
    for (const Municipality& m : r.candidates) {
      provinces.push_back(m.province);
      EXPECT_EQ(m.link, LinkState::Sound) << c.typed;
    }
    EXPECT_EQ(provinces, c.provinces) << c.typed;
  }
}

}  // namespace
