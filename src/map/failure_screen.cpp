// The failure screen of the map: graphics could not be opened.
#include "map/failure_screen.h"

#include "commands/messages.h"
#include "forms/console.h"
#include "map/graphics.h"
#include "map/ui_context.h"

namespace {

// The lines below the library's own message; 0 is an empty line.
constexpr MessageId FailureLines[] = {
    0, MsgGraphicsInit, MsgGraphicsNeedsVga, MsgGraphicsFiles1, MsgGraphicsFiles2, 0, MsgPressKey};

void writeLine(Console& con, std::string_view cp437) {
  writeText(con, cp437);
  newLine(con);
}

}  // namespace

void showGraphicsFailure(UiContext& ui, int code) {
  setTextColour(*ui.console, 15);
  setBackground(*ui.console, 0);
  clearScreen(*ui.console);
  writeLine(*ui.console, "");
  writeLine(*ui.console, graphicsErrorText(*ui.graphics, code));
  for (MessageId id : FailureLines) {
    Text line = id == 0 ? Text() : messageText(id);
    writeLine(*ui.console, line.view());
  }
  ui.console->screen.escapeUse = EscapeUse::Continue;
  if (readKey(*ui.console) == 0) readKey(*ui.console);  // an extended key is taken whole
}
