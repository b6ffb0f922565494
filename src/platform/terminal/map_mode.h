// How the map is shown in a terminal: the four modes, what the terminal can
// do, and the choice between them.
//
// The terminal's pixel protocols are detected, never assumed: from the
// library's terminal database over the environment, plus the terminal's own
// answer to a device-attributes query (parameter 4: sixel graphics).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

enum class MapMode : uint8_t { Symbols, Sixel, Kitty, Iterm2 };

// "symbols", "sixel", "kitty", "iterm2" -> the mode; anything else -> none.
std::optional<MapMode> parseMapMode(std::string_view name);
const char* mapModeName(MapMode mode);

struct PixelProtocols {
  bool kitty = false;
  bool sixel = false;
  bool iterm2 = false;
};

// What the terminal database says of the terminal described by envp (a
// null-terminated "NAME=value" list, as environ).
PixelProtocols detectPixelProtocols(char** envp);

// Symbols need the whole 80x25 screen's worth of cells.
constexpr int MinSymbolColumns = 80;
constexpr int MinSymbolRows = 25;

// The mode to show the map in: the forced one if any (symbols only where they
// fit), else kitty, sixel, iTerm2 in that order, else symbols where they fit.
// Nothing when the terminal can show neither pixels nor symbols.
std::optional<MapMode> chooseMapMode(std::optional<MapMode> forced, PixelProtocols protocols,
                                     int columns, int rows);
