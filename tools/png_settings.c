/* Bytes and encoding time of map frames under other libpng and zlib settings
 * than the terminal's PNG frame encoder uses (4-bit palette, libpng's
 * defaults: no row filter, zlib level 6, default strategy).
 *
 * Each FRAME.png (as terrix-data map writes it) is decoded and encoded again
 * in memory with every setting below; one line per frame and setting:
 * frame, setting, bytes, milliseconds (mean of 20 encodings).
 *
 *   cc -O2 -o png_settings tools/png_settings.c -lpng -lz
 *   ./png_settings FRAME.png...
 */
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <zlib.h>

/* Unset lies outside the values passed to libpng and zlib. Zero or -1 would not do: level 0 means
   no compression and -1 is zlib's own default level. */
enum { Width = 640, Height = 480, Repeats = 20, Unset = -100 };

struct Setting {
  const char* name;
  int depth, filters, level, strategy, memLevel;
};

/* Each row changes only what is not Unset; "today" is the baseline for the others. The names go
   into the output as they stand. */
static const struct Setting Settings[] = {
    {"today", 4, Unset, Unset, Unset, Unset},
    {"adaptive filters", 4, PNG_ALL_FILTERS, Unset, Unset, Unset},
    {"Z_FILTERED", 4, PNG_FILTER_NONE, Unset, Z_FILTERED, Unset},
    {"Z_RLE", 4, Unset, Unset, Z_RLE, Unset},
    {"adaptive, Z_RLE", 4, PNG_ALL_FILTERS, Unset, Z_RLE, Unset},
    {"memLevel 9", 4, Unset, Unset, Unset, 9},
    {"level 4", 4, Unset, 4, Unset, Unset},
    {"level 5", 4, Unset, 5, Unset, Unset},
    {"level 7", 4, Unset, 7, Unset, Unset},
    {"Z_FILTERED, level 7", 4, PNG_FILTER_NONE, 7, Z_FILTERED, Unset},
    {"level 8", 4, Unset, 8, Unset, Unset},
    {"level 9", 4, Unset, 9, Unset, Unset},
    {"8-bit", 8, Unset, Unset, Unset, Unset},
    {"8-bit, adaptive", 8, PNG_ALL_FILTERS, Unset, Unset, Unset},
    {"8-bit, Z_RLE", 8, Unset, Unset, Z_RLE, Unset},
};

/* The decoded frame, one palette index a byte. readFrame fills it and every encode reads it, so a
   frame is decoded only once. */
static unsigned char pixels[Width * Height];
static size_t written;

/* Takes the place of a file: the bytes are only counted, so the times contain no disk writes. */
static void count(png_structp png, png_bytep data, png_size_t length) {
  (void)png, (void)data;
  written += length;
}

static void noFlush(png_structp png) {
  (void)png;
}

static int readFrame(const char* path) {
  FILE* file = fopen(path, "rb");
  if (file == NULL) return 0;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
  png_infop info = png_create_info_struct(png);
  /* libpng reports errors by jumping back here, so a damaged file frees the reader, closes the
     file and returns 0. */
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, NULL);
    fclose(file);
    return 0;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  int ok = png_get_image_width(png, info) == Width && png_get_image_height(png, info) == Height &&
           png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
  if (ok) {
    /* Unpacks indexes of fewer than 8 bits to one byte each, and must be requested before
       png_read_update_info to take effect. Without it a 4-bit row would fill only 320 of its 640
       bytes. */
    png_set_packing(png);
    png_read_update_info(png, info);
    for (int y = 0; y < Height; ++y) png_read_row(png, pixels + y * Width, NULL);
  }
  png_destroy_read_struct(&png, &info, NULL);
  fclose(file);
  return ok;
}

static size_t encode(const struct Setting* s) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
  png_infop info = png_create_info_struct(png);
  /* count adds to this total, so it has to start at zero for each encoding. */
  written = 0;
  png_set_write_fn(png, NULL, count, noFlush);
  png_set_IHDR(png, info, Width, Height, s->depth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  /* The colours do not matter here: 16 entries take 48 bytes in the file whether black or not. */
  memset(palette, 0, sizeof palette);
  png_set_PLTE(png, info, palette, 16);
  /* All options are set before the first row is written, as compression starts with the image
     data. */
  if (s->filters != Unset) png_set_filter(png, PNG_FILTER_TYPE_BASE, s->filters);
  if (s->level != Unset) png_set_compression_level(png, s->level);
  if (s->strategy != Unset) png_set_compression_strategy(png, s->strategy);
  if (s->memLevel != Unset) png_set_compression_mem_level(png, s->memLevel);
  png_write_info(png, info);
  unsigned char row[Width];
  for (int y = 0; y < Height; ++y) {
    const unsigned char* line = pixels + y * Width;
    if (s->depth == 4) {
      /* Clears the row because the nibbles are merged with |=, which would otherwise mix in the
         previous line. */
      memset(row, 0, Width / 2);
      /* Two pixels share a byte, the even one in the high half: indexes 3 and 10 become 0x3A. */
      for (int x = 0; x < Width; ++x) row[x / 2] |= (line[x] & 15) << (x % 2 == 0 ? 4 : 0);
    } else {
      memcpy(row, line, Width);
    }
    png_write_row(png, row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return written;
}

int main(int argc, char** argv) {
  for (int f = 1; f < argc; ++f) {
    /* The first unreadable frame ends the run with status 1; results already printed for earlier
       frames stay. */
    if (!readFrame(argv[f])) {
      fprintf(stderr, "png_settings: %s: not a 640x480 palette PNG\n", argv[f]);
      return 1;
    }
    for (size_t i = 0; i < sizeof Settings / sizeof Settings[0]; ++i) {
      /* This encoding supplies the size and is not timed. */
      size_t bytes = encode(&Settings[i]);
      struct timespec start, end;
      clock_gettime(CLOCK_MONOTONIC, &start);
      for (int r = 0; r < Repeats; ++r) encode(&Settings[i]);
      clock_gettime(CLOCK_MONOTONIC, &end);
      /* The nanosecond part may be negative and still adds up: from 1.9 s to 2.1 s gives 1000 -
         800 = 200 ms, or 10 ms for each of 20 encodings. */
      double ms =
          ((end.tv_sec - start.tv_sec) * 1e3 + (end.tv_nsec - start.tv_nsec) / 1e6) / Repeats;
      printf("%s\t%s\t%zu\t%.2f\n", argv[f], Settings[i].name, bytes, ms);
    }
  }
  return 0;
}
