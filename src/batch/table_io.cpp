// Rows in (lines, CSV) and out (TSV, CSV, JSON Lines), streamed.
#include "batch/table_io.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr std::size_t BlockBytes = 1 << 16;
constexpr std::size_t FlushBytes = 1 << 16;
constexpr std::string_view Bom = "\xEF\xBB\xBF";

// libcsv trims blanks around unquoted fields unless told that nothing is
// a blank: the fields pass through exactly as written.
int noBlanks(unsigned char) {
  return 0;
}

bool needsCsvQuotes(std::string_view s) {
  if (s.empty()) return false;
  if (s.front() == ' ' || s.back() == ' ' || s.front() == '\t' || s.back() == '\t') return true;
  for (char c : s)
    if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

RowReader::RowReader(std::FILE* in, Mode mode, char delimiter) : fd_(::fileno(in)), mode_(mode) {
  csv_init(&parser_, CSV_REPALL_NL);  // every line end reported: blank lines are rows
  csv_set_delim(&parser_, static_cast<unsigned char>(delimiter));
  csv_set_space_func(&parser_, noBlanks);
}

RowReader::~RowReader() {
  csv_free(&parser_);
}

// Rows and fields are reused from one block to the next: a row handed out
// is swapped with the caller's, whose storage then serves a later row.
Row& RowReader::nextSlot() {
  if (readyCount_ == ready_.size()) ready_.emplace_back();
  return ready_[readyCount_++];
}

void RowReader::fieldDone(void* field, std::size_t size, void* self) {
  auto* r = static_cast<RowReader*>(self);
  if (!r->fault_.empty()) return;  // the rest is not read
  if (size > MaxFieldBytes) {
    r->fault_ = "row " + std::to_string(r->rowsEnded_ + 1) + ": a field longer than " +
                std::to_string(MaxFieldBytes) + " bytes";
    return;
  }
  const char* text = field != nullptr ? static_cast<const char*>(field) : "";
  if (r->fieldCount_ < r->building_.size())
    r->building_[r->fieldCount_].assign(text, size);
  else
    r->building_.emplace_back(text, size);
  ++r->fieldCount_;
}

// With every line end reported, the LF of a CRLF arrives as an end of its
// own with no fields: it is not a row. A row end with no fields otherwise
// is a blank line.
void RowReader::rowDone(int terminator, void* self) {
  auto* r = static_cast<RowReader*>(self);
  if (!r->fault_.empty()) return;
  const int previous = r->lastTerminator_;
  r->lastTerminator_ = terminator;
  if (r->fieldCount_ == 0 && terminator == '\n' && previous == '\r') return;
  r->building_.resize(r->fieldCount_);
  std::swap(r->building_, r->nextSlot());
  r->fieldCount_ = 0;
  ++r->rowsEnded_;
}

// The parser is inside a quoted field (libcsv's state: a field begun with
// its opening quote, not yet closed).
static bool insideQuotedField(const csv_parser& p) {
  constexpr int FieldBegun = 2;  // libcsv's FIELD_BEGUN
  return p.quoted != 0 && p.pstate == FieldBegun;
}

void RowReader::consume(std::string_view data) {
  if (!fault_.empty()) return;  // nothing more is read
  if (mode_ == Mode::Csv) {
    csv_parse(&parser_, data.data(), data.size(), fieldDone, rowDone, this);
    if (fault_.empty() && parser_.entry_pos > MaxFieldBytes)
      fault_ = "row " + std::to_string(rowsEnded_ + 1) + ": a field longer than " +
               std::to_string(MaxFieldBytes) + " bytes";
    return;
  }
  const std::size_t known = pendingLine_.size();  // the start of a line: no line end in it
  pendingLine_ += data;
  std::size_t start = 0;
  for (std::size_t from = known;; from = start) {
    const std::size_t nl = pendingLine_.find('\n', from);
    if (nl == std::string::npos) break;
    std::size_t end = nl;
    if (end > start && pendingLine_[end - 1] == '\r') --end;
    if (end - start > MaxFieldBytes) {
      fault_ = "row " + std::to_string(rowsEnded_ + 1) + ": a line longer than " +
               std::to_string(MaxFieldBytes) + " bytes";
      pendingLine_.clear();
      return;
    }
    Row& row = nextSlot();
    row.resize(1);
    row[0].assign(pendingLine_, start, end - start);
    start = nl + 1;
    ++rowsEnded_;
  }
  pendingLine_.erase(0, start);
  if (fault_.empty() && pendingLine_.size() > MaxFieldBytes)
    fault_ = "row " + std::to_string(rowsEnded_ + 1) + ": a line longer than " +
             std::to_string(MaxFieldBytes) + " bytes";
}

// The first bytes wait in head_ until there are enough to tell a BOM.
void RowReader::consumeHead(bool atEnd) {
  if (head_.size() < Bom.size() && !atEnd) return;
  std::string_view h = head_;
  if (h.substr(0, Bom.size()) == Bom) h.remove_prefix(Bom.size());
  consume(h);
  head_.clear();
  atStart_ = false;
}

bool RowReader::fill() {
  if (!fault_.empty() && !ended_) {  // nothing more is read; what is in memory goes
    ended_ = true;
    std::string().swap(pendingLine_);
    csv_free(&parser_);
    csv_init(&parser_, CSV_REPALL_NL);
  }
  if (ended_) return false;
  // What is there, not a whole block: rows typed or piped in slowly are
  // answered as they come.
  block_.resize(BlockBytes);
  ssize_t got;
  do {
    got = ::read(fd_, block_.data(), block_.size());
  } while (got < 0 && errno == EINTR);
  const std::size_t n = got > 0 ? static_cast<std::size_t>(got) : 0;
  block_.resize(n);
  const std::string& block = block_;
  if (n == 0) {
    ended_ = true;
    if (got < 0) error_ = true;
    if (atStart_) consumeHead(true);
    if (mode_ == Mode::Csv && insideQuotedField(parser_)) {
      fault_ = "row " + std::to_string(rowsEnded_ + 1) +
               ": a quoted field begins there and is never closed";
    } else if (mode_ == Mode::Csv) {
      csv_fini(&parser_, fieldDone, rowDone, this);
    } else if (!pendingLine_.empty()) {  // a last line without its line end
      if (pendingLine_.back() == '\r') pendingLine_.pop_back();
      Row& row = nextSlot();
      row.resize(1);
      row[0].swap(pendingLine_);
      pendingLine_.clear();
    }
    return readyCount_ > 0;
  }
  if (atStart_) {
    head_ += block;
    consumeHead(false);
  } else {
    consume(block);
  }
  return true;
}

bool RowReader::wouldWait() const {
  if (rowReady() || ended_) return false;
  pollfd p{fd_, POLLIN, 0};
  int n;
  do {
    n = ::poll(&p, 1, 0);
  } while (n < 0 && errno == EINTR);
  return n == 0;  // nothing there yet (an error is found by the read)
}

bool RowReader::next(Row& row) {
  if (readyNext_ == readyCount_) {
    readyNext_ = readyCount_ = 0;
    while (readyCount_ == 0)
      if (!fill()) return false;
  }
  std::swap(row, ready_[readyNext_++]);
  ++rows_;
  return true;
}

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

RowWriter::RowWriter(std::FILE* out, TableFormat format) : out_(out), format_(format) {
  buffer_.reserve(FlushBytes * 2);
}

void RowWriter::field(std::string_view s) {
  if (format_ == TableFormat::Csv) {
    if (!needsCsvQuotes(s)) {
      buffer_ += s;
      return;
    }
    const std::size_t at = buffer_.size();
    buffer_.resize(at + 2 * s.size() + 2);  // every character a doubled quote, and two more
    const std::size_t n = csv_write(buffer_.data() + at, buffer_.size() - at, s.data(), s.size());
    buffer_.resize(at + n);
    return;
  }
  // TSV: nothing to escape is the usual case, told by one pass the compiler
  // can vectorise (any byte up to CR or a backslash sends it the slow way).
  bool special = false;
  for (char c : s) special |= static_cast<unsigned char>(c) <= '\r' || c == '\\';
  if (!special) {
    buffer_ += s;
    return;
  }
  for (char c : s) {
    switch (c) {
      case '\t':
        buffer_ += "\\t";
        break;
      case '\n':
        buffer_ += "\\n";
        break;
      case '\r':
        buffer_ += "\\r";
        break;
      case '\\':
        buffer_ += "\\\\";
        break;
      default:
        buffer_ += c;
    }
  }
}

void RowWriter::writeRow(const std::vector<std::string_view>& fields) {
  const char separator = format_ == TableFormat::Csv ? ',' : '\t';
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) buffer_ += separator;
    field(fields[i]);
  }
  buffer_ += format_ == TableFormat::Csv ? "\r\n" : "\n";  // RFC 4180 ends records with CRLF
  flushIfFull();
}

void RowWriter::writeJson(const Json& line) {
  buffer_ += line.dump(-1, ' ', false, Json::error_handler_t::replace);
  buffer_ += '\n';
  flushIfFull();
}

void RowWriter::writeJson(const Json& head, const char* key, std::string_view value) {
  const std::string text = head.dump(-1, ' ', false, Json::error_handler_t::replace);
  buffer_.append(text, 0, text.size() - 1);  // without the closing brace of the object
  if (text.size() > 2) buffer_ += ',';
  buffer_ += Json(key).dump();
  buffer_ += ':';
  buffer_ += value;
  buffer_ += "}\n";
  flushIfFull();
}

void RowWriter::writeJsonLine(std::string_view line) {
  buffer_ += line;
  buffer_ += '\n';
  flushIfFull();
}

void RowWriter::writeText(std::string_view text) {
  buffer_ += text;
  flushIfFull();
}

void RowWriter::flushIfFull() {
  if (out_ == nullptr || (buffer_.size() < FlushBytes && !flushEachRow_)) return;
  if (!failed_ && std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size())
    failed_ = true;
  if (flushEachRow_ && std::fflush(out_) != 0) failed_ = true;
  buffer_.clear();
}

bool RowWriter::finish() {
  if (out_ == nullptr) return !failed_;
  if (!failed_ && !buffer_.empty() &&
      std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size())
    failed_ = true;
  buffer_.clear();
  if (std::fflush(out_) != 0) failed_ = true;
  return !failed_;
}
