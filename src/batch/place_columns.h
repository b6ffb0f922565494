// The columns that describe one comune in the batch tables, made once from
// the query core's Municipality and the extension file's entry.
//
// Columns of terrix.ext (istat_name, istat, current_province_code,
// current_province, population and the figure's date and source, the
// region of today, the cadastral code and the CAPs) are empty when the data
// directory has no such file; the others come from the record files and the
// tables.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "batch/table_io.h"
#include "data/extension_file.h"
#include "query/municipality.h"

enum PlaceColumn : int {
  ColName,  // as stored (code page 437 shown in UTF-8): "CANTù"
  ColIstatName,
  ColIstat,
  ColKind,  // italian, both, german
  ColProvinceCode,
  ColProvince,
  ColCurrentProvinceCode,
  ColCurrentProvince,
  ColRegion,
  ColLatitude,  // decimal degrees
  ColLongitude,
  ColLatitudeDms,  // 45°44′19″N
  ColLongitudeDms,
  ColPopulation,        // inhabitants, from terrix.ext
  ColPopulationDate,    // the date of that figure ("2021-01-01")
  ColPopulationSource,  // who gives it ("ISTAT")
  ColCurrentRegion,     // ISTAT's region of today ("Emilia-Romagna")
  ColCatastale,         // the cadastral code ("H501")
  ColCap,               // every CAP, runs as first-last ("00118-00199")
  // The name column's name in capitals with their accents ("CANTÙ",
  // "FORLÌ"): terrix.ext's proper name upper-cased when it is the stored
  // name, else the stored name's small accented letters made capitals.
  ColAccentedName,
  PlaceColumnCount
};

// The header names, in column order.
extern const std::array<const char*, PlaceColumnCount> PlaceColumnNames;

struct PlaceColumns {
  std::array<std::string, PlaceColumnCount> text;
  bool located = false;  // latitude and longitude known
  double latitude = 0;   // decimal degrees, rounded to the printed 6 places
  double longitude = 0;
  uint32_t population = 0;  // inhabitants, 0 when not known
  bool damaged = false;     // its records do not link up: the form says "ERRORE NEI FILE!"
};

// The columns of m; ext is its entry in terrix.ext when there is one.
PlaceColumns placeColumns(const Municipality& m, const std::optional<ExtensionEntry>& ext);

// The same columns as a JSON object: numbers as numbers, unknowns null.
Json placeJson(const PlaceColumns& place);

// The members of that object as JSON text, without its braces, as
// placeJson(place).dump() writes them: for lines written piece by piece.
std::string placeJsonMembers(const PlaceColumns& place);

// True when code (two capitals) is the province's code in the records'
// table or today's code of the place.
bool inProvince(const PlaceColumns& place, std::string_view code);
