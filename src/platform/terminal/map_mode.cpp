// Map modes: names, detection over the terminal database, and the choice.
#include "platform/terminal/map_mode.h"

#include <chafa.h>

namespace {

struct ModeName {
  MapMode mode;
  const char* name;
};
// Entries must stay in the order of MapMode's enumerators, because mapModeName indexes by the enum
// value: Kitty is 2, so entry 2 must be "kitty".
constexpr ModeName ModeNames[] = {
    {MapMode::Symbols, "symbols"},
    {MapMode::Sixel, "sixel"},
    {MapMode::Kitty, "kitty"},
    {MapMode::Iterm2, "iterm2"},
};

bool symbolsFit(int columns, int rows) {
  return columns >= MinSymbolColumns && rows >= MinSymbolRows;
}

}  // namespace

std::optional<MapMode> parseMapMode(std::string_view name) {
  // The comparison is exact and case-sensitive, so "Kitty" matches nothing.
  for (const ModeName& m : ModeNames)
    if (name == m.name) return m.mode;
  return std::nullopt;  // not a mode
}

const char* mapModeName(MapMode mode) {
  return ModeNames[static_cast<int>(mode)].name;
}

PixelProtocols detectPixelProtocols(char** envp) {
  ChafaTermInfo* info = chafa_term_db_detect(chafa_term_db_get_default(), envp);
  PixelProtocols p;
  p.kitty = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1);
  p.sixel = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS);
  p.iterm2 = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE);
  // Detection handed over a reference to info; it is dropped only after the last query.
  chafa_term_info_unref(info);
  return p;
}

std::optional<MapMode> chooseMapMode(std::optional<MapMode> forced, PixelProtocols protocols,
                                     int columns, int rows) {
  if (forced) {
    // Forced symbols without room give nothing rather than another mode; a forced pixel mode is
    // returned whatever the protocols and size.
    if (*forced == MapMode::Symbols && !symbolsFit(columns, rows)) return std::nullopt;
    return forced;
  }
  // Pixel modes skip the size test: 40x10 with sixel alone still gives Sixel.
  if (protocols.kitty) return MapMode::Kitty;
  if (protocols.sixel) return MapMode::Sixel;
  if (protocols.iterm2) return MapMode::Iterm2;
  if (symbolsFit(columns, rows)) return MapMode::Symbols;
  return std::nullopt;  // neither pixels nor room for symbols
}
