// Fuzz target: arbitrary bytes as terrix.cst, the map's coast file.
//
// The checker runs on the bytes; then they are written into a per-process
// scratch directory (under /dev/shm when it exists), opened as the program
// opens them, and the coast layer is drawn over three windows, their sizes
// chosen by the last byte. None may crash or read outside the file (the sanitizers see
// to that), and the layer never draws outside the map area: the frame drawn
// with the layer shown equals the one with it hidden everywhere else.
//
// Oracle on files the checker finds sound: every point of every chunk that
// projects into the map area of a window is drawn there (in some coast
// colour: a later kind may lie over it).
#include "data/coast_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "map/coast_layer.h"
#include "map/frame.h"
#include "map/graphics.h"
#include "map/map_view.h"
#include "map/ui_context.h"
#include "platform/memory/memory_console.h"
#include "query/dataset.h"

namespace {

constexpr std::size_t MaxBytes = 1 << 16;  // keeps one execution fast

std::string ScratchPath;

void removeScratch() {
  std::error_code ignored;
  if (!ScratchPath.empty())
    std::filesystem::remove_all(std::filesystem::path(ScratchPath).parent_path(), ignored);
}

void makeScratch() {
  std::string pattern =
      access("/dev/shm", W_OK) == 0 ? "/dev/shm/terrix-fuzz-XXXXXX" : "/tmp/terrix-fuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  ScratchPath = pattern + "/" + CoastFileName;
  std::atexit(removeScratch);
}

void writeScratch(std::string_view bytes) {
  int fd = ::open(ScratchPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) std::abort();
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

MemoryGraphics Screen;
UiContext Ui;  // the map's state, on Screen
DataSet Data;  // no record files: the coast file alone

bool insideMapArea(int64_t x, int64_t y) {
  const MapState& v = Ui.mapView;
  return x >= v.frameLeft && x <= v.frameLeft + v.frameWidth && y >= v.frameTop &&
         y <= v.frameTop + v.frameHeight;
}

// Every point of the sound file's chunks that falls in the map area is a
// pixel the layer drew.
void checkSoundFile(std::string_view bytes, const Raster& hidden) {
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  const CoastHeader& h = Data.coast.header;
  const MapState& v = Ui.mapView;
  if (v.eastLon <= v.westLon || v.northLat <= v.southLat) return;  // wrapped: nothing drawn
  for (int32_t t = 0; t < h.tileCount(); ++t) {
    const uint32_t from = coastOffsetAt(b + CoastHeaderSize + 4 * t);
    const uint32_t to = coastOffsetAt(b + CoastHeaderSize + 4 * (t + 1));
    std::size_t at = 0;
    CoastChunk c;
    while (at < to - from && decodeCoastChunk(b + from, to - from, at, c))
      for (int i = 0; i < c.count; ++i) {
        const int32_t x = projectX(v, c.lon(i) - v.westLon), y = projectY(v, c.lat(i) - v.southLat);
        if (insideMapArea(x, y) && Screen.raster.at(x, y) == hidden.at(x, y) &&
            hidden.at(x, y) == 1)
          std::abort();  // a point of the window not drawn
      }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  makeScratch();
  Ui.graphics = &Screen;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > MaxBytes) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CoastCheckReport report = checkCoastBytes(bytes, 20);
  writeScratch(bytes);
  Data.hasCoast = openCoastFile(ScratchPath, Data.coast);
  if (!Data.hasCoast) return 0;
  const CoastHeader& h = Data.coast.header;
  const uint8_t pick = size > 0 ? data[size - 1] : 0;
  const int32_t boxLon = int32_t{h.columns} * h.tileLon, boxLat = int32_t{h.rows} * h.tileLat;
  const MapCentre centres[] = {
      {static_cast<uint16_t>(boxLat / 2), static_cast<uint16_t>(boxLon / 2)},
      {static_cast<uint16_t>(pick * 97 % boxLat), static_cast<uint16_t>(pick * 211 % boxLon)},
      {75, 150},  // the south-west corner
  };
  static constexpr int Grow[] = {-1, 0, 6};  // 1, 3 and 15 cells
  for (const MapCentre& centre : centres) {
    const int grow = Grow[(pick + (&centre - centres)) % 3];
    MapState& v = Ui.mapView;
    openMapView(v, centre, 640, 480);
    v.westLon = static_cast<uint16_t>(v.westLon - grow * CellLon);
    v.eastLon = static_cast<uint16_t>(v.eastLon + grow * CellLon);
    v.southLat = static_cast<uint16_t>(v.southLat - grow * CellLat);
    v.northLat = static_cast<uint16_t>(v.northLat + grow * CellLat);
    Ui.coastShown = false;
    drawMapFrame(Data, Ui);
    const Raster hidden = Screen.raster;
    Ui.coastShown = true;
    drawMapFrame(Data, Ui);
    for (int y = 0; y < RasterHeight; ++y)
      for (int x = 0; x < RasterWidth; ++x)
        if (!insideMapArea(x, y) && Screen.raster.at(x, y) != hidden.at(x, y)) std::abort();
    if (report.faultCount == 0) checkSoundFile(bytes, hidden);
  }
  Data = DataSet{};
  return 0;
}
