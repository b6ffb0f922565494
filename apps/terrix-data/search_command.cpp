// terrix-data search: every name the F2 listing shows for a text.
//
// The query core's scan of the names file, as the listing runs it with an
// empty answer at every prompt: each match is printed with the number the
// listing gives it on its page (1..40), its name and its province code,
// tab-separated UTF-8.
#include <cstdio>
#include <string>

#include "apps/terrix-data/commands.h"
#include "base/cp437.h"
#include "commands/messages.h"
#include "commands/search_listing.h"
#include "data/records.h"
#include "data/tables.h"
#include "query/name_scan.h"

int commandSearch(const Args& given) {
  Args args = given;
  std::string dir;
  if (!takeDataDirOption(args, dir)) return 2;
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: terrix-data search [-d DIR] TEXT\n");
    return 2;
  }
  std::string text;
  if (!nameArgument("search", args[0], text)) return 2;

  const Text query = trimBlanks(upperText(Text(text)));
  if (query.empty()) {
    std::fprintf(stderr, "terrix-data: search: %s\n",
                 cp437ToUtf8(trimBlanks(messageText(MsgNameMissing)).view()).c_str());
    return 1;
  }
  openDataFiles(dir);
  int matches = 0;
  scanNamesContaining(query.view(), [&matches](uint16_t, const NameRecord& r) {
    const Text name = trimBlanks(Text(std::string_view(r.name.data(), r.name.size())));
    std::printf("%d\t%s\t%s\n", matches % MatchesPerPage + 1, cp437ToUtf8(name.view()).c_str(),
                cp437ToUtf8(provinceCode(r.province).view()).c_str());
    ++matches;
    return true;
  });
  closeDataFiles();
  return matches > 0 ? 0 : 1;
}
