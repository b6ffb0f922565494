// The extension's table columns and entries.
#include "data/extension_table.h"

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

}  // namespace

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
    entries.push_back(std::move(e));
  }
  return entries;
}
