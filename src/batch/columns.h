// The columns of a batch input: the names the command line gives for a
// format, a delimiter and a column, matched against the header row, and the
// keys the input's columns take in a JSON line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "batch/table_io.h"

// tsv, csv or jsonl.
std::optional<TableFormat> tableFormatNamed(const std::string& name);

// A delimiter given as one character or as "tab" ("\t"); nothing for a
// quote or a line end, which cannot separate fields.
std::optional<char> delimiterNamed(const std::string& name);

// The column of header called name: exactly, else ignoring the case of
// a..z and blanks around it. Nothing when no column is.
std::optional<std::size_t> columnNamed(const Row& header, const std::string& name);

// The header's names, quoted and separated by commas, at most 400
// characters: what a usage error shows when a column is not there.
std::string headerList(const Row& header);

// The keys of the input object of a JSON line for rows of width fields:
// the header names, a name that is empty or already taken (and any field
// past the header) replaced by "column N", N counted from 1.
std::vector<std::string> jsonKeys(const Row& header, std::size_t width);

// The header row (TSV and CSV; JSON Lines has none): the input's columns,
// then the added ones.
void writeHeader(RowWriter& out, const Row& inputColumns, const std::vector<const char*>& added);
