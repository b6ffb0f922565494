// The closures of the shores that run out of the box: the way round the box
// that keeps land on the side the closed rings of the same kind keep it.
#include <gtest/gtest.h>

#include <vector>

#include "data/coast_builder.h"

namespace {

CoastPolyline line(uint8_t kind, std::vector<CoastPoint> points) {
  return CoastPolyline{kind, std::move(points)};
}

constexpr uint16_t W = CoastBoxLon, H = CoastBoxLat;

TEST(CoastClosures, CloseEachShoreRunningOutOfTheBoxAroundItsLand) {
  // A closed island, anticlockwise (land on the left), fixes the coast's side.
  const CoastPolyline island = line(CoastSea, {{100, 100}, {200, 100}, {200, 200}, {100, 100}});
  struct Case {
    const char* what;
    CoastPolyline shore;
    std::vector<CoastPoint> closure;
  } cases[] = {
      // West edge to east edge, land to the north: round the two northern corners.
      {"a mainland to the north",
       line(CoastSea, {{0, 30000}, {27000, 20000}, {W, 17000}}),
       {{W, 17000}, {W, H}, {0, H}, {0, 30000}}},
      // From the south edge to the west edge, land to the south-west: round that corner.
      {"a mainland to the south-west",
       line(CoastSea, {{21000, 0}, {10000, 5000}, {0, 6500}}),
       {{0, 6500}, {0, 0}, {21000, 0}}},
      // A cape on the east edge: straight back along it.
      {"a cape on the east edge",
       line(CoastSea, {{W, 16000}, {53000, 15900}, {W, 15800}}),
       {{W, 15800}, {W, 16000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<CoastPolyline> closures = coastClosures({island, c.shore});
    ASSERT_EQ(closures.size(), 1u);
    EXPECT_EQ(closures[0].kind, CoastSeaClosure);
    EXPECT_EQ(closures[0].points, c.closure);
  }
  // A lake cut by the north edge: clockwise rings keep the water on the
  // right, so it closes along the edge between its ends.
  const CoastPolyline lake = line(CoastLake, {{100, 100}, {100, 200}, {200, 200}, {100, 100}});
  std::vector<CoastPolyline> lakes =
      coastClosures({lake, line(CoastLake, {{22175, H}, {22000, 46700}, {21960, H}})});
  ASSERT_EQ(lakes.size(), 1u);
  EXPECT_EQ(lakes[0].kind, CoastLakeClosure);
  EXPECT_EQ(lakes[0].points, (std::vector<CoastPoint>{{21960, H}, {22175, H}}));
  // Closed rings, borders and ends inside the box get none.
  EXPECT_TRUE(coastClosures({island, line(CoastBorder, {{0, 100}, {W, 200}}),
                             line(CoastSea, {{10, 100}, {W, 200}})})
                  .empty());
}

}  // namespace
