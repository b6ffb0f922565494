// A click in the window picks the comune under it: the real program on the
// built data files, the window on SDL's offscreen driver, the click posted
// through SDL's event queue while the map waits for a key.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "commands/main_form.h"
#include "data/records.h"
#include "forms/form.h"
#include "map/hits.h"
#include "map/ui_context.h"
#include "platform/window/window_platform.h"
#include "query/dataset.h"
#include "shell/shell.h"

namespace {

const std::string DataDir = std::string(TERRIX_BINARY_DIR) + "/data";

// Types MILANO, F1, F10; on the map, clicks the middle of the name of
// `target`; then Esc in the form. Each step is posted when the program asks
// for a key.
class ClickingWindow : public WindowPlatform {
 public:
  // ui is the program's interactive state (its map's comuni); ds a data set
  // of the program's files, opened beside the program's own.
  ClickingWindow(std::string name, const UiContext& ui, const DataSet& ds)
      : target(std::move(name)), ui_(ui), ds_(ds) {}

  uint8_t readKey() override {
    ++reads;
    if (reads <= 6) postText("MILANO"[reads - 1]);
    if (reads == 7) postKey(SDLK_F1);
    if (reads == 9) postKey(SDLK_F10);
    if (reads == 11) clickTarget();
    if (reads == 13) postKey(SDLK_ESCAPE);
    return WindowPlatform::readKey();
  }

  std::string target;
  int reads = 0;
  bool clicked = false;
  std::string fieldBeforeClick;

 private:
  const UiContext& ui_;
  const DataSet& ds_;

  static void postText(char c) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.text[0] = c;
    SDL_PushEvent(&e);
  }
  static void postKey(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    SDL_PushEvent(&e);
  }
  void clickTarget() {
    fieldBeforeClick = std::string(fieldText(ui_, FieldName).view());
    for (const MapHit& h : ui_.hits) {
      const NameRecord current = readNameRecord(ds_.names, h.coord.nameIndex);
      const std::string name(current.name.data(), RecordNameLength);
      if (name.substr(0, target.size()) != target || name[target.size()] != ' ') continue;
      SDL_Surface* surface = SDL_GetWindowSurface(window());
      const DisplayRect dest = fitDisplayRect(surface->w, surface->h);
      const int px = (h.name.left + h.name.right) / 2, py = (h.name.top + h.name.bottom) / 2;
      SDL_Event e{};
      e.type = SDL_MOUSEBUTTONDOWN;
      e.button.button = SDL_BUTTON_LEFT;
      // the first window pixel showing framebuffer pixel px, py
      e.button.x = dest.x + (px * dest.w + RasterWidth - 1) / RasterWidth;
      e.button.y = dest.y + (py * dest.h + RasterHeight - 1) / RasterHeight;
      SDL_PushEvent(&e);
      clicked = true;
      return;
    }
  }
};

TEST(WindowClick, AClickOnANameShowsThatComuneInTheForm) {
  struct stat st {};
  if (stat((DataDir + "/terrix.nom").c_str(), &st) != 0) GTEST_SKIP() << "no data files built";
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  for (const char* target : {"SEGRATE", "SESTO SAN GIOVANNI"}) {
    SCOPED_TRACE(target);
    UiContext ui;
    const DataSet ds = openDataSet(DataDir, DataSetRequest{.keys = false});
    auto window = std::make_unique<ClickingWindow>(target, ui, ds);
    std::string error;
    ASSERT_TRUE(window->open("test", &error)) << error;
    ui.console = window.get();
    ui.graphics = window.get();
    EXPECT_EQ(runTerrix(ui, DataDir), 0);
    EXPECT_TRUE(window->clicked);
    EXPECT_EQ(window->reads, 13);  // the click ended the map: Esc came in the form
    EXPECT_EQ(window->fieldBeforeClick.substr(0, 7), "MILANO ");
    EXPECT_EQ(std::string(trimBlanks(fieldText(ui, FieldName)).view()), target);
    EXPECT_EQ(std::string(trimBlanks(fieldText(ui, FieldPlace)).view()), "Milano (MI) Lombardia");
    EXPECT_FALSE(window->graphicsShown());
    window.reset();
    SDL_Quit();
  }
}

}  // namespace
