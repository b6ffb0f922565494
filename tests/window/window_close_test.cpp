// Closing the window ends the whole program, wherever it is waiting.
//
// The real program runs on the built data files with the window on SDL's
// offscreen driver; scripted SDL events are posted one at a time, each when
// the program asks for a key, so the close request comes exactly while the
// form, the search listing's prompt or the map waits.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/window_platform.h"
#include "shell/shell.h"
#include "support/program_test.h"

namespace {

// One scripted step: a key, a typed text, the close request, or nothing
// (the program reads a key already queued).
struct Step {
  enum Kind { Key, Text, Close, None } kind;
  SDL_Keycode key = 0;
  const char* text = "";
};

class ScriptedWindow : public WindowPlatform {
 public:
  uint8_t readKey() override {
    if (next < script.size()) post(script[next++]);
    return WindowPlatform::readKey();
  }

  std::vector<Step> script;
  size_t next = 0;
  bool graphicsAtClose = false;
  std::string bottomRowsAtClose;

 private:
  void post(const Step& s) {
    SDL_Event e{};
    switch (s.kind) {
      case Step::Key:
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = s.key;
        break;
      case Step::Text:
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, s.text, sizeof e.text.text - 1);
        break;
      case Step::Close:
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        graphicsAtClose = graphicsShown();
        for (int row = 20; row <= ScreenRows; ++row)
          for (const Cell& c : screen.cells[row - 1]) bottomRowsAtClose += static_cast<char>(c.ch);
        break;
      case Step::None:
        return;
    }
    SDL_PushEvent(&e);
  }
};

int openDescriptors() {
  int n = 0;
  DIR* d = opendir("/proc/self/fd");
  while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
  closedir(d);
  return n;
}

Step key(SDL_Keycode k) {
  return {Step::Key, k};
}
Step text(const char* t) {
  return {Step::Text, 0, t};
}
const Step Close{Step::Close};
const Step None{Step::None};

TEST(WindowClose, ClosingEndsTheProgramWhereverItWaits) {
  ASSERT_TRUE(builtDataFilesPresent());
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const struct {
    const char* name;
    std::vector<Step> script;
    bool inGraphics;
    const char* shown;  // a text on rows 20-25 when the close comes
  } cases[] = {
      {"in the form", {text("R"), Close}, false, "F10"},
      {"while typing a name", {text("R"), text("O"), key(SDLK_LEFT), None, Close}, false, "F10"},
      // "A" matches thousands of names: every page's prompt must give way
      {"at the search listing's prompt",
       {text("A"), key(SDLK_F2), None, Close},
       false,
       "Numero del comune:"},
      {"in the map",
       {text("R"), text("O"), text("M"), text("A"), key(SDLK_F1), None, key(SDLK_F10), None, Close},
       true,
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto window = std::make_unique<ScriptedWindow>();
    std::string error;
    ASSERT_TRUE(window->open("test", &error)) << error;
    window->script = c.script;
    UiContext ui;
    ui.console = window.get();
    ui.graphics = window.get();
    const int before = openDescriptors();
    EXPECT_EQ(runTerrix(ui, builtDataDir()), 0);
    EXPECT_EQ(openDescriptors(), before);  // both data files closed
    EXPECT_EQ(window->next, c.script.size());
    EXPECT_TRUE(window->closeRequested());
    EXPECT_EQ(window->graphicsAtClose, c.inGraphics);
    EXPECT_NE(window->bottomRowsAtClose.find(c.shown), std::string::npos)
        << window->bottomRowsAtClose;
    EXPECT_FALSE(window->graphicsShown());
    window.reset();
    SDL_Quit();
  }
}

}  // namespace
