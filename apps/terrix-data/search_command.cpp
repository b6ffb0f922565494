// terrix-data search: every name the F2 listing shows for a text.
//
// The query core's scan of the names file, as the listing runs it with an
// empty answer at every prompt: each match is printed with the number the
// listing gives it on its page (1..40), its name and its province code,
// tab-separated UTF-8. With --exact only the names that hold the text as
// typed (upper-cased a..z), without the keys file.
#include <cstdio>
#include <string>

#include "apps/terrix-data/commands.h"
#include "base/cp437.h"
#include "commands/search_listing.h"
#include "data/records.h"
#include "data/tables.h"
#include "query/match_key.h"
#include "query/name_scan.h"

int commandSearch(const CommandLine& line) {
  const std::string dir = dataDirOf(line);
  const bool exact = line.has("--exact");
  std::string text;
  if (!nameArgument("search", line.operands[0], text, exact)) return ExitUsage;

  Text query = trimBlanks(upperText(Text(text)));  // not blank: nameArgument saw to it
  if (query.size() > RecordNameLength) query.length = RecordNameLength;  // as the field holds it
  const DataSet ds = openDataFiles(dir, !exact, false);  // no suggestions in a search
  int matches = 0;
  const Text key = exact ? Text() : matchKey(query.view());
  scanNamesMatching(ds, query.view(), key.view(), [&matches](uint16_t, const NameRecord& r) {
    const Text name = trimBlanks(Text(std::string_view(r.name.data(), r.name.size())));
    std::printf("%d\t%s\t%s\n", matches % MatchesPerPage + 1, cp437ToUtf8(name.view()).c_str(),
                cp437ToUtf8(provinceCode(r.province).view()).c_str());
    ++matches;
    return true;
  });
  return matches > 0 ? 0 : 1;
}
