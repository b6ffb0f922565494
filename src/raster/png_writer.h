// PNG files of the framebuffer: the indexed PNG writer, and a reader of the
// same files for golden-image tests.
#pragma once

#include <cstdint>
#include <string>

#include "raster/raster.h"

// Writes path as replaceOutputFile does (output_file.h): a regular file
// created or replaced whole, never a device, FIFO or symbolic link. On
// failure returns false with a one-line reason in *error and leaves path as
// it was.
bool writePng(const Raster& raster, const std::string& path, std::string* error);

// Appends to out the PNG, in the same 4-bit palette form, of width x height
// colour indices (row-major, taken modulo 16): for pictures sent to a
// terminal. False with a one-line reason in *error on failure.
bool encodeIndexedPng(const uint8_t* pixels, int width, int height, std::string& out,
                      std::string* error);

// Reads a PNG written by writePng into out.pixels: 640x480, palette colour
// type, bit depth 4 or 8, the palette's entries those of StandardPalette.
// Anything else is refused: false with a one-line reason in *error, out
// untouched. The drawing state of out is left as it was.
bool readPng(const std::string& path, Raster& out, std::string* error);
