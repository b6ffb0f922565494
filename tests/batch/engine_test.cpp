// The batch engine's parts on their own: rows read from lines and CSV as
// spreadsheets write them, rows written as TSV, CSV and JSON Lines, the
// header's columns and JSON keys, and points read from text.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "batch/batch_run.h"
#include "batch/columns.h"
#include "batch/json_text.h"
#include "batch/near_batch.h"
#include "batch/table_io.h"

namespace {

// Every row of text as RowReader reads it in mode.
std::vector<Row> readAll(const std::string& text, RowReader::Mode mode, char delimiter = ',') {
  std::FILE* f = std::tmpfile();
  EXPECT_NE(f, nullptr);
  // The length is passed explicitly, so a zero byte in text would not cut the input short.
  std::fwrite(text.data(), 1, text.size(), f);
  std::fflush(f);
  // Going back to the start also satisfies C's rule for turning one stream from writing to
  // reading; without it the reader would begin behind the text and find no rows.
  std::rewind(f);
  std::vector<Row> rows;
  {
    // The inner block ends the reader's life before the file it reads from is closed.
    RowReader reader(f, mode, delimiter);
    Row row;
    while (reader.next(row)) rows.push_back(row);
    // next() returns false at a fault as well as at the end, so without this check a failed read
    // would pass for a short table.
    EXPECT_FALSE(reader.readError());
  }
  std::fclose(f);
  return rows;
}

// What RowWriter writes for the rows (or JSON lines) that write puts.
template <class Write>
std::string written(TableFormat format, Write write) {
  std::FILE* f = std::tmpfile();
  EXPECT_NE(f, nullptr);
  {
    RowWriter out(f, format);
    write(out);
    // The rows count as written only once finish() succeeds, so it comes before the stream is
    // rewound and read back.
    EXPECT_TRUE(out.finish());
  }
  std::rewind(f);
  std::string text;
  char buffer[4096];
  // The count from fread decides how much is appended: the buffer has no terminator, and the last
  // piece is usually shorter than 4096 bytes.
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  std::fclose(f);
  return text;
}

// Faults in the input stop the reading with the row they are in: a CSV
// that ends inside a quoted field (the row where it began), a field or a
// line longer than the reader keeps in memory. The rows before come out.
TEST(RowReader, FaultsNameTheirRow) {
  // One byte over the limit, used once as a CSV field and once as a whole line.
  const std::string huge(RowReader::MaxFieldBytes + 1, 'x');
  struct Case {
    const char* what;
    std::string text;
    RowReader::Mode mode;
    std::size_t rowsBefore;
    std::string fault;  // empty: none
  } cases[] = {
      {"closed quotes", "a,b\n\"x\ny\",1\n", RowReader::Mode::Csv, 2, ""},
      {"an open quote", "a,b\n1,2\n\"x,3\n4,5\n", RowReader::Mode::Csv, 2,
       "row 3: a quoted field begins there and is never closed"},
      {"an open quote after lines inside it", "a\n\"x\ny\nz\n", RowReader::Mode::Csv, 1,
       "row 2: a quoted field"},
      {"a long field", "a,b\n1," + huge + "\n", RowReader::Mode::Csv, 1,
       "row 2: a field longer than"},
      {"a long line", "Roma\n" + huge + "\nMilano\n", RowReader::Mode::Lines, 1,
       "row 2: a line longer than"},
  };
  // In "an open quote" the quote opens on row 3 and swallows "4,5", so two rows come out and the
  // fault says row 3. "Closed quotes" has three lines but two rows, because the break inside the
  // quotes belongs to the field.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::fwrite(c.text.data(), 1, c.text.size(), f);
    std::fflush(f);
    std::rewind(f);
    std::size_t rows = 0;
    std::string fault;
    {
      RowReader reader(f, c.mode);
      Row row;
      while (reader.next(row)) ++rows;
      // Copied out while the reader still exists, since the comparison happens after its block.
      fault = reader.inputFault();
    }
    std::fclose(f);
    EXPECT_EQ(rows, c.rowsBefore);
    // An empty expectation needs its own branch: every string starts with "", so the prefix test
    // below would accept any fault as none.
    if (c.fault.empty())
      EXPECT_EQ(fault, "");
    else
      EXPECT_EQ(fault.rfind(c.fault, 0), 0u) << fault;
  }
}

TEST(RowReader, LinesAndCsvAsSpreadsheetsWriteThem) {
  struct Case {
    const char* what;
    std::string text;
    RowReader::Mode mode;
    std::vector<Row> rows;
  };
  // A blank line differs by mode: as a line it is a row with one empty field, {""}, as CSV a row
  // without fields, {}. The BOM must vanish in both modes, or the first name or column would carry
  // three extra bytes.
  const Case cases[] = {
      {"lines: BOM, CRLF, a blank line, no final line end",
       "\xEF\xBB\xBFRoma\r\n\nMilano\r\nComo",
       RowReader::Mode::Lines,
       {{"Roma"}, {""}, {"Milano"}, {"Como"}}},
      {"lines: blanks kept as typed", "  Roma \n", RowReader::Mode::Lines, {{"  Roma "}}},
      {"csv: quotes, commas and a line break inside fields, CRLF",
       "a,b\r\n\"x, y\",\"say \"\"hi\"\"\"\r\n\"two\nlines\",z\r\n",
       RowReader::Mode::Csv,
       {{"a", "b"}, {"x, y", "say \"hi\""}, {"two\nlines", "z"}}},
      {"csv: a blank line is a row of no fields, blanks around fields kept",
       "a,b\n\n c , d\n",
       RowReader::Mode::Csv,
       {{"a", "b"}, {}, {" c ", " d"}}},
      {"csv: a BOM before the header",
       "\xEF\xBB\xBFname\nRoma",
       RowReader::Mode::Csv,
       {{"name"}, {"Roma"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(readAll(c.text, c.mode), c.rows) << c.what;
  // With ';' as the delimiter a comma is plain content, so "1,5" stays one field without quotes.
  EXPECT_EQ(readAll("a;b\n1,5;2\n", RowReader::Mode::Csv, ';'),
            (std::vector<Row>{{"a", "b"}, {"1,5", "2"}}));
}

TEST(RowWriter, EachFormatEscapesWhatItMust) {
  const std::vector<std::string_view> fields = {"plain", "a\tb\\c\nd", "x, \"y\"", " edge "};
  EXPECT_EQ(written(TableFormat::Tsv, [&](RowWriter& out) { out.writeRow(fields); }),
            "plain\ta\\tb\\\\c\\nd\tx, \"y\"\t edge \n");
  // CSV quotes instead of escaping: tab and line feed stay raw inside the quotes, inner quotes are
  // doubled, outer blanks cause quoting too, and the row ends in CRLF.
  EXPECT_EQ(written(TableFormat::Csv, [&](RowWriter& out) { out.writeRow(fields); }),
            "plain,\"a\tb\\c\nd\",\"x, \"\"y\"\"\",\" edge \"\r\n");
  // The spliced member follows the object's own, after a comma when it has any.
  const std::string json = written(TableFormat::JsonLines, [](RowWriter& out) {
    Json head = Json::object();
    head["query"] = "Cant\xC3\xB9";
    // The third argument is JSON text that goes in as it is; quoted, it would come out as the
    // string "[1,2]" and not as a list.
    out.writeJson(head, "candidates", "[1,2]");
    out.writeJson(Json::object(), "candidates", "[]");
    Json bad = Json::object();
    bad["x"] = "\xFF";  // not UTF-8: replaced, never a broken line
    out.writeJson(bad);
  });
  EXPECT_EQ(json,
            "{\"query\":\"Cant\xC3\xB9\",\"candidates\":[1,2]}\n{\"candidates\":[]}\n"
            "{\"x\":\"\xEF\xBF\xBD\"}\n");
}

TEST(Columns, NamesFormatsDelimitersAndJsonKeys) {
  // Holds the awkward headers on purpose: blanks around a name, an empty name and a repeated one.
  const Row header = {"id", " Comune ", "prov", "", "prov"};
  EXPECT_EQ(columnNamed(header, "id"), 0u);
  EXPECT_EQ(columnNamed(header, "COMUNE"), 1u);  // case and blanks ignored
  EXPECT_EQ(columnNamed(header, "prov"), 2u);    // the first of twins
  EXPECT_EQ(columnNamed(header, "city"), std::nullopt);
  // Folded, both names match and the first would win with 0; the exact spelling at 1 has to be
  // preferred.
  EXPECT_EQ(columnNamed({"Prov", "prov"}, "prov"), 1u);  // exact wins over folded
  // Six keys from five columns: the empty name at index 3, the second "prov" at index 4 and the
  // column past the header at index 5 each get "column" and their number counted from 1.
  EXPECT_EQ(jsonKeys(header, 6), (std::vector<std::string>{"id", " Comune ", "prov", "column 4",
                                                           "column 5", "column 6"}));
  EXPECT_EQ(headerList({"a", "b"}), "\"a\", \"b\"");

  EXPECT_EQ(tableFormatNamed("jsonl"), TableFormat::JsonLines);
  EXPECT_EQ(tableFormatNamed("json"), std::nullopt);
  EXPECT_EQ(delimiterNamed("tab"), '\t');
  EXPECT_EQ(delimiterNamed(";"), ';');
  // The quote cannot delimit fields, as CSV already uses it to enclose them.
  EXPECT_EQ(delimiterNamed("\""), std::nullopt);
  EXPECT_EQ(delimiterNamed(";;"), std::nullopt);
}

TEST(Points, LinesOfTwoCoordinates) {
  struct Case {
    const char* line;
    bool valid;
    double lat, lon;
  };
  // Sexagesimal input adds minutes/60 and seconds/3600: 9:15:36 is 9 + 0.25 + 0.01 = 9.26. An
  // exponent is refused even where its value, 10 for "1e1", would be in range.
  const Case cases[] = {
      {"45.4642 9.19", true, 45.4642, 9.19},
      {"45.4642,9.19", true, 45.4642, 9.19},
      {"45,4642;9,19", true, 45.4642, 9.19},  // ';' or blanks: the comma is decimal
      {"45:30 9:15:36", true, 45.5, 9.26},
      {"-33.9\t151.2", true, -33.9, 151.2},
      {"45:60:00 9:00:00", false, 0, 0},  // minutes of 60
      {"91 0", false, 0, 0},
      {"0 181", false, 0, 0},
      {"45.1 9.2 3", false, 0, 0},
      {"1e1 9", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const Case& c : cases) {
    const std::optional<Point> p = pointOfLine(c.line);
    EXPECT_EQ(p.has_value(), c.valid) << c.line;
    // Both conditions are needed: a wrongly refused line leaves p empty, and a wrongly accepted
    // one has no expected coordinates to compare with.
    if (p && c.valid) {
      EXPECT_NEAR(p->lat, c.lat, 1e-9) << c.line;
      EXPECT_NEAR(p->lon, c.lon, 1e-9) << c.line;
    }
  }
}

// Answers a row with its text and the thread's number, after a pause that
// varies, so that chunks finish out of order.
class EchoAnswerer : public RowAnswerer {
 public:
  explicit EchoAnswerer(int id) : id_(id) {}
  void answerRow(Row& row, RowWriter& out) override {
    // Needs a row with at least one field, which a reader in Lines mode gives even for a blank
    // line. "row 2xx" has 7 characters and pauses, "row 1x" has 6 and does not.
    if (row[0].size() % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
    out.writeRow({row[0], std::to_string(id_)});
  }

 private:
  int id_;
};

TEST(BatchRun, EveryRowOnceInInputOrderOnAnyNumberOfThreads) {
  std::string input;
  // The number makes every row unique, and the 0 to 12 added letters vary the lengths on which the
  // pause depends.
  for (int i = 0; i < 5000; ++i)
    input += "row " + std::to_string(i) + std::string(i % 13, 'x') + "\n";
  for (int jobs : {1, 2, 5}) {
    // Chunks of 1 row give the most hand-overs, 64 leaves a last chunk of 8 rows (5000 - 78 * 64),
    // and 10000 puts the whole input into one chunk, with less work than threads.
    for (std::size_t chunkRows : {std::size_t{1}, std::size_t{64}, std::size_t{10000}}) {
      std::FILE* in = std::tmpfile();
      std::fwrite(input.data(), 1, input.size(), in);
      std::rewind(in);
      // Atomic, so that numbers stay unique whichever thread calls the factory.
      std::atomic<int> made{0};
      // A plain integer: the callback has to run for one row at a time, with row numbers counting
      // up from 1.
      int64_t seen = 0;
      const std::string text = written(TableFormat::Tsv, [&](RowWriter& out) {
        RowReader reader(in, RowReader::Mode::Lines);
        const int64_t rows = runBatch(
            reader, out, BatchRunOptions{jobs, chunkRows},
            [&made] { return std::make_unique<EchoAnswerer>(made++); },
            [&seen](const Row&, int64_t n) { EXPECT_EQ(n, ++seen); });
        EXPECT_EQ(rows, 5000);
      });
      std::fclose(in);
      // One answerer per job, even when a single chunk leaves some of them without a row.
      EXPECT_EQ(made, jobs);
      // The rows in order, each answered by one of the threads.
      std::size_t at = 0;
      for (int i = 0; i < 5000; ++i) {
        // Stops at the tab, because the thread number after it may differ from run to run.
        const std::string want = "row " + std::to_string(i) + std::string(i % 13, 'x') + "\t";
        ASSERT_EQ(text.compare(at, want.size(), want), 0) << "jobs " << jobs << " row " << i;
        at = text.find('\n', at) + 1;
      }
      // Ending exactly at the end of the text rules out a row written twice or left over after the
      // last one.
      EXPECT_EQ(at, text.size());
    }
  }
}

TEST(JsonText, AsNlohmannJsonDumpsTheSameValues) {
  // The fixed seed gives the same numbers on every run, so a mismatch can be reproduced.
  std::mt19937_64 random(17);
  std::uniform_real_distribution<double> degrees(-180, 180);
  // Chosen for the forms a number can take: negative zero, whole values that keep their ".0",
  // exponents in both directions and the smallest positive double.
  std::vector<double> numbers = {0.0,  -0.0,           1.0,  45.0,   45.466667, 0.1,
                                 1e-7, 123456789012.5, 1e21, 5e-324, 293.11};
  for (int i = 0; i < 20000; ++i) {
    const double d = degrees(random);
    numbers.push_back(d);
    // Rounded values have short decimal forms, unlike the raw random ones, which need up to 17
    // digits.
    numbers.push_back(std::round(d * 1e6) / 1e6);
    numbers.push_back(std::round(d * 1000) / 1000);
  }
  for (double d : numbers) {
    std::string ours;
    appendJsonNumber(ours, d);
    // Stops at the first mismatch, as there are some 60,000 numbers to report otherwise.
    ASSERT_EQ(ours, Json(d).dump()) << d;
  }
  // The later entries are malformed UTF-8 of different kinds: a stray byte, a sequence cut short,
  // an overlong '/', the surrogate U+D800 and a value just past U+10FFFF.
  const std::string strings[] = {"",
                                 "Roma",
                                 "Cant\xC3\xB9",
                                 "say \"hi\"",
                                 "back\\slash",
                                 "tab\tnew\nline\x01\x1F\x7F",
                                 "latin-1 \xF9",
                                 "cut \xC3",
                                 "overlong \xC0\xAF",
                                 "surrogate \xED\xA0\x80",
                                 "beyond \xF4\x90\x80\x80",
                                 "four \xF0\x9F\x98\x80",
                                 "three \xE2\x80\xB2"};
  for (const std::string& s : strings) {
    std::string ours;
    appendJsonString(ours, s);
    // The replace handler is needed because dump() throws on malformed UTF-8 by default; the -1
    // asks for output on one line.
    EXPECT_EQ(ours, Json(s).dump(-1, ' ', false, Json::error_handler_t::replace)) << s;
  }
  EXPECT_TRUE(distinctKeys({"a", "b", "column 3"}));
  EXPECT_FALSE(distinctKeys({"a", "column 2", "column 2"}));
}

}  // namespace
