// terrix-data map: the F10 map of a latitude and longitude, after a few map
// keys, written as a 640x480 PNG.
//
// The coast layer is drawn when DIR holds terrix.cst, as in the program;
// --no-coast leaves the file closed, so the map is the one without the
// layer, help line included.
//
// The same core as the program: the main form is loaded, the six coordinate
// fields are written as a lookup would write them, and showMap runs on the
// memory console and graphics with the scripted keys followed by Esc. Esc
// ends the map without a redraw, so the framebuffer then holds the last
// frame the keys produced.
#include <cstdio>
#include <optional>
#include <string>

#include "apps/terrix-data/commands.h"
#include "commands/language_command.h"
#include "commands/main_form.h"
#include "data/coast_file.h"
#include "data/records.h"
#include "forms/form.h"
#include "map/map_view.h"
#include "map/position_text.h"
#include "platform/memory/memory_console.h"
#include "raster/png_writer.h"

namespace {

struct MapOptions {
  std::string dataDir = ".";
  std::string keys;
  bool german = false;
  bool coast = true;
  std::string output;
  std::string lat, lon;
};

int usageError(const char* what) {
  std::fprintf(stderr, "terrix-data map: %s\n", what);
  std::fprintf(
      stderr,
      "usage: terrix-data map [-d DIR] [--keys KEYS] [--german] [--no-coast] -o FILE.png LAT "
      "LON\n");
  return 2;
}

// A negative number ("-0.5", "-9:11") is a coordinate, not an option.
bool isOption(const std::string& a) {
  return a.size() > 1 && a[0] == '-' && !(a[1] >= '0' && a[1] <= '9');
}

std::optional<MapOptions> parseOptions(Args args, const char** error) {
  MapOptions o;
  if (!takeDataDirOption(args, o.dataDir)) {
    *error = "-d needs a directory";
    return std::nullopt;
  }
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool hasValue = i + 1 < args.size();
    if (a == "--keys" || a == "-o") {
      if (!hasValue) {
        *error = a == "-o" ? "-o needs a file name" : "--keys needs the keys";
        return std::nullopt;
      }
      (a == "-o" ? o.output : o.keys) = args[++i];
    } else if (a == "--german") {
      o.german = true;
    } else if (a == "--no-coast") {
      o.coast = false;
    } else if (isOption(a)) {
      *error = "unknown option";
      return std::nullopt;
    } else {
      positional.push_back(a);
    }
  }
  if (o.output.empty()) {
    *error = "-o FILE.png is required";
    return std::nullopt;
  }
  if (positional.size() != 2) {
    *error = "give LAT and LON";
    return std::nullopt;
  }
  o.lat = positional[0];
  o.lon = positional[1];
  return o;
}

}  // namespace

int commandMap(const Args& args) {
  const char* error = "";
  std::optional<MapOptions> o = parseOptions(args, &error);
  if (!o) return usageError(error);

  std::optional<CoordinateFieldTexts> lat = parseCoordinateText(o->lat, 2);
  std::optional<CoordinateFieldTexts> lon = parseCoordinateText(o->lon, 3);
  if (!lat || !lon) {
    std::fprintf(stderr,
                 "terrix-data map: bad %s '%s' (degrees:minutes:seconds such as 45:28:00, or "
                 "decimal degrees such as 45.4667, fitting the form's fields)\n",
                 !lat ? "latitude" : "longitude", !lat ? o->lat.c_str() : o->lon.c_str());
    return 2;
  }
  std::optional<std::string> keys = mapKeyScript(o->keys);
  if (!keys) {
    std::fprintf(stderr,
                 "terrix-data map: bad keys '%s' (use Z X + - P D L C and < > ^ v for the "
                 "arrows)\n",
                 o->keys.c_str());
    return 2;
  }

  openNamesFile(o->dataDir + "/" + NamesFileName);  // fatal when missing
  openCoordsFile(o->dataDir + "/" + CoordsFileName);
  if (o->coast) openCoastFile(o->dataDir + "/" + CoastFileName);  // optional, as in the program

  MemoryConsole console;
  MemoryGraphics graphics;
  ActiveConsole = &console;
  ActiveGraphics = &graphics;
  prepareMainForm();
  NameLanguage = o->german ? LanguageGerman : LanguageItalian;
  writeCoordinateFields(*lat, *lon);

  console.pushKeys(*keys);
  console.pushKey(27);  // Esc: the map ends on the last frame
  showMap();
  if (graphics.opens == 0) {  // the fields did not read back as coordinates
    std::fprintf(stderr, "terrix-data map: the map did not open\n");
    return 2;
  }
  closeDataFiles();
  closeCoastFile();

  std::string writeError;
  if (!writePng(graphics.raster, o->output, &writeError)) {
    std::fprintf(stderr, "terrix-data map: %s: %s\n", o->output.c_str(), writeError.c_str());
    return 1;
  }
  return 0;
}
