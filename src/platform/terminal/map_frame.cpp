// Map layout and frame encoding: the framebuffer as terminal output.
//
// The pixel protocols are written here from the framebuffer's 16 colour
// indices: kitty and iTerm2 take a PNG, which compresses the map to a few
// kilobytes where raw pixels would take more than a megabyte a frame (over
// ssh the difference between instant and sluggish); sixel takes the indices
// themselves, scaled to the cells, with a fixed 16-colour palette, so no
// colour search is needed. Symbol mode lets libchafa choose one symbol and
// two colours per cell, then writes the cells itself with the terminal's 16
// colours (the framebuffer has only those), so the map's blue is the same
// blue as the form's.
#include "platform/terminal/map_frame.h"

#include <chafa.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

#include "base/cp437.h"
#include "platform/terminal/cell_style.h"
#include "platform/terminal/map_overlay.h"
#include "raster/png_writer.h"

namespace {

// Fits a w:h = 4:3 rectangle of whole units into maxW x maxH units, where one
// unit is unitW x unitH pixels. Returns it in units.
void fitFourThree(int maxW, int maxH, int unitW, int unitH, int& w, int& h) {
  // Widest first: the height that width needs, in units, rounded.
  w = maxW;
  h = static_cast<int>((static_cast<long>(w) * unitW * 3 + 2L * unitH) / (4L * unitH));
  if (h > maxH) {
    h = maxH;
    w = static_cast<int>((static_cast<long>(h) * unitH * 4 + 1L * unitW * 3 / 2) / (3L * unitW));
  }
  w = std::clamp(w, 1, maxW);
  h = std::clamp(h, 1, maxH);
}

// The palette index nearest to a packed 0xRRGGBB colour.
int nearestColour(int packed) {
  if (packed < 0) return 0;  // transparent: there is none in the framebuffer
  const int r = (packed >> 16) & 0xFF, g = (packed >> 8) & 0xFF, b = packed & 0xFF;
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < 16; ++i) {
    const Rgb& p = StandardPalette[static_cast<std::size_t>(i)];
    const long d = (r - p.r) * (r - p.r) + (g - p.g) * (g - p.g) + (b - p.b) * (b - p.b);
    if (bestDistance < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

void appendNumber(std::string& out, int n) {
  char digits[12];
  int len = 0;
  do {
    digits[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (len > 0) out += digits[--len];
}

void appendCursorTo(std::string& out, int row0, int column0) {
  out += "\x1b[";
  appendNumber(out, row0 + 1);
  out += ';';
  appendNumber(out, column0 + 1);
  out += 'H';
}

// SGR for palette colours fg on bg (indices in the framebuffer's order).
void appendColours(std::string& out, int fg, int bg, int colours) {
  const int f = cursesColour(fg & 7), b = cursesColour(bg & 7);
  out += "\x1b[0;";
  if (colours >= 16) {
    appendNumber(out, (fg >= 8 ? 90 : 30) + f);
    out += ';';
    appendNumber(out, (bg >= 8 ? 100 : 40) + b);
  } else {
    if (fg >= 8) out += "1;";
    appendNumber(out, 30 + f);
    out += ';';
    appendNumber(out, 40 + b);
  }
  out += 'm';
}

}  // namespace

MapLayout planMapLayout(MapMode mode, int terminalColumns, int terminalRows, int cellPixelWidth,
                        int cellPixelHeight) {
  assert(terminalColumns >= 1 && terminalRows >= 2);
  MapLayout l;
  l.mode = mode;
  const bool known = cellPixelWidth > 0 && cellPixelHeight > 0;
  const int cw = known && mode != MapMode::Symbols ? cellPixelWidth : AssumedCellWidth;
  const int ch = known && mode != MapMode::Symbols ? cellPixelHeight : AssumedCellHeight;
  const int usableRows = mode == MapMode::Symbols ? terminalRows : terminalRows - 1;

  if (mode == MapMode::Sixel) {
    // The image is shown pixel for pixel: fit it in pixels, then in cells.
    int w = 0, h = 0;
    fitFourThree(std::min(terminalColumns * cw, MaxCanvasWidth),
                 std::min(usableRows * ch, MaxCanvasHeight), 1, 1, w, h);
    l.columns = std::max(1, w / cw);
    l.rows = std::max(1, h / ch);
  } else {
    fitFourThree(terminalColumns, usableRows, cw, ch, l.columns, l.rows);
  }
  l.cellWidth = cw;
  l.cellHeight = ch;
  if (mode == MapMode::Kitty || mode == MapMode::Iterm2) {
    // The terminal scales the canvas onto the cells: more pixels than the
    // framebuffer has would add bytes, not detail. The canvas cells may so
    // lose the real cells' shape; the terminal's scaling gives it back.
    l.cellWidth = std::clamp(RasterWidth / l.columns, 1, cw);
    l.cellHeight = std::clamp(RasterHeight / l.rows, 1, ch);
  }
  l.left = (terminalColumns - l.columns) / 2;
  l.top = (usableRows - l.rows) / 2;

  // Pixel modes: pad the framebuffer to the shape of the cells it is shown
  // on (with the terminal's real cell shape), so that the picture itself
  // stays 4:3. Symbols have no room for a sub-cell margin: their shape is
  // 4:3 to the nearest cell.
  if (mode == MapMode::Symbols) return l;
  const long areaW = static_cast<long>(l.columns) * cw, areaH = static_cast<long>(l.rows) * ch;
  if (areaW * RasterHeight >= areaH * RasterWidth) {
    l.sourceHeight = RasterHeight;
    l.sourceWidth = static_cast<int>((areaW * RasterHeight + areaH / 2) / areaH);
  } else {
    l.sourceWidth = RasterWidth;
    l.sourceHeight = static_cast<int>((areaH * RasterWidth + areaW / 2) / areaW);
  }
  l.sourceWidth = std::max(l.sourceWidth, RasterWidth);
  l.sourceHeight = std::max(l.sourceHeight, RasterHeight);
  return l;
}

PixelBox cellPixelBox(const MapLayout& l, int column, int row) {
  const int c = column - l.left, r = row - l.top;
  if (c < 0 || c >= l.columns || r < 0 || r >= l.rows) return PixelBox{};
  const int x0 = (l.sourceWidth - RasterWidth) / 2, y0 = (l.sourceHeight - RasterHeight) / 2;
  // Source pixel s is shown in the cell floor(s * columns / sourceWidth).
  auto firstOf = [](int cell, int cells, int length) {
    return static_cast<int>((int64_t{cell} * length + cells - 1) / cells);
  };
  PixelBox b{firstOf(c, l.columns, l.sourceWidth) - x0, firstOf(r, l.rows, l.sourceHeight) - y0,
             firstOf(c + 1, l.columns, l.sourceWidth) - 1 - x0,
             firstOf(r + 1, l.rows, l.sourceHeight) - 1 - y0};
  b.left = std::max(b.left, 0);
  b.top = std::max(b.top, 0);
  b.right = std::min(b.right, RasterWidth - 1);
  b.bottom = std::min(b.bottom, RasterHeight - 1);
  return b;
}

namespace {

constexpr char Base64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
    if (n > 1) v |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    if (n > 2) v |= static_cast<uint8_t>(bytes[i + 2]);
    out += Base64Digits[(v >> 18) & 63];
    out += Base64Digits[(v >> 12) & 63];
    out += n > 1 ? Base64Digits[(v >> 6) & 63] : '=';
    out += n > 2 ? Base64Digits[v & 63] : '=';
  }
  return out;
}

// The framebuffer as colour indices in the middle of the layout's source,
// the padding black.
std::vector<uint8_t> paddedIndices(const Raster& raster, const MapLayout& l) {
  std::vector<uint8_t> pixels(static_cast<std::size_t>(l.sourceWidth) * l.sourceHeight, 0);
  const int x0 = (l.sourceWidth - RasterWidth) / 2, y0 = (l.sourceHeight - RasterHeight) / 2;
  for (int y = 0; y < RasterHeight; ++y)
    std::memcpy(&pixels[static_cast<std::size_t>(y0 + y) * l.sourceWidth + x0],
                &raster.pixels[static_cast<std::size_t>(y) * RasterWidth], RasterWidth);
  return pixels;
}

// A kitty graphics command transmitting and showing PNG data over
// columns x rows cells, in chunks of at most 4096 base64 digits.
void appendKittyPng(std::string& out, const std::string& encoded, int columns, int rows) {
  constexpr std::size_t Chunk = 4096;
  for (std::size_t at = 0; at < encoded.size() || at == 0; at += Chunk) {
    const bool last = at + Chunk >= encoded.size();
    out += "\x1b_G";
    if (at == 0)
      out += "a=T,f=100,q=2,c=" + std::to_string(columns) + ",r=" + std::to_string(rows) + ",";
    out += last ? "m=0;" : "m=1;";
    out.append(encoded, at, Chunk);
    out += "\x1b\\";
    if (last) break;
  }
}

// An iTerm2 inline image of PNG data stretched over columns x rows cells
// (the source is already padded to their shape).
void appendIterm2Png(std::string& out, const std::string& encoded, int columns, int rows) {
  out += "\x1b]1337;File=inline=1;width=" + std::to_string(columns) +
         ";height=" + std::to_string(rows) + ";preserveAspectRatio=0:";
  out += encoded;
  out += '\a';
}

// Appends sixel characters for one colour's row of masks, run-length coded
// (runs of at most 255, as every terminal takes them); trailing empty
// sixels are left out.
void appendSixelRow(std::string& out, const uint8_t* masks, int width) {
  while (width > 0 && masks[width - 1] == 0) --width;
  for (int x = 0; x < width;) {
    int run = 1;
    while (x + run < width && masks[x + run] == masks[x] && run < 255) ++run;
    const char ch = static_cast<char>(63 + masks[x]);
    if (run >= 4)
      out += "!" + std::to_string(run) + ch;
    else
      out.append(static_cast<std::size_t>(run), ch);
    x += run;
  }
}

// A sixel image of width x height pixels, the source (sourceWidth x
// sourceHeight colour indices) scaled to it by nearest pixel.
void appendSixel(std::string& out, const std::vector<uint8_t>& source, int sourceWidth,
                 int sourceHeight, int width, int height) {
  out += "\x1bP0;1;0q\"1;1;" + std::to_string(width) + ";" + std::to_string(height);
  for (int i = 0; i < 16; ++i) {  // the palette in per cent
    const Rgb& c = StandardPalette[i];
    out += "#" + std::to_string(i) + ";2;" + std::to_string((c.r * 100 + 127) / 255) + ";" +
           std::to_string((c.g * 100 + 127) / 255) + ";" + std::to_string((c.b * 100 + 127) / 255);
  }
  std::vector<int> sourceX(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) sourceX[x] = static_cast<int>(int64_t{x} * sourceWidth / width);
  std::vector<uint8_t> masks(static_cast<std::size_t>(16) * width);
  for (int top = 0; top < height; top += 6) {
    std::fill(masks.begin(), masks.end(), uint8_t{0});
    bool used[16] = {};
    for (int dy = 0; dy < 6 && top + dy < height; ++dy) {
      const int sy = static_cast<int>(int64_t{top + dy} * sourceHeight / height);
      const uint8_t* row = &source[static_cast<std::size_t>(sy) * sourceWidth];
      for (int x = 0; x < width; ++x) {
        const int c = row[sourceX[x]] & 15;
        masks[static_cast<std::size_t>(c) * width + x] |= static_cast<uint8_t>(1 << dy);
        used[c] = true;
      }
    }
    bool first = true;
    for (int c = 0; c < 16; ++c) {
      if (!used[c]) continue;
      if (!first) out += '$';  // back to the band's start for the next colour
      first = false;
      out += "#" + std::to_string(c);
      appendSixelRow(out, &masks[static_cast<std::size_t>(c) * width], width);
    }
    if (top + 6 < height) out += '-';  // next band
  }
  out += "\x1b\\";
}

}  // namespace

struct MapFrameEncoder::State {
  ChafaCanvas* canvas = nullptr;
  MapLayout layout;
  bool unicode = true;
  std::vector<uint8_t> rgba;  // the padded source

  ~State() {
    if (canvas != nullptr) chafa_canvas_unref(canvas);
  }

  void prepare(const MapLayout& l, bool uni) {
    if (canvas != nullptr && layout == l && unicode == uni) return;
    if (canvas != nullptr) chafa_canvas_unref(canvas);
    layout = l;
    unicode = uni;
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, l.columns, l.rows);
    chafa_canvas_config_set_cell_geometry(config, l.cellWidth, l.cellHeight);
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SYMBOLS);
    chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
    chafa_canvas_config_set_color_extractor(config, CHAFA_COLOR_EXTRACTOR_MEDIAN);
    ChafaSymbolMap* symbols = chafa_symbol_map_new();
    chafa_symbol_map_add_by_tags(
        symbols,
        uni ? static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_BORDER |
                                           CHAFA_SYMBOL_TAG_SPACE)
            : CHAFA_SYMBOL_TAG_ASCII);
    chafa_symbol_map_remove_by_tags(
        symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_WIDE | CHAFA_SYMBOL_TAG_BAD));
    chafa_canvas_config_set_symbol_map(config, symbols);
    chafa_symbol_map_unref(symbols);
    canvas = chafa_canvas_new(config);
    chafa_canvas_config_unref(config);
    rgba.assign(static_cast<std::size_t>(l.sourceWidth) * l.sourceHeight * 4, 0);
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 0xFF;  // opaque black padding
  }

  // Copies the picture (colour indices, 640x480), in colour, into the
  // middle of the source.
  void fillSource(const std::array<uint8_t, RasterWidth * RasterHeight>& picture) {
    const int x0 = (layout.sourceWidth - RasterWidth) / 2;
    const int y0 = (layout.sourceHeight - RasterHeight) / 2;
    for (int y = 0; y < RasterHeight; ++y) {
      uint8_t* row = &rgba[(static_cast<std::size_t>(y0 + y) * layout.sourceWidth + x0) * 4];
      const uint8_t* src = &picture[static_cast<std::size_t>(y) * RasterWidth];
      for (int x = 0; x < RasterWidth; ++x) {
        const Rgb& c = StandardPalette[src[x] & 15];
        row[x * 4] = c.r;
        row[x * 4 + 1] = c.g;
        row[x * 4 + 2] = c.b;
      }
    }
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(),
                                 layout.sourceWidth, layout.sourceHeight, layout.sourceWidth * 4);
  }

  // The symbol cells, each overlay cell inside the picture in its place.
  void encodeSymbols(std::string& out, int colours, const MapOverlay* overlay) {
    out.reserve(out.size() + static_cast<std::size_t>(layout.columns) * layout.rows * 4);
    for (int y = 0; y < layout.rows; ++y) {
      appendCursorTo(out, layout.top + y, layout.left);
      int lastFg = -1, lastBg = -1;
      for (int x = 0; x < layout.columns; ++x) {
        int fg = 0, bg = 0;
        char32_t c = 0;
        const OverlayCell* over = overlayCell(overlay, layout.left + x, layout.top + y);
        if (over != nullptr) {
          fg = over->fg;
          bg = over->bg;
          c = over->glyph;
        } else {
          gint fgPacked = 0, bgPacked = 0;
          chafa_canvas_get_colors_at(canvas, x, y, &fgPacked, &bgPacked);
          fg = nearestColour(fgPacked);
          bg = nearestColour(bgPacked);
          c = chafa_canvas_get_char_at(canvas, x, y);
        }
        if (fg != lastFg || bg != lastBg) {
          appendColours(out, fg, bg, colours);
          lastFg = fg;
          lastBg = bg;
        }
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) c = ' ';  // never a control
        if (!unicode && c >= 0x80) c = ' ';
        appendUtf8(out, c);
      }
    }
  }

  // The overlay cells beside the picture, in runs along each row.
  void encodeOverlayMargins(std::string& out, int colours, const MapOverlay& overlay) {
    for (int row = 0; row < overlay.rows; ++row) {
      int lastFg = -1, lastBg = -1, next = -1;  // next: the column the cursor stands at
      for (int column = 0; column < overlay.columns; ++column) {
        const bool inPicture = row >= layout.top && row < layout.top + layout.rows &&
                               column >= layout.left && column < layout.left + layout.columns;
        const OverlayCell& cell = overlay.at(column, row);
        if (inPicture || cell.glyph == 0) continue;
        if (column != next) appendCursorTo(out, row, column);
        if (cell.fg != lastFg || cell.bg != lastBg) {
          appendColours(out, cell.fg, cell.bg, colours);
          lastFg = cell.fg;
          lastBg = cell.bg;
        }
        char32_t c = cell.glyph;
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) c = ' ';
        if (!unicode && c >= 0x80) c = ' ';
        appendUtf8(out, c);
        next = column + 1;
      }
    }
  }

  static const OverlayCell* overlayCell(const MapOverlay* overlay, int column, int row) {
    if (overlay == nullptr || column >= overlay->columns || row >= overlay->rows) return nullptr;
    const OverlayCell& cell = overlay->at(column, row);
    return cell.glyph != 0 ? &cell : nullptr;
  }
};

MapFrameEncoder::MapFrameEncoder() : state_(std::make_unique<State>()) {}
MapFrameEncoder::~MapFrameEncoder() = default;

std::string MapFrameEncoder::encode(const Raster& raster, const MapLayout& layout, bool unicode,
                                    int colours, const MapOverlay* overlay) {
  assert(layout.columns >= 1 && layout.rows >= 1);
  State& s = *state_;
  std::string out;
  if (layout.mode == MapMode::Sixel) {
    appendCursorTo(out, layout.top, layout.left);
    appendSixel(out, paddedIndices(raster, layout), layout.sourceWidth, layout.sourceHeight,
                layout.columns * layout.cellWidth, layout.rows * layout.cellHeight);
    out += "\x1b[0m";
    return out;
  }
  if (layout.mode == MapMode::Kitty || layout.mode == MapMode::Iterm2) {
    std::string png;
    std::vector<uint8_t> pixels = paddedIndices(raster, layout);
    if (!encodeIndexedPng(pixels.data(), layout.sourceWidth, layout.sourceHeight, png, nullptr))
      return out;  // nothing drawn rather than a broken sequence
    if (layout.mode == MapMode::Kitty) out += KittyDeleteAll;  // the previous frame
    appendCursorTo(out, layout.top, layout.left);
    if (layout.mode == MapMode::Kitty)
      appendKittyPng(out, base64(png), layout.columns, layout.rows);
    else
      appendIterm2Png(out, base64(png), layout.columns, layout.rows);
    out += "\x1b[0m";
    return out;
  }
  assert(layout.mode == MapMode::Symbols);
  s.prepare(layout, unicode);
  s.fillSource(overlay != nullptr ? raster.shapes : raster.pixels);
  s.encodeSymbols(out, colours, overlay);
  if (overlay != nullptr) s.encodeOverlayMargins(out, colours, *overlay);
  out += "\x1b[0m";
  return out;
}

std::string blankStaleOverlayCells(const MapOverlay& before, const MapOverlay& now,
                                   const MapLayout& l) {
  std::string out;
  if (before.columns != now.columns || before.rows != now.rows) return out;  // redrawn whole
  for (int row = 0; row < before.rows; ++row)
    for (int column = 0; column < before.columns; ++column) {
      const bool inPicture =
          row >= l.top && row < l.top + l.rows && column >= l.left && column < l.left + l.columns;
      if (inPicture || before.at(column, row).glyph == 0 || now.at(column, row).glyph != 0)
        continue;
      if (out.empty()) out += "\x1b[0m";
      appendCursorTo(out, row, column);
      out += ' ';
    }
  return out;
}
