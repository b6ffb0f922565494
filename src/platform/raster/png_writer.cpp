// PNG writer (placeholder).
#include "platform/raster/png_writer.h"

// Writes no file: returns false, with a reason when error is given.
bool writePng(const Raster&, const std::string&, std::string* error) {
  if (error) *error = "PNG output not available yet";
  return false;
}
