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
#include <vector>

#include "apps/terrix-data/commands.h"
#include "base/cp437.h"
#include "base/interrupt.h"
#include "base/key_names.h"
#include "platform/memory/memory_console.h"
#include "platform/memory/screen_picture.h"
#include "raster/png_writer.h"
#include "shell/shell.h"

namespace {

// Keeps a copy of the screen as it stood when the last scripted key was read.
class SnapshotConsole : public MemoryConsole {
 public:
  uint8_t readKey() override {
    if (keys.size() == 1) snapshot = screen;
    return MemoryConsole::readKey();
  }
  TextScreen snapshot;
};

// The click of a pointer at pixel x,y, as a window takes it; nothing off
// the screen.
std::optional<GraphicsClick> clickAt(int x, int y) {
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
  std::vector<KeyScriptStep> steps;
  if (!splitKeyScript(script, steps, error)) return false;
  for (const KeyScriptStep& step : steps) {
    switch (step.kind) {
      case KeyScriptStep::Kind::Text: {  // typed as the terminal and the window take typed text
        int dropped = 0;
        const std::string cp = typedUtf8ToCp437(step.text, &dropped);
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
        break;
      }
      case KeyScriptStep::Kind::NamedKey:
        if (step.key.ch != 0)
          console.pushKey(step.key.ch);
        else
          console.pushExtended(step.key.scan);
        break;
      case KeyScriptStep::Kind::Click: {
        const std::optional<GraphicsClick> click = clickAt(step.x, step.y);
        if (!click) {
          *error = "unknown key {Click " + std::to_string(step.x) + "," + std::to_string(step.y) +
                   "}: the pixel is off the screen";
          return false;
        }
        graphics.clicks.push_back(*click);
        console.pushExtended(ScanGraphicsClick);
        break;
      }
    }
  }
  return true;
}

}  // namespace

int commandScreen(const CommandLine& line) {
  const std::string dir = dataDirOf(line);
  const std::string output = line.value("-o"), script = line.value("--keys");
  if (output.empty()) return usageError("screen", "-o FILE.png is required");  // -o ""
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
    endByNotedSignal();  // cleaned up after SIGTERM and the like: now end by it
    return 1;
  }
  return 0;
}
