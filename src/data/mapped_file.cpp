// Read-only mappings of data files.
#include "data/mapped_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "base/fatal.h"
#include "data/data_file.h"

// Maps an open file and passes the mapping on as an object with a single owner. A move leaves its
// source with a null pointer and size 0, so the source's destructor unmaps nothing. mapDataFile
// takes over the descriptor too, closing it whether or not the mapping succeeds.
MappedFile::~MappedFile() {
  if (data_ != nullptr) ::munmap(const_cast<uint8_t*>(data_), static_cast<size_t>(size_));
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    MappedFile gone(std::move(*this));  // unmapped at the end of this block
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

// The mapping outlives the descriptor.
MappedFile mapDataFile(DataFile& file, const std::string& path) {
  MappedFile out;
  // mmap refuses a length of zero, so an empty file keeps the null pointer.
  if (file.size > 0) {
    void* p = ::mmap(nullptr, static_cast<size_t>(file.size), PROT_READ, MAP_SHARED, file.fd, 0);
    if (p == MAP_FAILED) {
      // Saved first, because close may overwrite errno.
      const int e = errno;
      ::close(file.fd);
      file.fd = -1;
      fatalIoError(ioErrorNumber(e), path.c_str(), "reading");
    }
    out.data_ = static_cast<const uint8_t*>(p);
    out.size_ = file.size;
  }
  const int fd = file.fd;
  file.fd = -1;
  if (::close(fd) != 0 && errno != EINTR) fatalIoError(ioErrorNumber(errno), path.c_str(), "closing");
  return out;
}
