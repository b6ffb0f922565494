// Writes the framebuffer as an indexed PNG with the 16-colour palette.
#pragma once

#include <string>

#include "platform/raster/raster.h"

// Writes path atomically (a temporary file renamed at the end). On failure
// returns false with a one-line reason in *error and leaves no file.
bool writePng(const Raster& raster, const std::string& path, std::string* error);
