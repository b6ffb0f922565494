// Label placement: a greedy choice among a few places per name, with the
// boxes already placed kept in buckets of the screen so that a test looks
// only at the boxes near it.
#include "map/labels.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <numeric>

namespace {

constexpr int BucketSize = 32;  // pixels

// The boxes placed so far, bucketed by the squares of BucketSize they touch.
class PlacedBoxes {
 public:
  explicit PlacedBoxes(const PixelBox& area) : area_(area) {
    columns_ = std::max(1, (area.right - area.left) / BucketSize + 1);
    rows_ = std::max(1, (area.bottom - area.top) / BucketSize + 1);
    buckets_.resize(static_cast<std::size_t>(columns_) * rows_);
  }

  // True when b, widened by LabelGap, touches no box placed.
  bool isFree(const PixelBox& b) const {
    const PixelBox wide{b.left - LabelGap, b.top - LabelGap, b.right + LabelGap,
                        b.bottom + LabelGap};
    bool free = true;
    forBuckets(wide, [&](const std::vector<int>& bucket) {
      for (int i : bucket)
        if (boxes_[static_cast<std::size_t>(i)].intersects(wide)) free = false;
    });
    return free;
  }

  void add(const PixelBox& b) {
    const int i = static_cast<int>(boxes_.size());
    boxes_.push_back(b);
    forBuckets(b, [&](std::vector<int>& bucket) { bucket.push_back(i); });
  }

 private:
  template <typename Bucket, typename F>
  static void walk(Bucket& self, const PixelBox& b, F f) {
    const int c0 = std::clamp((b.left - self.area_.left) / BucketSize, 0, self.columns_ - 1);
    const int c1 = std::clamp((b.right - self.area_.left) / BucketSize, 0, self.columns_ - 1);
    const int r0 = std::clamp((b.top - self.area_.top) / BucketSize, 0, self.rows_ - 1);
    const int r1 = std::clamp((b.bottom - self.area_.top) / BucketSize, 0, self.rows_ - 1);
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c)
        f(self.buckets_[static_cast<std::size_t>(r) * self.columns_ + c]);
  }
  template <typename F>
  void forBuckets(const PixelBox& b, F f) const {
    walk(*this, b, f);
  }
  template <typename F>
  void forBuckets(const PixelBox& b, F f) {
    walk(*this, b, f);
  }

  PixelBox area_;
  int columns_ = 1, rows_ = 1;
  std::vector<std::vector<int>> buckets_;
  std::vector<PixelBox> boxes_;
};

PixelBox shifted(const PixelBox& b, int dx, int dy) {
  return PixelBox{b.left + dx, b.top + dy, b.right + dx, b.bottom + dy};
}

bool inside(const PixelBox& b, const PixelBox& area) {
  return b.left >= area.left && b.right <= area.right && b.top >= area.top &&
         b.bottom <= area.bottom;
}

// The origins of the places round a candidate, in order of preference: the
// name's box just right of, left of, above and below the symbol, vertically
// centred on it at the sides and horizontally at top and bottom.
std::array<LabelOrigin, 4> placesOf(const LabelCandidate& c) {
  const PixelBox& e = c.extent;
  const int midY = c.y - (e.top + e.bottom) / 2;
  const int midX = c.x - (e.left + e.right) / 2;
  const std::array<std::pair<int, int>, 4> origins{{
      {c.x + c.reach + 1 - e.left, midY},    // right
      {c.x - c.reach - 1 - e.right, midY},   // left
      {midX, c.y - c.reach - 1 - e.bottom},  // above
      {midX, c.y + c.reach + 1 - e.top},     // below
  }};
  std::array<LabelOrigin, 4> places{};
  for (std::size_t i = 0; i < places.size(); ++i)
    places[i] = LabelOrigin{origins[i].first, origins[i].second,
                            shifted(e, origins[i].first, origins[i].second)};
  return places;
}

}  // namespace

std::vector<std::optional<LabelOrigin>> placeLabels(const std::vector<LabelCandidate>& candidates,
                                                    const PixelBox& area,
                                                    const std::vector<PixelBox>& obstacles) {
  std::vector<std::optional<LabelOrigin>> placed(candidates.size());
  if (area.empty()) return placed;
  std::vector<std::size_t> order(candidates.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const LabelCandidate &ca = candidates[a], &cb = candidates[b];
    if (ca.first != cb.first) return ca.first;
    return ca.rank > cb.rank;
  });
  PlacedBoxes boxes(area);
  for (const PixelBox& o : obstacles)
    if (!o.empty()) boxes.add(o);
  for (std::size_t i : order) {
    const LabelCandidate& c = candidates[i];
    if (c.extent.empty()) continue;  // nothing to draw
    for (const LabelOrigin& at : placesOf(c)) {
      if (!inside(at.box, area) || !boxes.isFree(at.box)) continue;
      boxes.add(at.box);
      placed[i] = at;
      break;
    }
  }
  return placed;
}
