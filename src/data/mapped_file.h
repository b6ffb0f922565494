// MappedFile: the bytes of an open data file, mapped read-only.
//
// The file stays the source of truth: its pages are the system's page cache,
// shared by every process that reads the file, and nothing of it is copied
// into the heap. A MappedFile owns its mapping (moved, never copied) and
// unmaps it when it goes; it keeps no descriptor. An empty file maps to no
// bytes at all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct DataFile;

class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile();
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  const uint8_t* data() const { return data_; }
  int64_t size() const { return size_; }
  std::string_view view() const {
    return {reinterpret_cast<const char*>(data_), static_cast<std::size_t>(size_)};
  }

 private:
  friend MappedFile mapDataFile(DataFile& file, const std::string& path);
  const uint8_t* data_ = nullptr;
  int64_t size_ = 0;
};

// The file.size bytes of the open file at path, mapped; its descriptor is
// closed (file.fd is -1 afterwards). A failure is fatal (fatalIoError with
// path and the system's error number), like any failed read or close of a
// data file.
MappedFile mapDataFile(DataFile& file, const std::string& path);
