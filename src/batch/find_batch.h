// The answers of find --batch: many names at once, from lines or a CSV
// column, each answered with every comune it may mean, in one output row.
//
// A name goes through resolveName, the same resolution as F1's, so any
// matching that resolution learns serves the batch too; a code column
// holds ISTAT or cadastral codes instead, found through terrix.ext as F1
// finds them. A province column then narrows twins and flags a province
// that disagrees, and a CAP column does the same with the comuni's CAPs. One output row
// comes for each input row; a CSV's own columns pass through and the
// answer's columns follow them. With several candidates, every column holds
// each candidate's value in turn, separated by '|' (JSON Lines: an array of
// objects).
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_run.h"
#include "batch/place_columns.h"
#include "batch/table_io.h"
#include "query/dataset.h"

struct SuggestionIndex;

// What the rows are and where their names are.
struct FindBatchSetup {
  bool linesInput = true;                 // one name a line; else CSV records under header
  Row header = {"query"};                 // the input's columns
  std::size_t nameAt = 0;                 // the column of the names
  bool namesRead = true;                  // false: codes alone (nameAt is not read)
  std::optional<std::size_t> provinceAt;  // the column of province codes, if any
  // The column of ISTAT ("058091", "58091") or cadastral ("H501") codes:
  // a row whose code is not blank is answered by its code, else by its name.
  std::optional<std::size_t> codeAt;
  std::optional<std::size_t> capAt;  // the column of CAPs ("20121"), if any
  bool exact = false;                // stored names only, as an indexed join would find them
  // Held around every read of the data set when given. A data set is read
  // from any number of threads at once without one: the programs pass none.
  std::mutex* dataLock = nullptr;
  // The names nearest to one that finds nothing (query/suggest.h), as rows
  // `suggested` with a score column; none without it, or with exact.
  const SuggestionIndex* suggestions = nullptr;
};

// The columns find --batch adds after the input's: status, candidates and
// the place columns.
// With scored (suggestions asked, not exact) the score follows: for a
// suggested row each candidate's edit distance from the name (1 or 2),
// empty for the others.
const std::vector<const char*>& findAnswerColumnNames(bool scored = false);

// One name's answer as values, for a program that embeds the engine (the
// Python module): the row's status word and its candidates' columns, as a
// row would write them. Valid until the next answer of the same FindBatch.
struct FindAnswer {
  const char* status = "";
  const std::vector<const PlaceColumns*>* places = nullptr;
  bool former = false;  // a candidate was reached through a former name (former_name)
};

// Answers rows one after the other. Answers are remembered in a table of
// fixed size (a name answered twice reads nothing the second time): memory
// depends on neither the number of rows nor the names seen. One FindBatch
// serves one thread; its siblings, on other threads, share its table.
class FindBatch : public RowAnswerer {
 public:
  // Answers from ds, which must outlive it (and its siblings).
  FindBatch(const DataSet& ds, const FindBatchSetup& setup);
  struct SharedAnswers {};
  FindBatch(const FindBatch& sharing, SharedAnswers);  // sibling()
  ~FindBatch() override;
  // Another FindBatch of the same setup, for another thread, sharing this
  // one's remembered answers (it lives as long as any of them).
  std::unique_ptr<FindBatch> sibling() const;
  FindBatch(const FindBatch&) = delete;
  FindBatch& operator=(const FindBatch&) = delete;

  // The header row of the output (none for JSON Lines).
  void writeHeader(RowWriter& out) const;

  // Writes the answer of row to out. A CSV row shorter than the header is
  // padded with empty fields first (the columns line up); a longer one keeps
  // its extra fields before the answer.
  void answerRow(Row& row, RowWriter& out) override;

  // The answer for a name, a province text and a CAP (empty: none), as
  // answerRow gives it for a row of them.
  FindAnswer answer(std::string_view name, std::string_view province, std::string_view cap = {});
  // The last answer as the fields answerRow writes after the input's in
  // TSV or CSV (findAnswerColumnNames): valid until the next call.
  const std::vector<std::string_view>& answerFields();
  // Whether rows end in the score column (findAnswerColumnNames).
  bool scored() const { return setup_->suggestions != nullptr && !setup_->exact; }

 private:
  struct State;
  std::shared_ptr<const FindBatchSetup> setup_;  // shared by the siblings
  std::unique_ptr<State> state_;
};
