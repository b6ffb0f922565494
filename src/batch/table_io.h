// Tables in and out for the batch commands: rows read one at a time from
// lines or CSV, rows written as TSV, CSV or JSON Lines.
//
// Nothing here holds more than one input block and the rows it completed:
// memory stays the same however many rows pass through. CSV is read and
// written with libcsv (RFC 4180: quoted fields with commas, quotes and line
// breaks inside), JSON written with nlohmann-json; only TSV, which has no
// quoting, is escaped here (\t \n \r \\, the usual convention).
#pragma once

#include <csv.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

using Json = nlohmann::ordered_json;  // keys in the order they are set

using Row = std::vector<std::string>;

// Reads rows from a stream: whole lines (one field each; a final line
// without its line end counts, CR before LF is dropped), or CSV records. A
// UTF-8 BOM at the start is dropped. A blank line is a row (of one empty
// field, or none in CSV), never skipped.
//
// Memory stays bounded: a field (a line in Lines) longer than MaxFieldBytes
// ends the reading with a fault naming its row, and so does a CSV input
// that ends inside a quoted field (the row where that field began); the
// rows before are read as usual.
class RowReader {
 public:
  enum class Mode { Lines, Csv };
  static constexpr std::size_t MaxFieldBytes = std::size_t{1} << 20;
  RowReader(std::FILE* in, Mode mode, char delimiter = ',');
  ~RowReader();
  RowReader(const RowReader&) = delete;
  RowReader& operator=(const RowReader&) = delete;

  // The next row; false at the end of the input or on a read error
  // (readError then tells which).
  bool next(Row& row);
  bool readError() const { return error_; }
  // What is wrong with the input when the reading stopped at a fault
  // ("row 12: ..."), else empty.
  const std::string& inputFault() const { return fault_; }
  // True when the next row is already read: next() then returns at once,
  // without waiting for the input.
  bool rowReady() const { return readyNext_ < readyCount_; }
  // True when next() would wait for the input: no row ready and nothing to
  // read at once (a pipe or a terminal that is quiet; never a file).
  bool wouldWait() const;
  int64_t rowsRead() const { return rows_; }

 private:
  bool fill();  // reads one block; false at the end
  void consume(std::string_view data);
  Row& nextSlot();
  void consumeHead(bool atEnd);
  static void fieldDone(void* field, std::size_t size, void* self);
  static void rowDone(int terminator, void* self);

  int fd_;  // read directly: a block is whatever the stream has ready
  Mode mode_;
  csv_parser parser_{};
  bool atStart_ = true;
  bool ended_ = false;
  bool error_ = false;
  int64_t rows_ = 0;
  std::string head_;         // the first bytes, until a BOM can be told
  std::string pendingLine_;  // Lines: the start of a line the block cut
  std::string block_;        // the block being read
  Row building_;             // Csv: the fields of the record being read
  std::size_t fieldCount_ = 0;
  int lastTerminator_ = 0;
  int64_t rowsEnded_ = 0;  // rows completed by the parser (the next one is rowsEnded_ + 1)
  std::string fault_;
  std::vector<Row> ready_;  // rows completed by the last block: readyNext_..readyCount_-1
  std::size_t readyCount_ = 0, readyNext_ = 0;
};

enum class TableFormat { Tsv, Csv, JsonLines };

// Writes rows to a stream through a buffer; every write error is kept and
// reported by finish(). Without a stream (out null) the rows stay in the
// buffer (text()) for a caller that writes them later, in order, with
// writeText: a worker of a batch run on many threads.
class RowWriter {
 public:
  RowWriter(std::FILE* out, TableFormat format);
  // Every row written out at once (for a person typing the input).
  void flushEachRow(bool on) { flushEachRow_ = on; }
  TableFormat format() const { return format_; }
  void writeRow(const std::vector<std::string_view>& fields);  // TSV, CSV
  void writeJson(const Json& line);                            // JSON Lines
  // A JSON line of head's members and then key with value, a JSON text that
  // nlohmann-json dumped before (an answer's array, kept for the rows that
  // repeat it): the object is dumped once and value spliced in as its last
  // member. head is an object.
  void writeJson(const Json& head, const char* key, std::string_view value);
  void writeJsonLine(std::string_view line);  // JSON text made by the caller
  void writeText(std::string_view text);      // rows another RowWriter formatted
  std::string& text() { return buffer_; }     // what is not written yet
  bool finish();                              // flushes; false when any write failed
  // A write has failed (a full disk, a closed pipe with SIGPIPE ignored):
  // the batch stops reading, since nothing more can reach the output.
  bool failed() const { return failed_; }

 private:
  void field(std::string_view text);
  void flushIfFull();

  std::FILE* out_;
  TableFormat format_;
  std::string buffer_;
  bool failed_ = false;
  bool flushEachRow_ = false;
};
