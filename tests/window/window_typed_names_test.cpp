// Names typed into the window as a person types them: SDL text input, one
// event a character (a letter with its combining accent in one), then F1 or
// F2, through the real program on the built data files. The screen is read
// when the form waits again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "platform/window/window_platform.h"
#include "shell/shell.h"
#include "support/program_test.h"

namespace {

struct Step {
  enum Kind { Key, Text, Close, None } kind;
  SDL_Keycode key = 0;
  std::string text;
};

// Posts one step each time the program asks for a key; keeps the screen as
// it stood at the close request.
class ScriptedWindow : public WindowPlatform {
 public:
  uint8_t readKey() override {
    if (next < script.size()) post(script[next++]);
    return WindowPlatform::readKey();
  }

  std::vector<Step> script;
  size_t next = 0;
  std::string screenAtClose;  // every row, code page 437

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
        std::strncpy(e.text.text, s.text.c_str(), sizeof e.text.text - 1);
        break;
      case Step::Close:
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        for (int row = 1; row <= ScreenRows; ++row) {
          for (const Cell& c : screen.cells[row - 1]) screenAtClose += static_cast<char>(c.ch);
          screenAtClose += '\n';
        }
        break;
      case Step::None:
        return;
    }
    SDL_PushEvent(&e);
  }
};

// One text event for each character of utf8, a combining accent (U+0300 to
// U+036F, two bytes from 0xCC 0x80) going with the letter before it.
std::vector<Step> typed(const std::string& utf8) {
  std::vector<Step> steps;
  auto accentAt = [&utf8](std::size_t j) {
    if (j + 1 >= utf8.size()) return false;
    const auto a = static_cast<uint8_t>(utf8[j]), b = static_cast<uint8_t>(utf8[j + 1]);
    return a == 0xCC || (a == 0xCD && b < 0xB0);
  };
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t n = 1;
    while (i + n < utf8.size() && (static_cast<uint8_t>(utf8[i + n]) & 0xC0) == 0x80) ++n;
    if (accentAt(i + n)) n += 2;
    steps.push_back({Step::Text, 0, utf8.substr(i, n)});
    i += n;
  }
  return steps;
}

std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A key-down; an extended key is read as two codes, the second already queued.
std::vector<Step> key(SDL_Keycode k, bool extended = false) {
  std::vector<Step> steps{{Step::Key, k, ""}};
  if (extended) steps.push_back({Step::None, 0, ""});
  return steps;
}

const std::vector<Step> F1 = key(SDLK_F1, true);
const std::vector<Step> F2 = key(SDLK_F2, true);
const std::vector<Step> Close = {{Step::Close, 0, ""}};

TEST(WindowTypedNames, TheComuneMeantIsShown) {
  ASSERT_TRUE(builtDataFilesPresent());
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const struct {
    const char* what;
    std::vector<Step> script;
    std::vector<std::string> shown;  // UTF-8 texts on the screen afterwards
    std::vector<std::string> notShown;
  } cases[] = {
      {"typographic apostrophe",
       typed("Sant’Antioco") + F1 + Close,
       {"SANT'ANTIOCO", "Sud Sardegna (SU) Sardegna"},  // today's province
       {}},
      {"capital accented vowel", typed("FORLÌ") + F1 + Close, {"FORLì", "Forlì-Cesena (FC)"}, {}},
      {"combining accent", typed("cantu\xCC\x80") + F1 + Close, {"CANTù", "Como (CO)"}, {}},
      {"no accent", typed("citta di castello") + F1 + Close, {"CITTà DI CASTELLO", "(PG)"}, {}},
      {"common name", typed("Reggio Emilia") + F1 + Close, {"REGGIO NELL'EMILIA", "(RE)"}, {}},
      {"twin name with its province code",
       typed("castro le") + F1 + Close,
       {"Lecce (LE) Puglia"},
       {}},
      {"twin name chosen from the listing",
       typed("castro") + F1 + typed("2") + key(SDLK_RETURN) + Close,
       {"Lecce (LE) Puglia"},
       {}},
      {"twin name, the listing left with Esc",
       typed("castro") + F1 + key(SDLK_ESCAPE) + Close,
       {"castro"},
       {"CASTRO", "(LE)", "(BG)"}},
      {"search without a match", typed("qqq") + F2 + Close, {"Nessun comune trovato!"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto window = std::make_unique<ScriptedWindow>();
    std::string error;
    ASSERT_TRUE(window->open("test", &error)) << error;
    window->script = c.script;
    UiContext ui;
    ui.console = window.get();
    ui.graphics = window.get();
    EXPECT_EQ(runTerrix(ui, builtDataDir()), 0);
    EXPECT_EQ(window->next, c.script.size());
    for (const std::string& text : c.shown)
      EXPECT_NE(window->screenAtClose.find(*utf8ToCp437(text)), std::string::npos)
          << text << "\n"
          << cp437ToUtf8(window->screenAtClose);
    for (const std::string& text : c.notShown)
      EXPECT_EQ(window->screenAtClose.find(*utf8ToCp437(text)), std::string::npos) << text;
    window.reset();
    SDL_Quit();
  }
}

}  // namespace
