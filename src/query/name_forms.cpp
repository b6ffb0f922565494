// Name forms: the article words, the trailing code and the double-name cut.
#include "query/name_forms.h"

#include <cassert>

namespace {

// The articles as key words, in no particular order.
constexpr std::string_view ArticleWords[] = {"L", "LA", "LE", "LO", "IL", "I", "GLI"};

std::string_view trimmed(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

bool isArticleWord(std::string_view word) {
  for (std::string_view a : ArticleWords)
    if (a == word) return true;
  return false;
}

std::string articleFirst(std::string_view key) {
  const std::size_t blank = key.rfind(' ');
  if (blank == std::string_view::npos || blank == 0) return {};
  const std::string_view last = key.substr(blank + 1);
  if (!isArticleWord(last)) return {};
  std::string out(last);
  out += ' ';
  out += key.substr(0, blank);
  return out;
}

KeyAndCode splitTrailingCode(std::string_view key) {
  const std::size_t blank = key.rfind(' ');
  if (blank == std::string_view::npos || blank == 0 || key.size() - blank - 1 != 2) return {};
  return {key.substr(0, blank), key.substr(blank + 1)};
}

// One pass: a part ends at '/' or at a '-' with a blank before or after it.
std::vector<std::string> doubleNameParts(std::string_view text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const bool end = i == text.size();
    const bool cut = !end && (text[i] == '/' ||
                              (text[i] == '-' && ((i > 0 && text[i - 1] == ' ') ||
                                                  (i + 1 < text.size() && text[i + 1] == ' '))));
    if (!end && !cut) continue;
    const std::string_view part = trimmed(text.substr(start, i - start));
    if (!part.empty()) parts.emplace_back(part);
    start = i + 1;
  }
  assert(parts.size() <= text.size());
  if (parts.size() < 2) parts.clear();
  return parts;
}
