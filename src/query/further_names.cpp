// Former names and codes of the comuni, read from terrix.ext's further names.
#include "query/further_names.h"

#include <algorithm>

#include "data/extension_file.h"
#include "query/municipality.h"

namespace {

// Resolves a typed text through the further names of the extension file: former names, suppressed
// comuni, codes and CAPs. resolveFurtherNames first tries the form of a CAP beside a name, which
// resolves the name part by itself through resolveName, and then looks up the whole text;
// appendFormerComuni adds former names behind candidates a result already has. Each hit carries a
// name index, from which the municipality of today is read, counted in the caller's reads. Where
// former names are recorded, res.formerNames and res.formerYears run parallel to res.candidates.
bool isCapText(std::string_view s) {
  return s.size() == 5 && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// The result is a view into s. A text made only of dropped characters returns early, because
// substr with npos as its start would throw.
std::string_view trimmed(std::string_view s, std::string_view drop) {
  const std::size_t first = s.find_first_not_of(drop);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(drop) - first + 1);
}

// Compares province and place instead of the name index, since one comune can have two name
// records, an Italian and a German one.
bool sameComune(const Municipality& a, const Municipality& b) {
  return a.province == b.province && a.latOffset == b.latOffset && a.lonOffset == b.lonOffset;
}

// For a record of blanks only, find_last_not_of gives npos, which wraps to 0 when 1 is added, so
// the whole string is erased.
std::string storedName(const Municipality& m) {
  std::string s(m.name.data(), m.name.size());
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// A CAP before or after a name ("20121 Milano", "Milano 20121", "20121 -
// Milano"): the comuni of the name that the CAP serves, or else those of the
// name; false when the text is not of that form or the name names nothing.
bool resolveCapAndName(const DataSet& ds, std::string_view text, Resolution& res,
                       RecordReads* reads) {
  std::string_view cap, name;
  if (text.size() > 6 && isCapText(text.substr(0, 5)) && text[5] == ' ') {
    cap = text.substr(0, 5);
    // Dropping the separators as well as blanks turns the rest of "20121 - Milano", which is "-
    // Milano", into "Milano".
    name = trimmed(text.substr(6), " -,");
  } else if (text.size() > 6 && isCapText(text.substr(text.size() - 5)) &&
             text[text.size() - 6] == ' ') {
    cap = text.substr(text.size() - 5);
    name = trimmed(text.substr(0, text.size() - 6), " -,");
  } else {
    return false;
  }
  // "20121 -" passes the length test, but trimming its separators leaves no name.
  if (name.empty()) return false;
  Resolution named = resolveName(ds, name, {}, reads);
  if (named.candidates.empty()) return false;
  std::vector<Municipality> served;
  for (const ExtraName& x : findExtraNames(ds.extensionFile, cap)) {
    if (x.kind != ExtraCap) continue;
    const Municipality byCap =
        readMunicipality(ds, x.nameIndex, readNameAt(ds, x.nameIndex, reads), reads);
    for (const Municipality& m : named.candidates)
      if (sameComune(m, byCap)) served.push_back(m);
  }
  // A CAP only narrows the choice: when it serves none of the named comuni, or is unknown, the
  // candidates of the name all stay.
  res.candidates = served.empty() ? named.candidates : served;
  res.match = named.match;
  return true;
}

}  // namespace

std::string formerNote(std::string_view former, uint16_t year, bool suppressed,
                       std::string_view today) {
  return std::string(former) + (suppressed ? ": soppresso nel " : ": nome fino al ") +
         std::to_string(year) + ", ora " + std::string(today);
}

bool resolveFurtherNames(const DataSet& ds, const Text& query, Resolution& res,
                         RecordReads* reads) {
  const std::string text(trimmed(trimBlanks(query).view(), " "));
  if (text.empty()) return false;
  if (resolveCapAndName(ds, text, res, reads)) return true;
  const std::vector<ExtraName> found = findExtraNames(ds.extensionFile, text);
  if (found.empty()) return false;
  std::vector<Municipality> candidates;
  std::string note;
  std::vector<std::string> formerNames;
  std::vector<uint16_t> formerYears;
  bool anyFormer = false;
  for (const ExtraName& x : found) {
    const Municipality m =
        readMunicipality(ds, x.nameIndex, readNameAt(ds, x.nameIndex, reads), reads);
    // Several further names can lead to one name record; the first hit gives the candidate its
    // former name and year, later ones are skipped.
    if (std::any_of(candidates.begin(), candidates.end(),
                    [&m](const Municipality& c) { return c.nameIndex == m.nameIndex; }))
      continue;
    const bool former = x.kind == ExtraFormerName || x.kind == ExtraFormerComune;
    if (note.empty() && former)
      note = formerNote(text, x.year, x.kind == ExtraFormerComune, storedName(m));
    anyFormer = anyFormer || former;
    // These grow in step with candidates, so a hit by code gets an empty name and year 0 to keep
    // the later indexes aligned.
    formerNames.push_back(former ? text : std::string());
    formerYears.push_back(former ? x.year : 0);
    candidates.push_back(m);
  }
  res.candidates = std::move(candidates);
  if (anyFormer) {
    res.formerNames = std::move(formerNames);
    res.formerYears = std::move(formerYears);
  }
  res.match = ResolveMatch::Key;
  if (res.candidates.size() == 1) res.note = note;  // one comune of today: what became of it
  return true;
}

void appendFormerComuni(const DataSet& ds, const Text& query, uint8_t province, Resolution& res,
                        RecordReads* reads) {
  const std::string text(trimmed(trimBlanks(query).view(), " "));
  if (text.empty()) return;
  for (const ExtraName& x : findExtraNames(ds.extensionFile, text)) {
    if (x.kind != ExtraFormerName && x.kind != ExtraFormerComune) continue;
    const Municipality m =
        readMunicipality(ds, x.nameIndex, readNameAt(ds, x.nameIndex, reads), reads);
    if (province != 0 && m.province != province) continue;
    // Looks at the candidates appended by this loop too, and also skips a comune that is already
    // there under its other name.
    if (std::any_of(res.candidates.begin(), res.candidates.end(), [&m](const Municipality& c) {
          return c.nameIndex == m.nameIndex || sameComune(c, m);
        }))
      continue;
    // SIZE_MAX means that nothing has been appended yet, so only the first addition sets where the
    // former ones begin.
    if (res.formerFrom == SIZE_MAX) res.formerFrom = res.candidates.size();
    res.formerNotes.push_back(formerNote(text, x.year, x.kind == ExtraFormerComune, storedName(m)));
    // Pads the entries of the comuni of today before pushing: with two candidates both lists grow
    // to 2, and the new entry lands at index 2, where the candidate goes next. formerNotes is not
    // padded and gets one entry for each appended candidate.
    res.formerNames.resize(res.candidates.size());
    res.formerYears.resize(res.candidates.size());
    res.formerNames.push_back(text);
    res.formerYears.push_back(x.year);
    res.candidates.push_back(m);
  }
}
