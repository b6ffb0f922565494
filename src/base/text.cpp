// The Text helpers that are more than one line.
#include "base/text.h"

namespace {

constexpr char Blank = ' ';

}  // namespace

Text upperText(const Text& text) {
  Text upper = text;
  for (size_t i = 0; i < upper.size(); ++i)
    if (upper.chars[i] >= 'a' && upper.chars[i] <= 'z')
      upper.chars[i] = static_cast<char>(upper.chars[i] - 'a' + 'A');
  return upper;
}

// Only character 32 is a blank; blanks between words stay.
Text trimBlanks(const Text& text) {
  std::string_view s = text.view();
  while (!s.empty() && s.front() == Blank) s.remove_prefix(1);
  while (!s.empty() && s.back() == Blank) s.remove_suffix(1);
  return Text(s);
}
