// One comune's columns: text for TSV and CSV, an object for JSON Lines.
#include "batch/place_columns.h"

#include <cmath>
#include <cstdio>

#include "base/cp437.h"
#include "base/text.h"
#include "batch/json_text.h"
#include "data/format.h"
#include "data/tables.h"
#include "query/nearest.h"

// Indexed by PlaceColumn, so the order must follow the enum. placeJsonMembers writes these names
// as keys without escaping, so they must stay plain ASCII.
const std::array<const char*, PlaceColumnCount> PlaceColumnNames = {
    "name",
    "istat_name",
    "istat",
    "kind",
    "province_code",
    "province",
    "current_province_code",
    "current_province",
    "region",
    "latitude",
    "longitude",
    "latitude_dms",
    "longitude_dms",
    "population",
    "population_date",
    "population_source",
    "current_region",
    "catastale",
    "cap",
    "accented_name",
};

namespace {

// Blanks are trimmed while the text is still in code page 437, before conversion.
std::string utf8(std::string_view cp437) {
  return cp437ToUtf8(trimBlanks(Text(cp437)).view());
}

// A value outside the three known kinds is shown as its number instead of being hidden.
std::string kindWord(uint8_t kind) {
  switch (kind) {
    case ItalianOnly:
      return "italian";
    case BothLanguages:
      return "both";
    case GermanOnly:
      return "german";
    default:
      return std::to_string(kind);
  }
}

std::string decimalDegrees(double degrees) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6f", degrees);
  return buffer;
}

// 45°44′19″N
std::string dmsText(uint8_t degrees, uint8_t minutes, uint8_t seconds, char hemisphere) {
  // The signs take 2, 3 and 3 bytes in UTF-8. Even three-digit values need only 18 bytes and the
  // final zero, well within 32.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%u\u00B0%02u\u2032%02u\u2033%c", unsigned{degrees},
                unsigned{minutes}, unsigned{seconds}, hemisphere);
  return buffer;
}

// One code point of UTF-8 text in capitals: a..z, the Latin-1 letters
// (à as À; ß and ÿ stay) and the pairs of Latin Extended-A (š as Š).
char32_t upperLetter(char32_t u) {
  if (u >= 'a' && u <= 'z') return u - 32;
  // U+00F7 is the division sign in the middle of the letters; subtracting 32 would turn it into
  // the multiplication sign.
  if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return u - 32;
  // In the even ranges the capital has the even number, in the odd ranges the odd one, so the
  // small letter is always one above: U+0161 gives U+0160, U+017E gives U+017D. U+0138 and U+0149
  // lie between the ranges and stay.
  const bool evenPairs = (u >= 0x100 && u <= 0x137) || (u >= 0x14A && u <= 0x177);
  const bool oddPairs = (u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E);
  if ((evenPairs && u % 2 == 1) || (oddPairs && u % 2 == 0)) return u - 1;
  return u;
}

// UTF-8 text in capitals (upperLetter); bytes that are no UTF-8 pass as
// they are.
std::string upperUtf8(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      out.push_back(b >= 'a' && b <= 'z' ? static_cast<char>(b - 32) : static_cast<char>(b));
      ++i;
    } else if ((b & 0xE0) == 0xC0 && i + 1 < text.size() &&
               (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
      // Two-byte sequences are enough, since upperLetter changes nothing above U+017E. For è,
      // bytes C3 A8, this gives 0xC0 | 0x28 = U+00E8, written back as U+00C8.
      const char32_t u =
          (char32_t{b & 0x1Fu} << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
      appendUtf8(out, upperLetter(u));
      i += 2;
    } else {
      // Longer sequences also come through here byte by byte. Their continuation bytes look
      // neither like ASCII nor like a two-byte lead, so they are copied whole.
      out.push_back(text[i]);
      ++i;
    }
  }
  return out;
}

// ColAccentedName of a comune whose stored name is stored (code page 437,
// blanks after it dropped) and whose proper name is proper (UTF-8, or empty).
std::string accentedName(std::string_view stored, std::string_view proper) {
  // The proper name is used only if, folded to code page 437 capitals, it equals the stored name
  // exactly; hence stored must come without its padding. The capitals are made in UTF-8 because
  // code page 437 has ù but no Ù.
  if (!proper.empty() && upperText(Text(typedUtf8ToCp437(proper))).view() == stored)
    return upperUtf8(proper);
  return upperUtf8(cp437ToUtf8(stored));
}

}  // namespace

PlaceColumns placeColumns(const Municipality& m, const std::optional<ExtensionEntry>& ext) {
  PlaceColumns p;
  p.damaged = m.link != LinkState::Sound;
  auto& t = p.text;
  t[ColName] = utf8(std::string_view(m.name.data(), m.name.size()));
  t[ColKind] = kindWord(m.kind);
  t[ColProvinceCode] = utf8(provinceCode(m.province).view());
  t[ColProvince] = utf8(provinceName(m.province).view());
  t[ColRegion] = utf8(regionName(m.region).view());
  // Without coordinates the four position texts stay empty and located stays false, which the JSON
  // writers turn into null.
  if (m.hasCoordinates()) {
    p.located = true;
    // Rounded to the six places of the text, so JSON and TSV show the same position: 45.4666666
    // becomes 45.466667.
    p.latitude = std::round(latitudeOf(m.latOffset) * 1e6) / 1e6;
    p.longitude = std::round(longitudeOf(m.lonOffset) * 1e6) / 1e6;
    t[ColLatitude] = decimalDegrees(latitudeOf(m.latOffset));
    t[ColLongitude] = decimalDegrees(longitudeOf(m.lonOffset));
    const LatLonDms d = offsetsToDms(m.latOffset, m.lonOffset);
    t[ColLatitudeDms] = dmsText(d.latDeg, d.latMin, d.latSec, 'N');
    t[ColLongitudeDms] = dmsText(d.lonDeg, d.lonMin, d.lonSec, 'E');
  }
  if (ext) {
    t[ColIstatName] = ext->name;
    t[ColIstat] = ext->istat;
    t[ColCurrentProvinceCode] = ext->currentCode;
    t[ColCurrentProvince] = ext->currentProvince;
    p.population = ext->population;
    // A population of 0 means unknown, so the text stays empty instead of showing "0".
    if (ext->population > 0) t[ColPopulation] = std::to_string(ext->population);
    t[ColPopulationDate] = ext->populationDate;
    t[ColPopulationSource] = ext->populationSource;
    t[ColCurrentRegion] = ext->currentRegion;
    t[ColCatastale] = ext->catastale;
    t[ColCap] = ext->caps;
  }
  // The trimmed view points into temporaries that live until the end of this statement; keeping it
  // in a variable for later use would leave it dangling.
  t[ColAccentedName] =
      accentedName(trimBlanks(Text(std::string_view(m.name.data(), m.name.size()))).view(),
                   ext ? std::string_view(ext->name) : std::string_view());

  return p;
}

// A position or population that is not known fails its numeric test, falls through to the empty
// text and becomes null, so every key is present for every place.
Json placeJson(const PlaceColumns& p) {
  Json j = Json::object();
  for (int c = 0; c < PlaceColumnCount; ++c) {
    const char* key = PlaceColumnNames[c];
    if (c == ColLatitude && p.located)
      j[key] = p.latitude;
    else if (c == ColLongitude && p.located)
      j[key] = p.longitude;
    else if (c == ColPopulation && p.population > 0)
      j[key] = p.population;
    else if (p.text[c].empty())
      j[key] = nullptr;
    else
      j[key] = p.text[c];
  }
  return j;
}

// Follows the same tests in the same order as placeJson; a change to one must be made in the
// other. Leaving out the braces lets writeNearest put these members after rank and distance_km in
// one object.
std::string placeJsonMembers(const PlaceColumns& p) {
  std::string out;
  for (int c = 0; c < PlaceColumnCount; ++c) {
    if (c > 0) out += ',';
    appendJsonKey(out, PlaceColumnNames[c]);
    if (c == ColLatitude && p.located)
      appendJsonNumber(out, p.latitude);
    else if (c == ColLongitude && p.located)
      appendJsonNumber(out, p.longitude);
    else if (c == ColPopulation && p.population > 0)
      appendJsonNumber(out, uint64_t{p.population});
    else if (p.text[c].empty())
      out += "null";
    else
      appendJsonString(out, p.text[c]);
  }
  return out;
}

// A place stored under "FO" whose current code is "FC" answers to both. The emptiness test keeps
// an empty code from matching a place merely because it has no current code.
bool inProvince(const PlaceColumns& place, std::string_view code) {
  return code == place.text[ColProvinceCode] || (!place.text[ColCurrentProvinceCode].empty() &&
                                                 code == place.text[ColCurrentProvinceCode]);
}
