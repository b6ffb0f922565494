// The comuni drawn on the map and the choice of the one under a click.
#include "map/hits.h"

namespace {

int64_t area(const PixelBox& b) {
  return b.empty() ? 0 : int64_t{b.right - b.left + 1} * (b.bottom - b.top + 1);
}

}  // namespace

std::optional<MapHit> comuneAt(const MapHits& hits, const GraphicsClick& click) {
  if (click.tag >= 0 && click.tag < static_cast<int>(hits.size())) return hits[click.tag];
  for (auto h = hits.rbegin(); h != hits.rend(); ++h)
    if (h->name.intersects(click.probe)) return *h;  // names are what is read
  const MapHit* best = nullptr;
  for (auto h = hits.rbegin(); h != hits.rend(); ++h)
    if (h->symbol.intersects(click.probe) &&
        (best == nullptr || area(h->symbol) < area(best->symbol)))
      best = &*h;
  if (best == nullptr) return std::nullopt;  // nothing there
  return *best;
}
