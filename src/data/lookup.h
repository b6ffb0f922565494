// Lookup by name (F1) and the display of one municipality in the form.
//
// lookupByName finds the typed name by binary search over the names file,
// reads the coordinate record it points to and fills the form's result
// fields through showMunicipality, which the search listing's selection
// shares. Nothing is drawn: every result goes into the field store.
#pragma once

#include <array>
#include <cstdint>

#include "base/text.h"
#include "data/records.h"

// The 35 bytes a name is compared by, blank-padded like a stored name.
using RecordName = std::array<char, RecordNameLength>;

// What one lookup came to (the form shows the same through field 41).
enum class LookupOutcome : uint8_t {
  EmptyQuery,        // "Manca il nome del comune!"
  NotFound,          // "Comune inesistente!"
  Found,             // shown, field 41 untouched
  BadBackReference,  // shown from the records as read, "ERRORE NEI FILE!"
  BadCoordIndex,     // coordinate record outside the file: name only, "ERRORE NEI FILE!"
};

// F1: field 15 -> the result fields, the message in field 41.
void lookupByName();
// lookupByName's work, with its outcome for callers that need it.
LookupOutcome lookupName();

// Fields 18, 21, 24..40 and 49 from a name record and its coordinate
// record; sets NameLanguage from name.kind.
void showMunicipality(const NameRecord& name, const CoordRecord& coord);

// For a name whose coordinate record is outside the coordinates file:
// blanks the population, writes the place line and the language, and
// leaves the coordinate fields as they are.
void showNameOnly(const NameRecord& name);

// The place line of field 21: "Torino (TO) Piemonte".
Text placeLine(const NameRecord& name);

// The query as compared: the first 35 bytes of text, blank-padded.
RecordName recordNameOf(const Text& text);

// The binary search over the names file. Returns true with *index set and
// the record found as CurrentNameRecord. Reads only records 0..NameCount-1,
// at most ceil(log2(NameCount)) + 2 of them; finds nothing in an empty file.
bool findNameRecord(const RecordName& query, uint16_t* index);

// Positions and reads the coordinate record that name points to, making it
// CurrentCoordRecord. Returns false, reading nothing, when coordIndex lies
// outside the coordinates file.
bool readLinkedCoordRecord(const NameRecord& name);
