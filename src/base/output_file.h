// Output files the programs write on request (-o FILE, the coast file): a
// regular file created or replaced whole, never anything else.
//
// The bytes go into a temporary file beside the target, NAME.tmp-XXXXXX,
// which is renamed over NAME once it is complete, so a reader sees the old
// file or the new one. A target that exists and is not a regular file (a
// device, a FIFO, a socket, a directory) is refused, and so is a symbolic
// link: the link is not replaced by a file and nothing is written through
// it (name the file it leads to). The writer holds a lock on its temporary
// file while it lives; every write to a directory first removes the
// temporaries there that no live writer holds, so what a killed writer left
// goes with the next run. While it writes, the ending signals are noted
// (interrupt.h): the temporary file is removed and the caller then ends by
// the signal; SIGXFSZ is ignored, so a file-size limit is a failed write.
#pragma once

#include <string>
#include <string_view>

// Writes bytes as the whole of path (mode: the permissions before the
// umask; sync: the file is synced before the rename). Returns true, or false
// with error set ("PATH: what went wrong") and path untouched; after a
// noted signal interruptingSignal() says which.
bool replaceOutputFile(const std::string& path, std::string_view bytes, std::string& error,
                       unsigned mode = 0666, bool sync = false);

// Removes the temporaries of path (NAME.tmp-XXXXXX beside it) that no live
// writer holds; done by replaceOutputFile before it writes.
void removeOutputLeftovers(const std::string& path);

// The directory and the plain name of a path ("a/b/x.png" -> "a/b", "x.png";
// "x.png" -> ".", "x.png"; "/x.png" -> "/", "x.png").
void splitPath(const std::string& path, std::string& dir, std::string& name);
