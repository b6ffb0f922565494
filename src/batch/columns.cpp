// Column names of a batch input and the header row of its output.
#include "batch/columns.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

// Turns typed names into a format, a delimiter or a column index, and prepares the names the
// output carries. The functions share no state and work only on their arguments; a lookup that
// fails returns an empty optional. Output names take two routes: writeHeader emits them as a row
// for TSV and CSV, while jsonKeys builds them as keys for JSON Lines.
std::optional<TableFormat> tableFormatNamed(const std::string& name) {
  if (name == "tsv") return TableFormat::Tsv;
  if (name == "csv") return TableFormat::Csv;
  if (name == "jsonl") return TableFormat::JsonLines;
  return std::nullopt;
}

std::optional<char> delimiterNamed(const std::string& name) {
  if (name == "tab" || name == "\\t") return '\t';
  if (name.size() == 1 && name[0] != '"' && name[0] != '\n' && name[0] != '\r') return name[0];
  return std::nullopt;
}

namespace {

// Blanks around s dropped, A..Z as a..z.
std::string folded(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  // The npos test must stay: substr(npos) throws, and an empty or all-blank s gets there.
  std::string out(first == std::string_view::npos ? "" : s.substr(first));
  while (!out.empty() && out.back() == ' ') out.pop_back();
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

}  // namespace

std::optional<std::size_t> columnNamed(const Row& header, const std::string& name) {
  for (std::size_t i = 0; i < header.size(); ++i)
    if (header[i] == name) return i;  // an exact name wins over a folded one
  const std::string wanted = folded(name);
  // Reached only after the whole exact pass fails: with "Name", "name" in the header, "name" gives
  // index 1, not 0.
  for (std::size_t i = 0; i < header.size(); ++i)
    if (folded(header[i]) == wanted) return i;
  return std::nullopt;
}

std::string headerList(const Row& header) {
  std::string list;
  for (const std::string& h : header) list += (list.empty() ? "" : ", ") + ("\"" + h + "\"");
  return list.substr(0, 400);
}

std::vector<std::string> jsonKeys(const Row& header, std::size_t width) {
  std::vector<std::string> keys;
  std::unordered_set<std::string> taken;  // linear in the columns, not in their pairs
  keys.reserve(width);
  for (std::size_t i = 0; i < width; ++i) {
    std::string key = i < header.size() ? header[i] : "";
    // Header "a", "", "a" with width 4 gives "a", "column 2", "column 3", "column 4".
    if (key.empty() || taken.count(key) != 0) key = "column " + std::to_string(i + 1);
    // Must precede the move below, which empties key.
    taken.insert(key);
    keys.push_back(std::move(key));
  }
  return keys;
}

void writeHeader(RowWriter& out, const Row& inputColumns, const std::vector<const char*>& added) {
  if (out.format() == TableFormat::JsonLines) return;
  std::vector<std::string_view> fields(inputColumns.begin(), inputColumns.end());
  fields.insert(fields.end(), added.begin(), added.end());
  out.writeRow(fields);
}
