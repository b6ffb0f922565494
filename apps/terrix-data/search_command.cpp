// terrix-data search: every name the F2 listing shows for a text.
//
// The program's own scan runs on a memory console that answers every
// prompt with an empty line, so the whole file is listed; each match is
// printed as it is listed: its number on the page (1..40), its name and
// its province code, tab-separated UTF-8.
#include <cstdio>
#include <string>

#include "apps/terrix-data/commands.h"
#include "base/cp437.h"
#include "data/records.h"
#include "data/search.h"
#include "data/tables.h"
#include "forms/form.h"
#include "platform/memory/memory_console.h"
#include "shell/messages.h"
#include "shell/shell.h"

namespace {

// Every line typed at the prompt is empty: the listing goes on to the end.
class EnterOnlyConsole : public MemoryConsole {
 public:
  uint8_t readKey() override { return '\r'; }
};

}  // namespace

int commandSearch(const Args& given) {
  Args args = given;
  std::string dir;
  if (!takeDataDirOption("search", args, dir)) return ExitUsage;
  if (refuseUnknownOptions("search", args)) return ExitUsage;
  if (args.size() != 1)
    return usageError("search", args.empty() ? "give the TEXT to look for"
                                             : "give one TEXT only; quote a text with blanks");
  std::string text;
  if (!nameArgument("search", args[0], text)) return ExitUsage;

  EnterOnlyConsole console;
  startOnMemoryConsole(console, dir);
  setFieldText(FieldName, Text(text));
  setFieldText(FieldMessage, "");
  int matches = 0;
  SearchMatchListener = [&matches](const NameRecord& r, int number) {
    ++matches;
    const Text name = trimBlanks(Text(std::string_view(r.name.data(), r.name.size())));
    std::printf("%d\t%s\t%s\n", number, cp437ToUtf8(name.view()).c_str(),
                cp437ToUtf8(provinceCode(r.province).view()).c_str());
  };
  searchByText();  // the text is not blank: the listing runs, no message is left
  SearchMatchListener = nullptr;
  closeDataFiles();
  ActiveConsole = nullptr;
  return matches > 0 ? 0 : 1;
}
