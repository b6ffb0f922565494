// terrix-data map: the F10 map of a latitude and longitude, after a few map
// keys, written as a 640x480 PNG.
//
// The coast layer is drawn when DIR holds terrix.cst, as in the program, and
// the small names in the small face. --no-coast draws the classic picture:
// the coast file left closed (help line included) and the small names as
// scaled strokes.
//
// The same core as the program: the main form is loaded, the six coordinate
// fields are written as a lookup would write them, and showMap runs on the
// memory console and graphics with the scripted keys followed by Esc. Esc
// ends the map without a redraw, so the framebuffer then holds the last
// frame the keys produced. With --texts it also lists every text of that
// frame (its style, anchor and the box of its pixels), for the tools that
// measure how the map reads.
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>

#include "apps/terrix-data/commands.h"
#include "base/cp437.h"
#include "base/excerpt.h"
#include "base/interrupt.h"
#include "base/output_file.h"
#include "commands/language_command.h"
#include "commands/main_form.h"
#include "data/coast_file.h"
#include "data/records.h"
#include "forms/form.h"
#include "map/map_view.h"
#include "map/position_text.h"
#include "map/ui_context.h"
#include "platform/memory/memory_console.h"
#include "raster/png_writer.h"

namespace {

struct MapOptions {
  std::string dataDir;
  std::string keys;
  bool german = false;
  bool coast = true;
  std::string output;
  std::string texts;  // --texts FILE.tsv
  std::string lat, lon;
};

// The options of line; nothing, with *error set, when they cannot be used.
std::optional<MapOptions> mapOptions(const CommandLine& line, std::string* error) {
  MapOptions o;
  o.dataDir = dataDirOf(line);
  o.keys = line.value("--keys");
  o.german = line.has("--german");
  o.coast = !line.has("--no-coast");
  o.output = line.value("-o");
  o.texts = line.value("--texts");
  if (o.output.empty()) {  // -o ""
    *error = "-o FILE.png is required";
    return std::nullopt;
  }
  o.lat = line.operands[0];
  o.lon = line.operands[1];
  return o;
}

// One line per text of the frame, in drawing order, after a header line;
// the text in UTF-8 without its trailing blanks.
// A text none of whose pixels landed on the screen has the box 0 0 -1 -1.
// The text as drawn: a text drawn in capitals with its accented letters so.
std::string utf8Text(std::string_view cp437, bool capitals) {
  std::string out;
  for (char c : cp437) {
    const char32_t u = cp437ToUnicode(static_cast<uint8_t>(c));
    appendUtf8(out, capitals ? capitalLetter(u) : u);
  }
  return out;
}

bool writeTexts(const std::vector<LayerText>& texts, const std::string& path, std::string& error) {
  std::ostringstream out;
  out << "font\tsize\tscale\tx\ty\twidth\tleft\ttop\tright\tbottom\ttext\n";
  for (const LayerText& t : texts) {
    std::string_view text = t.text;
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    out << (t.font == FontId::Bitmap ? "bitmap" : "stroked") << '\t' << t.size << '\t'
        << t.scale.multX << '/' << t.scale.divX << 'x' << t.scale.multY << '/' << t.scale.divY
        << '\t' << t.x << '\t' << t.y << '\t' << t.width << '\t' << t.ink.left << '\t' << t.ink.top
        << '\t' << t.ink.right << '\t' << t.ink.bottom << '\t' << utf8Text(text, t.capitals)
        << '\n';
  }
  return replaceOutputFile(path, out.str(), error);
}

}  // namespace

int commandMap(const CommandLine& line) {
  std::string error;
  std::optional<MapOptions> o = mapOptions(line, &error);
  if (!o) return usageError("map", error);

  if (!refuseMinuteOf60("map", o->lat, o->lon)) return ExitUsage;
  std::optional<CoordinateFieldTexts> lat = parseCoordinateText(o->lat, 2);
  std::optional<CoordinateFieldTexts> lon = parseCoordinateText(o->lon, 3);
  if (!lat || !lon) {
    const std::string& bad = !lat ? o->lat : o->lon;
    return usageError("map", std::string("bad ") + (!lat ? "latitude" : "longitude") + " \"" +
                                 bad.substr(0, 40) +
                                 "\": degrees:minutes:seconds such as 45:28:00, or decimal "
                                 "degrees such as 45.4667, fitting the form's fields");
  }
  // The map of the form wraps a point outside the offsets' range around;
  // typed here it is a mistake: refused with the range the files can hold.
  struct Range {
    const char* what;
    const std::string& text;
    const CoordinateFieldTexts& fields;
    int64_t origin;
    const char* limits;
  } ranges[] = {
      {"latitude", o->lat, *lat, LatitudeOriginSeconds, "35:00:00 to 53:12:15 (north)"},
      {"longitude", o->lon, *lon, LongitudeOriginSeconds, "5:00:00 to 23:12:15 (east)"},
  };
  for (const Range& r : ranges) {
    const int64_t offset = coordinateSeconds(r.fields) - r.origin;
    if (offset < 0 || offset > 65535) {
      return usageError("map", std::string(r.what) + " " + quotedExcerpt(r.text) +
                                   " is outside the data's range, " + r.limits +
                                   ": the record files hold no place there");
    }
  }
  std::optional<std::string> keys = mapKeyScript(o->keys);
  if (!keys)
    return usageError(
        "map",
        "bad keys \"" + o->keys.substr(0, 40) +
            "\": use Z X + - P D L C, and < > ^ v or {Left} {Right} {Up} {Down} for the arrows");

  // Fatal when missing; the coast when there is one, as in the program.
  const DataSet ds = openDataSet(o->dataDir, DataSetRequest{.keys = false, .coast = o->coast});

  MemoryConsole console;
  MemoryGraphics graphics;
  graphics.raster.classicGlyphs = !o->coast;
  UiContext ui;
  ui.console = &console;
  ui.graphics = &graphics;
  prepareMainForm(ui);
  ui.nameLanguage = o->german ? LanguageGerman : LanguageItalian;
  writeCoordinateFields(ui, *lat, *lon);

  console.pushKeys(*keys);
  console.pushKey(27);        // Esc: the map ends on the last frame
  showMap(ds, ui, true);      // the position is checked above; the fields read as the classic form
                              // reads them (45:99:99 carries)
  if (graphics.opens == 0) {  // the fields did not read back as coordinates
    std::fprintf(stderr, "terrix-data map: the map did not open\n");
    return 1;
  }

  std::string writeError;
  if (!writePng(graphics.raster, o->output, &writeError)) {
    std::fprintf(stderr, "terrix-data map: %s\n", writeError.c_str());
    endByNotedSignal();  // cleaned up after SIGTERM and the like: now end by it
    return 1;
  }
  if (!o->texts.empty() && !writeTexts(graphics.raster.layer.texts, o->texts, writeError)) {
    std::fprintf(stderr, "terrix-data map: %s\n", writeError.c_str());
    endByNotedSignal();
    return 1;
  }
  return 0;
}
