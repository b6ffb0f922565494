// Building, checking and listing the keys file (query/keys_file.h).
//
// The keys are those of the name records themselves, of the common names
// in the table of common names (data/aliases.tsv), and of every name spelt
// without umlauts (Lüsen as Luesen, Villnöß as Villnoess). The table of
// common names is UTF-8, tab-separated, with the header
//   alias istat language reason
// one common name a line: the name people use, the ISTAT code of the comune
// it means, "it" or "de" for the comune's Italian-only or German-only name
// record (empty when the comune has one name for both languages), and why
// the name is there. Empty lines and lines starting with '#' are comments.
// A common name must be new: one that has the key of its own comune's name
// adds nothing and stops the build, like a line that names no comune.
//
// Nothing here is fatal and nothing is read from the open files: the builder
// works on the table and the records it is building, the checker and the
// lister on whole files given as bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/builder.h"
#include "data/checker.h"

constexpr const char* CommonNamesHeader = "alias\tistat\tlanguage\treason";
// The table of common names is read whole, but never more than this.
constexpr std::size_t MaxCommonNamesBytes = std::size_t{16} << 20;

struct CommonName {
  int line = 0;
  std::string alias;  // code page 437, as written
  std::string istat;
  uint8_t kind = BothLanguages;  // of the name record it leads to
  std::string reason;
};

// Parses the table of common names; false with error "line N: FIELD: what"
// on the first bad line.
bool parseCommonNames(std::string_view text, std::vector<CommonName>& names, std::string& error);

// The name spelt without umlauts (ä ö ü Ä Ö Ü as ae oe ue AE OE UE), or ""
// when it has none.
std::string umlautFreeSpelling(std::string_view cp437);

// The keys file of the built records: rows is the table they were built
// from, common the common names. False with error when a key is longer than
// the file holds, a run of equal keys is longer than its counts hold, or a
// common name is wrong ("common names line N: ...").
bool buildKeysFileBytes(const std::vector<TableRow>& rows, const BuiltRecords& built,
                        const std::vector<CommonName>& common, std::string& bytes,
                        std::string& error);

// The maker of the keys file for buildDataFiles: reads the table of common
// names at commonNamesPath ("" for none) and builds terrix.key.
FurtherFilesMaker keysFileMaker(const std::string& commonNamesPath);

// Every fault of a keys file (its stored bytes) against the names file it
// belongs to: size and header, the order of both parts and the equal-key
// counts, name indexes, origins, keys that are not keys, the own key of every
// name once and right, the further keys the same in both parts. Adds them
// to report (lists up to maxListed in all, counts all).
void checkKeysBytes(std::string_view keys, std::string_view nom, CheckReport& report,
                    std::size_t maxListed = 1000);

constexpr const char* KeysDumpHeader = "key\tname_index\tname\tprovince\torigin";

// The sorted keys as UTF-8 tab-separated lines under KeysDumpHeader: the
// name record each leads to with its province code, and the origin as
// "name", "common" or "spelling". With collisionsOnly, only the
// runs of equal keys that lead to more than one comune (a comune being a
// province and a place: its Italian and German names share them), each run
// after an empty line. Expects files the checker finds sound.
void dumpKeysBytes(std::string_view keys, std::string_view nom, std::string_view coo,
                   bool collisionsOnly, std::string& out);
