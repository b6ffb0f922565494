// The extension's table columns and entries.
#include "data/extension_table.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>

#include "base/cp437.h"

namespace {

// Checks the extended table's columns and turns finished rows into what the extension stores
// beside the name records. The two column parsers come first, once a row; codeNames later splits
// the CAP list without checking it again. The other steps need BuiltRecords: its rowOfName leads
// from a record number to a table row, and both the entries' order and the index in each further
// name rest on those numbers. Former names come from a text of their own and are joined to the
// records by ISTAT code.
constexpr std::size_t MaxTextBytes = 255;  // a text's length is one byte in the file

bool isCapital(char c) {
  return c >= 'A' && c <= 'Z';
}

// UTF-8 without control characters, at most MaxTextBytes; empty when good.
std::string checkText(std::string_view s) {
  if (s.size() > MaxTextBytes) return std::to_string(s.size()) + " bytes, at most 255";
  Utf8Decoder d;
  char32_t u = 0;
  for (char c : s) {
    // A result of 1 means u holds a whole character, so u is looked at only then; inside a
    // multi-byte sequence it has no new value yet.
    const int r = d.feed(static_cast<uint8_t>(c), &u);
    if (r < 0) return "not valid UTF-8";
    if (r == 1 && (u < 0x20 || u == 0x7F)) return "holds a control character";
  }
  // A text cut off in the middle of a multi-byte character brings no error from feed; only the
  // bytes still pending show it.
  if (d.pending != 0) return "not valid UTF-8";
  if (!s.empty() && (s.front() == ' ' || s.back() == ' ')) return "leading or trailing blanks";
  return {};
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// ISTAT code -> the name record a code or a former name leads to: the
// comune's Italian or only name.
std::map<std::string, uint16_t> recordOfComune(const std::vector<TableRow>& rows,
                                               const BuiltRecords& built) {
  std::map<std::string, uint16_t> out;
  for (std::size_t i = 0; i < built.rowOfName.size(); ++i) {
    const TableRow& r = rows[built.rowOfName[i]];
    if (r.kind == GermanOnly) continue;
    // Records are visited in rising order and emplace keeps an existing key, so if a code occurs
    // twice the lowest record number wins. A comune with German-only rows alone gets no entry.
    out.emplace(r.istat, static_cast<uint16_t>(i));
  }
  return out;
}

// A capital code page 437 lacks as the small letter the records keep;
// a..z upper-cased. Nothing when a character has no code page 437 form.
std::optional<std::string> typedForm(std::string_view utf8) {
  // É is not listed because code page 437 has it, as it has Ä, Ö and Ü. The replacement must come
  // before the conversion, which would otherwise find no byte for these capitals.
  static constexpr std::pair<const char*, const char*> Capitals[] = {
      {"À", "à"}, {"È", "è"}, {"Ì", "ì"}, {"Ò", "ò"}, {"Ù", "ù"}, {"Á", "á"},
      {"Í", "í"}, {"Ó", "ó"}, {"Ú", "ú"}, {"Â", "â"}, {"Ê", "ê"}, {"Î", "î"},
      {"Ô", "ô"}, {"Û", "û"}, {"Ë", "ë"}, {"Ï", "ï"}};
  std::string s(utf8);
  for (const auto& [capital, small] : Capitals)
    for (std::size_t at; (at = s.find(capital)) != std::string::npos;)
      s.replace(at, std::strlen(capital), small);
  std::optional<std::string> cp = utf8ToCp437(s);
  if (!cp) return std::nullopt;
  // Only ASCII letters change; accented letters lie above 0x7F and stay small. "Cantù" and "CANTÙ"
  // both end as "CANTù".
  for (char& c : *cp)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return cp;
}

}  // namespace

// Walks the comuni in ISTAT code order and appends each one's codes together, all with the same
// record index. The third value is 0 here, where formerNames puts a year.
std::vector<ExtraName> codeNames(const std::vector<TableRow>& rows, const BuiltRecords& built) {
  std::vector<ExtraName> out;
  for (const auto& [istat, index] : recordOfComune(rows, built)) {
    const TableRow& r = rows[built.rowOfName[index]];
    out.push_back({istat, index, 0, ExtraIstatCode});
    // "001272" also gives "1272". A code without a leading zero would only repeat itself, and one
    // of zeros alone has no shorter form.
    const std::size_t digit = istat.find_first_not_of('0');
    if (digit != 0 && digit != std::string::npos)
      out.push_back({istat.substr(digit), index, 0, ExtraIstatCode});
    if (!r.catastale.empty()) out.push_back({r.catastale, index, 0, ExtraCadastral});
    std::size_t start = 0;
    while (start < r.caps.size()) {  // checked by parseTodayColumns
      std::size_t end = r.caps.find(' ', start);
      if (end == std::string::npos) end = r.caps.size();
      const std::string item = r.caps.substr(start, end - start);
      const int first = std::atoi(item.c_str());
      // An item is either five characters or a run of eleven, whose second number starts at offset
      // 6, after the dash. For "00118-00120" first is 118 and last 120, which gives three names; a
      // single CAP is a run of one.
      const int last = item.size() > 5 ? std::atoi(item.c_str() + 6) : first;
      for (int cap = first; cap <= last; ++cap) {
        char text[8];
        // atoi dropped the leading zeros, so 118 must be padded back to "00118" to match the CAP
        // as written.
        std::snprintf(text, sizeof text, "%05d", cap);
        out.push_back({text, index, 0, ExtraCap});
      }
      start = end + 1;
    }
  }
  return out;
}

bool formerNames(std::string_view text, const std::vector<TableRow>& rows,
                 const BuiltRecords& built, std::vector<ExtraName>& extras, std::string& error) {
  const std::map<std::string, uint16_t> comuni = recordOfComune(rows, built);
  int line = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view l = text.substr(start, end - start);
    start = end + 1;
    ++line;
    auto fail = [&](const std::string& what) {
      error = "former line " + std::to_string(line) + ": " + what;
      return false;
    };
    if (line == 1) {
      if (l != FormerHeader) return fail("the header is not '" + std::string(FormerHeader) + "'");
      continue;
    }
    std::vector<std::string_view> f;
    for (std::size_t at = 0;;) {
      const std::size_t tab = l.find('\t', at);
      // At the last field tab is npos, and substr cuts the oversized count to the end of the line.
      // A trailing tab yields a final empty field, so empty columns still count towards the nine.
      f.push_back(l.substr(at, tab - at));
      if (tab == std::string_view::npos) break;
      at = tab + 1;
    }
    if (f.size() != 9) return fail(std::to_string(f.size()) + " fields, expected 9");
    // Skipped before the name and the date are looked at, so a line without a successor needs only
    // the right number of fields.
    if (f[7].empty()) continue;  // nothing settles where it went
    const auto to = comuni.find(std::string(f[7]));
    if (to == comuni.end()) return fail("successor " + std::string(f[7]) + " is no comune");
    const std::optional<std::string> name = typedForm(f[0]);
    // The length is measured after conversion, when an accented letter takes one byte instead of
    // the two it has in UTF-8.
    if (!name || name->empty() || name->size() > static_cast<std::size_t>(ExtraNameTextLength))
      return fail("name '" + std::string(f[0]) + "' has no code page 437 form of 40 bytes");
    if (f[5].size() != 10) return fail("end '" + std::string(f[5]) + "' is not a date");
    int year = std::atoi(std::string(f[5].substr(0, 4)).c_str());
    // An end of 2016-12-31 gives 2017, while 2016-02-15 gives 2016.
    if (f[5].substr(5) == "12-31") ++year;  // the change took effect on New Year's Day
    // Any kind other than "renamed" counts as a former comune.
    const uint8_t kind = f[6] == "renamed" ? ExtraFormerName : ExtraFormerComune;
    // Names from earlier lines stay in extras if a later line fails.
    extras.push_back({*name, to->second, static_cast<uint16_t>(year), kind});
  }
  return true;
}

// Stops at the first bad field and names it. The row is written only after all five have passed,
// so a refused line leaves it unchanged.
std::string parseTodayColumns(std::span<const std::string_view> f, TableRow& row) {
  assert(f.size() == TodayColumnCount);
  const std::string_view region = f[0], catastale = f[1], caps = f[2], date = f[3], source = f[4];
  std::string what = checkText(region);
  if (!what.empty()) return "current_region: " + what;
  // The size is tested first, so that catastale[0] exists when it is read.
  if (!catastale.empty() && !(catastale.size() == 4 && isCapital(catastale[0]) &&
                              std::all_of(catastale.begin() + 1, catastale.end(), isDigit)))
    return "catastale: '" + std::string(catastale) + "' is not a capital and three digits";
  if (caps.size() > MaxTextBytes || !validCapList(caps))
    return "cap: not CAPs of five digits or runs of them, blank-separated";
  const bool dateOk =
      date.empty() || (date.size() == 10 && date[4] == '-' && date[7] == '-' &&
                       std::all_of(date.begin(), date.begin() + 4, isDigit) && isDigit(date[5]) &&
                       isDigit(date[6]) && isDigit(date[8]) && isDigit(date[9]));
  if (!dateOk) return "population_date: '" + std::string(date) + "' is not YYYY-MM-DD";
  if (!(what = checkText(source)).empty()) return "population_source: " + what;
  if (date.empty() != source.empty())
    return "population_source: the date and the source go together";
  row.currentRegion = std::string(region);
  row.catastale = std::string(catastale);
  row.caps = std::string(caps);
  row.populationDate = std::string(date);
  row.populationSource = std::string(source);
  return {};
}

std::string parseExtensionColumns(std::span<const std::string_view> f, TableRow& row) {
  assert(f.size() == ExtensionColumnCount);
  const std::string_view code = f[0], province = f[1], full = f[2];
  if (!code.empty() && !(code.size() == 2 && isCapital(code[0]) && isCapital(code[1])))
    return "current_code: '" + std::string(code) + "' is not two capital letters";
  std::string what = checkText(province);
  if (!what.empty()) return "current_province: " + what;
  // Code and province must both be given or both be empty; the message names which of them is
  // missing.
  if (code.empty() != province.empty())
    return code.empty() ? "current_province: given without current_code"
                        : "current_province: empty beside current_code " + std::string(code);
  if (!(what = checkText(full)).empty()) return "istat_name: " + what;
  row.currentCode = std::string(code);
  row.currentProvince = std::string(province);
  row.istatName = std::string(full);
  return {};
}

// Goes through rowOfName, not through the rows, so entry i belongs to name record i. Two records
// made from different rows of one comune each get an entry with their own row's facts.
std::vector<ExtensionEntry> extensionEntries(const std::vector<TableRow>& rows,
                                             const BuiltRecords& built) {
  std::vector<ExtensionEntry> entries;
  entries.reserve(built.rowOfName.size());
  for (std::size_t row : built.rowOfName) {
    const TableRow& r = rows[row];
    ExtensionEntry e;
    e.population = r.inhabitants;
    e.istat = r.istat;
    // The row's own name is in code page 437 and must be converted; istatName was checked as UTF-8
    // when parsed and is taken as it is.
    e.name = r.istatName.empty() ? cp437ToUtf8(r.name) : r.istatName;
    e.currentCode = r.currentCode;
    e.currentProvince = r.currentProvince;
    e.currentRegion = r.currentRegion;
    e.catastale = r.catastale;
    e.caps = r.caps;
    e.populationDate = r.populationDate;
    e.populationSource = r.populationSource;
    entries.push_back(std::move(e));
  }
  return entries;
}
