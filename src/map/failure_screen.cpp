// The failure screen of the map: graphics could not be opened.
#include "map/failure_screen.h"

#include "commands/messages.h"
#include "forms/console.h"
#include "map/graphics.h"

namespace {

// The lines below the library's own message; 0 is an empty line.
constexpr MessageId FailureLines[] = {
    0, MsgGraphicsInit, MsgGraphicsNeedsVga, MsgGraphicsFiles1, MsgGraphicsFiles2, 0, MsgPressKey};

void writeLine(std::string_view cp437) {
  writeText(cp437);
  newLine();
}

}  // namespace

void showGraphicsFailure(int code) {
  setTextColour(15);
  setBackground(0);
  clearScreen();
  writeLine("");
  writeLine(graphicsErrorText(code));
  for (MessageId id : FailureLines) {
    Text line = id == 0 ? Text() : messageText(id);
    writeLine(line.view());
  }
  ActiveConsole->screen.escapeUse = EscapeUse::Continue;
  if (readKey() == 0) readKey();  // an extended key is taken whole
}
