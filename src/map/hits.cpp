// The comuni drawn on the map and the choice of the one under a click.
#include "map/hits.h"

#include <cassert>

namespace {

std::vector<MapHit> Hits;  // the last redraw's comuni, in drawing order

int64_t area(const PixelBox& b) {
  return b.empty() ? 0 : int64_t{b.right - b.left + 1} * (b.bottom - b.top + 1);
}

}  // namespace

void clearMapHits() {
  Hits.clear();
}

int addMapHit(const MapHit& hit) {
  Hits.push_back(hit);
  return static_cast<int>(Hits.size()) - 1;
}

void setMapHitName(int i, const PixelBox& name) {
  assert(i >= 0 && i < static_cast<int>(Hits.size()));
  Hits[static_cast<std::size_t>(i)].name = name;
}

const std::vector<MapHit>& mapHits() {
  return Hits;
}

std::optional<MapHit> comuneAt(const GraphicsClick& click) {
  if (click.tag >= 0 && click.tag < static_cast<int>(Hits.size())) return Hits[click.tag];
  for (auto h = Hits.rbegin(); h != Hits.rend(); ++h)
    if (h->name.intersects(click.probe)) return *h;  // names are what is read
  const MapHit* best = nullptr;
  for (auto h = Hits.rbegin(); h != Hits.rend(); ++h)
    if (h->symbol.intersects(click.probe) &&
        (best == nullptr || area(h->symbol) < area(best->symbol)))
      best = &*h;
  if (best == nullptr) return std::nullopt;  // nothing there
  return *best;
}
