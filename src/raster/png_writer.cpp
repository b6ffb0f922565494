// PNG files of the framebuffer, through libpng: the writer, and the reader
// of the same files that the golden-image tests use.
//
// libpng reports errors by longjmp. The functions that call setjmp
// (encodePng, decodePng) therefore hold only locals that are set before
// setjmp, and leave files and names to their callers.
#include "raster/png_writer.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/output_file.h"

namespace {

// Where libpng's error handler leaves its message.
struct PngFailure {
  // A fixed array: a longer message is cut to 255 characters and a terminator, and a jump out of
  // libpng leaves nothing here to free.
  char message[256];
};

// libpng requires that its error handler never return. The text is copied first into the caller's
// PngFailure, which outlives the png struct, then the jump lands at the setjmp of encodePng or
// decodePng, which frees the structs and returns false.
void onPngError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  std::snprintf(failure->message, sizeof failure->message, "%s", message);
  png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}  // warnings are not failures

void setFailure(PngFailure* failure, const char* message) {
  std::snprintf(failure->message, sizeof failure->message, "%s", message);
}

// The io pointer is the output string that encodePng hands to png_set_write_fn.
void appendToString(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), length);
}

void noFlush(png_structp) {}

// Encodes width x height colour indices (row-major, taken modulo 16) as a
// 4-bit palette PNG with the standard colours, appended to out.
bool encodePng(const uint8_t* pixels, int width, int height, std::string& out,
               PngFailure* failure) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, failure, onPngError, onPngWarning);
  if (png == nullptr) {
    setFailure(failure, "cannot start the PNG encoder");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    setFailure(failure, "cannot start the PNG encoder");
    return false;
  }
  png_color palette[16];
  // Two pixels share a byte, rounded up: a width of 5 needs 3 bytes. The vector is built before
  // setjmp, so it is still destroyed normally when an error jumps back.
  std::vector<png_byte> row(static_cast<std::size_t>(width + 1) / 2);
  // Returns 0 at first; any later libpng error comes back here with 1 and the message already
  // stored. By then out may hold the beginning of a PNG.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, appendToString, noFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  for (int i = 0; i < 16; ++i)
    palette[i] = {StandardPalette[i].r, StandardPalette[i].g, StandardPalette[i].b};
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const uint8_t* line = pixels + static_cast<std::size_t>(y) * width;
    // The pixels are OR-ed in below, so bits left from the previous row would mix with the new
    // ones.
    std::fill(row.begin(), row.end(), png_byte{0});
    // The left pixel of each pair goes into the high four bits, as PNG orders them: colours 1, 2,
    // 3 become the bytes 0x12 0x30.
    for (int x = 0; x < width; ++x)
      row[x / 2] |= static_cast<png_byte>((line[x] & 15) << (x % 2 == 0 ? 4 : 0));
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Decodes a PNG that encodePng could have written from file (its signature
// already read) into pixels (RasterWidth * RasterHeight bytes).
bool decodePng(FILE* file, uint8_t* pixels, PngFailure* failure) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, failure, onPngError, onPngWarning);
  if (png == nullptr) {
    setFailure(failure, "cannot start the PNG decoder");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    setFailure(failure, "cannot start the PNG decoder");
    return false;
  }
  // As in encodePng, libpng errors land here. Rows decoded before the error stay in pixels, and
  // the file is left open for the caller to close.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  // The caller has consumed the 8 signature bytes; without this libpng would look for them again
  // at the current position.
  png_set_sig_bytes(png, 8);
  png_read_info(png, info);
  png_colorp palette = nullptr;
  int entries = 0;
  // The first reason found, or null while the image is acceptable. The size must pass before any
  // row is read, because pixels has room for exactly RasterWidth * RasterHeight bytes.
  const char* refusal = nullptr;
  if (png_get_image_width(png, info) != RasterWidth ||
      png_get_image_height(png, info) != RasterHeight)
    refusal = "not a 640x480 image";
  else if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE)
    refusal = "not a palette image";
  else if (png_get_bit_depth(png, info) != 4 && png_get_bit_depth(png, info) != 8)
    refusal = "palette bit depth is neither 4 nor 8";
  else if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE)
    refusal = "interlaced image";
  else if (!(png_get_PLTE(png, info, &palette, &entries) & PNG_INFO_PLTE) || entries < 1 ||
           entries > 16)
    refusal = "palette is not of 1 to 16 colours";
  // Order matters as well as colour, since the indices are kept as they are. A shorter palette
  // passes if it matches the first entries of StandardPalette.
  for (int i = 0; refusal == nullptr && i < entries; ++i)
    if (palette[i].red != StandardPalette[i].r || palette[i].green != StandardPalette[i].g ||
        palette[i].blue != StandardPalette[i].b)
      refusal = "palette differs from the standard 16 colours";
  if (refusal == nullptr) {
    png_set_packing(png);  // one byte a pixel
    // Puts the unpacking into effect before the first row: a 4-bit row of 320 bytes then arrives
    // as 640, one RasterWidth.
    png_read_update_info(png, info);
    for (int y = 0; y < RasterHeight; ++y) png_read_row(png, pixels + y * RasterWidth, nullptr);
    png_read_end(png, nullptr);
    // With a palette of 4 entries, for instance, an index of 4 is refused.
    for (int i = 0; refusal == nullptr && i < RasterWidth * RasterHeight; ++i)
      if (pixels[i] >= entries) refusal = "pixel outside the palette";
  }
  // This frees the palette too, but refusal points to a string literal and stays valid.
  png_destroy_read_struct(&png, &info, nullptr);
  if (refusal != nullptr) setFailure(failure, refusal);
  return refusal == nullptr;
}

// Always false, so a caller can report and return in one statement; a null error drops the
// message.
bool fail(std::string* error, const std::string& message) {
  if (error != nullptr) *error = message;
  return false;
}

// Call it straight after the failing call, before another one can change errno.
std::string systemReason(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

// The whole PNG is encoded in memory first, so an encoding error is reported before path is
// touched.
bool writePng(const Raster& raster, const std::string& path, std::string* error) {
  PngFailure failure{};
  std::string bytes;
  if (!encodePng(raster.pixels.data(), RasterWidth, RasterHeight, bytes, &failure))
    return fail(error, "cannot write " + path + ": " + failure.message);
  std::string reason;
  if (replaceOutputFile(path, bytes, reason)) return true;
  return fail(error, reason);
}

bool encodeIndexedPng(const uint8_t* pixels, int width, int height, std::string& out,
                      std::string* error) {
  PngFailure failure{};
  if (encodePng(pixels, width, height, out, &failure)) return true;
  return fail(error, std::string("cannot encode a PNG: ") + failure.message);
}

bool readPng(const std::string& path, Raster& out, std::string* error) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return fail(error, systemReason("cannot open", path));
  png_byte signature[8];
  // A file shorter than 8 bytes is refused like one with a wrong signature.
  if (std::fread(signature, 1, 8, file) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
    std::fclose(file);
    return fail(error, path + ": not a PNG file");
  }
  // Decoding goes to a separate buffer because decodePng can fail after filling some rows; out is
  // only written once everything has passed.
  std::vector<uint8_t> pixels(RasterWidth * RasterHeight);
  PngFailure failure{};
  bool decoded = decodePng(file, pixels.data(), &failure);
  std::fclose(file);
  if (!decoded) return fail(error, path + ": unreadable PNG (" + failure.message + ")");
  std::copy(pixels.begin(), pixels.end(), out.pixels.begin());
  return true;
}
