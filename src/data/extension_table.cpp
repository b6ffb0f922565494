// The extension's table columns and entries.
#include "data/extension_table.h"

#include <algorithm>
#include <cassert>

#include "base/cp437.h"

namespace {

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
    const int r = d.feed(static_cast<uint8_t>(c), &u);
    if (r < 0) return "not valid UTF-8";
    if (r == 1 && (u < 0x20 || u == 0x7F)) return "holds a control character";
  }
  if (d.pending != 0) return "not valid UTF-8";
  if (!s.empty() && (s.front() == ' ' || s.back() == ' ')) return "leading or trailing blanks";
  return {};
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::string parseTodayColumns(std::span<const std::string_view> f, TableRow& row) {
  assert(f.size() == TodayColumnCount);
  const std::string_view region = f[0], catastale = f[1], caps = f[2], date = f[3], source = f[4];
  std::string what = checkText(region);
  if (!what.empty()) return "current_region: " + what;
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
  if (code.empty() != province.empty())
    return code.empty() ? "current_province: given without current_code"
                        : "current_province: empty beside current_code " + std::string(code);
  if (!(what = checkText(full)).empty()) return "istat_name: " + what;
  row.currentCode = std::string(code);
  row.currentProvince = std::string(province);
  row.istatName = std::string(full);
  return {};
}

std::vector<ExtensionEntry> extensionEntries(const std::vector<TableRow>& rows,
                                             const BuiltRecords& built) {
  std::vector<ExtensionEntry> entries;
  entries.reserve(built.rowOfName.size());
  for (std::size_t row : built.rowOfName) {
    const TableRow& r = rows[row];
    ExtensionEntry e;
    e.population = r.inhabitants;
    e.istat = r.istat;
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
