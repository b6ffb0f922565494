// Text: the core's length-prefixed code-page-437 string with a fixed capacity.
//
// Every text that moves inside the core (field texts, messages, table names,
// record names) is a run of code-page-437 bytes. Text holds at most
// Text::Capacity bytes; anything longer is cut at the capacity, never grown.
// Conversion to and from Unicode happens only at the platform edge (cp437.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct Text {
  static constexpr std::size_t Capacity = 255;

  uint8_t length = 0;
  std::array<char, Capacity> chars{};

  Text() = default;
  Text(std::string_view s) { assign(s); }             // NOLINT: implicit on purpose
  Text(const char* s) : Text(std::string_view(s)) {}  // NOLINT

  void assign(std::string_view s) {
    length = static_cast<uint8_t>(s.size() < Capacity ? s.size() : Capacity);
    for (std::size_t i = 0; i < length; ++i) chars[i] = s[i];
  }
  std::string_view view() const { return {chars.data(), length}; }
  std::string str() const { return std::string(view()); }
  std::size_t size() const { return length; }
  bool empty() const { return length == 0; }
  char operator[](std::size_t i) const { return chars[i]; }
  uint8_t byte(std::size_t i) const { return static_cast<uint8_t>(chars[i]); }

  Text& operator+=(std::string_view s) {  // appends, cut at the capacity
    for (char c : s) {
      if (length == Capacity) break;
      chars[length++] = c;
    }
    return *this;
  }
  Text& operator+=(const char* s) { return *this += std::string_view(s); }
  Text& operator+=(const Text& t) { return *this += t.view(); }
  Text& operator+=(char c) { return *this += std::string_view(&c, 1); }

  friend bool operator==(const Text& a, const Text& b) { return a.view() == b.view(); }
  friend bool operator==(const Text& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const Text& a, const char* b) { return a.view() == std::string_view(b); }
};

inline Text operator+(Text a, std::string_view b) {
  return a += b;
}
inline Text operator+(Text a, const char* b) {
  return a += std::string_view(b);
}
inline Text operator+(Text a, const Text& b) {
  return a += b.view();
}

// The text with a..z upper-cased; every other byte, accented letters
// included, as it is.
Text upperText(const Text& text);
// The text without leading and trailing blanks (character 32 only).
Text trimBlanks(const Text& text);
