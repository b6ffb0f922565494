// The character set the terminal's keys arrive in, from the locale.
//
// A terminal sends typed text in the character set of its locale. UTF-8 is
// the key decoder's own; a single-byte set (ISO-8859-1, -15, CP1252 ...)
// is handed to it as a table of what each byte above 0x7F stands for, made
// with the system's converter (iconv).
#pragma once

#include <array>
#include <optional>

// The table of a single-byte character set named as nl_langinfo(CODESET)
// names it: entry b - 0x80 is the character byte b stands for, 0 for none.
// Nothing for UTF-8, for plain ASCII (whose terminals are taken to send
// UTF-8, as before), for a set of several bytes a character, and for a set
// the converter does not know.
std::optional<std::array<char32_t, 128>> singleByteCharset(const char* codeset);
