// The whole text of a builder's input (the common names, the coast text),
// read as a stream within a stated bound and stopping at an ending signal.
//
// Any file a stream can be read from is taken (a pipe, a FIFO, /dev/stdin),
// but never more than maxBytes: a device that never ends (/dev/zero) is
// refused at the bound, not read until memory runs out. The read runs
// under an InterruptGuard (base/interrupt.h), so SIGTERM and the like stop
// it between blocks and even inside a blocking read.
#pragma once

#include <cstddef>
#include <string>

// Reads all of path into text. Returns 0; 2 when it cannot be opened or
// read; 1 when it is longer than maxBytes, holds a line longer than
// maxLineBytes (without its line break; refused as soon as it is read) or
// memory runs out; 128 + N after signal N. error then says why, starting
// with path (and the line number for a long line).
int readInputText(const std::string& path, std::size_t maxBytes, std::size_t maxLineBytes,
                  std::string& text, std::string& error);
