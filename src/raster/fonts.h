// The fonts compiled into the program.
#pragma once

#include <cstdint>

// The 8x16 text-mode glyph of a code-page-437 byte: 16 rows, top first, bit 7
// of each byte the leftmost pixel. Used by the window's text screen.
const uint8_t* textModeGlyph(uint8_t cp437);
// The same with a small accented letter as its capital (à as À, ù as Ù),
// for a cell drawn in capitals (forms/console.h Cell::capital); every other
// byte's glyph as textModeGlyph's.
const uint8_t* textModeCapital(uint8_t cp437);
