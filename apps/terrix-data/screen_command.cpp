// terrix-data screen: runs the whole program on scripted keys and writes the
// text screen, as it stood before the last key, as a 640x480 PNG.
//
// Keys are typed text with {NAME} for the other keys: {F1}..{F12}, {Enter},
// {Esc}, {Tab}, {BackTab}, {Up}, {Down}, {Left}, {Right}, {Ins}, {Del},
// {Home}, {End}, {PgUp}, {PgDn}, {Backspace}, and {Click X,Y}: a click of
// the pointer at framebuffer pixel X,Y of the map, as the window takes it.
// A final Esc ends the program.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "apps/terrix-data/commands.h"
#include "base/cp437.h"
#include "platform/memory/memory_console.h"
#include "platform/memory/screen_picture.h"
#include "raster/png_writer.h"
#include "shell/shell.h"

namespace {

struct NamedKey {
  const char* name;
  uint8_t ch;    // character code, or 0 for an extended key
  uint8_t scan;  // scan code of an extended key
};

// The named keys of a script.
constexpr NamedKey NamedKeys[] = {
    {"F1", 0, 59},      {"F2", 0, 60},       {"F3", 0, 61},    {"F4", 0, 62},   {"F5", 0, 63},
    {"F6", 0, 64},      {"F7", 0, 65},       {"F8", 0, 66},    {"F9", 0, 67},   {"F10", 0, 68},
    {"F11", 0, 133},    {"F12", 0, 134},     {"Enter", 13, 0}, {"Esc", 27, 0},  {"Tab", 9, 0},
    {"BackTab", 0, 15}, {"Up", 0, 72},       {"Down", 0, 80},  {"Left", 0, 75}, {"Right", 0, 77},
    {"Ins", 0, 82},     {"Del", 0, 83},      {"Home", 0, 71},  {"End", 0, 79},  {"PgUp", 0, 73},
    {"PgDn", 0, 81},    {"Backspace", 8, 0},
};

// Keeps a copy of the screen as it stood when the last scripted key was read.
class SnapshotConsole : public MemoryConsole {
 public:
  uint8_t readKey() override {
    if (keys.size() == 1) snapshot = screen;
    return MemoryConsole::readKey();
  }
  TextScreen snapshot;
};

// "Click X,Y": the click of a pointer at that pixel, as a window takes it.
std::optional<GraphicsClick> parseClick(std::string_view name) {
  constexpr std::string_view Prefix = "Click ";
  if (name.substr(0, Prefix.size()) != Prefix) return std::nullopt;
  int x = 0, y = 0;
  char tail = 0;
  const std::string rest(name.substr(Prefix.size()));
  if (std::sscanf(rest.c_str(), "%d,%d%c", &x, &y, &tail) != 2) return std::nullopt;
  if (x < 0 || y < 0 || x >= RasterWidth || y >= RasterHeight) return std::nullopt;
  GraphicsClick click;
  click.probe = PixelBox{std::max(x - PointerReach, 0), std::max(y - PointerReach, 0),
                         std::min(x + PointerReach, RasterWidth - 1),
                         std::min(y + PointerReach, RasterHeight - 1)};
  return click;
}

// Turns a key script into console key codes (and clicks); false with a
// message on error.
bool queueScript(std::string_view script, SnapshotConsole& console, MemoryGraphics& graphics,
                 std::string* error) {
  std::string text;         // UTF-8 run between named keys
  auto flushText = [&]() {  // typed as the terminal and the window take typed text
    int dropped = 0;
    const std::string cp = typedUtf8ToCp437(text, &dropped);
    if (dropped != 0) {
      *error = "a typed character code page 437 lacks";
      return false;
    }
    for (char c : cp) {
      const auto b = static_cast<uint8_t>(c);
      if (b < 0x20 || b == 0x7F) {  // the glyph of a control byte would act as that key
        *error = "a typed character code page 437 lacks";
        return false;
      }
    }
    console.pushKeys(cp);
    text.clear();
    return true;
  };
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script[i] != '{') {
      text += script[i];
      continue;
    }
    std::size_t end = script.find('}', i);
    if (end == std::string_view::npos) {
      *error = "a '{' without its '}'";
      return false;
    }
    if (!flushText()) return false;
    std::string_view name = script.substr(i + 1, end - i - 1);
    if (std::optional<GraphicsClick> click = parseClick(name)) {
      graphics.clicks.push_back(*click);
      console.pushExtended(ScanGraphicsClick);
      i = end;
      continue;
    }
    const NamedKey* key = nullptr;
    for (const NamedKey& k : NamedKeys)
      if (name == k.name) key = &k;
    if (!key) {
      *error = "unknown key {" + std::string(name.substr(0, 40)) + "}";
      return false;
    }
    if (key->ch != 0)
      console.pushKey(key->ch);
    else
      console.pushExtended(key->scan);
    i = end;
  }
  return flushText();
}

}  // namespace

int commandScreen(const Args& argsIn) {
  Args args = argsIn;
  std::string dir, output, script;
  if (!takeDataDirOption("screen", args, dir)) return ExitUsage;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if ((args[i] == "--keys" || args[i] == "-o") && i + 1 < args.size()) {
      (args[i] == "-o" ? output : script) = args[i + 1];
      ++i;
    } else if (args[i] == "--keys" || args[i] == "-o") {
      return usageError("screen",
                        args[i] == "-o" ? "-o needs a file name" : "--keys needs the keys");
    } else {
      return usageError("screen", "unexpected argument \"" + args[i].substr(0, 40) + "\"");
    }
  }
  if (output.empty()) return usageError("screen", "-o FILE.png is required");
  SnapshotConsole console;
  MemoryGraphics graphics;
  std::string error;
  if (!queueScript(script + "{Esc}", console, graphics, &error)) return usageError("screen", error);
  UiContext ui;
  ui.console = &console;
  ui.graphics = &graphics;
  try {
    runTerrix(ui, dir);
  } catch (const KeysExhausted&) {
    // the script ended inside a command that does not take Esc: the snapshot stands
  }
  Raster picture;
  drawTextScreenPicture(console.snapshot, picture);
  if (!writePng(picture, output, &error)) {
    std::fprintf(stderr, "terrix-data screen: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
