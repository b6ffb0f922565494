// quotedExcerpt: a short, quoted, escaped copy of untrusted text for an error
// message, so a report never echoes a huge field or a control byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

constexpr std::size_t ExcerptBytes = 32;

// 'text' between single quotes: printable ASCII and printable UTF-8
// characters as they are, a backslash or a quote after a backslash, every
// other byte as \xNN (control bytes, broken UTF-8); after about ExcerptBytes
// bytes of text it is cut at a character and "..." follows the quote.
std::string quotedExcerpt(std::string_view text);
