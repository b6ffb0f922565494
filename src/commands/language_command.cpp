// F8 and the language field of the main form.
#include "commands/language_command.h"

#include <string_view>
#include <vector>

#include "commands/coordinate_fields.h"
#include "commands/lookup_command.h"
#include "commands/main_form.h"
#include "commands/messages.h"
#include "data/format.h"
#include "forms/form.h"
#include "query/lookup.h"
#include "query/partner_name.h"

namespace {

// Whether the form's fields 21 and 24..38 are those showMunicipality
// writes for m.
bool formShows(const Municipality& m) {
  if (!m.hasCoordinates()) return false;
  if (trimBlanks(fieldText(FieldPlace)) != placeLine(m.province, m.region)) return false;
  const std::optional<TypedCoordinates> typed = readTypedCoordinates();
  if (!typed) return false;
  const LatLonDms dms = offsetsToDms(m.latOffset, m.lonOffset);
  return typed->latDeg == dms.latDeg && typed->latMin == dms.latMin &&
         typed->latSec == dms.latSec && typed->lonDeg == dms.lonDeg &&
         typed->lonMin == dms.lonMin && typed->lonSec == dms.lonSec;
}

}  // namespace

void showLanguageField() {
  setFieldText(FieldLanguage,
               messageText(NameLanguage != LanguageItalian ? MsgGerman : MsgItalian));
}

std::optional<Municipality> shownMunicipality() {
  const RecordName name = recordNameOf(fieldText(FieldName));
  uint16_t first = 0;
  std::vector<NameRecord> run;
  if (!findNameRun(name, &first, run)) return std::nullopt;
  for (std::size_t i = 0; i < run.size(); ++i) {  // twins: the one whose place is shown
    const Municipality m = readMunicipality(static_cast<uint16_t>(first + i), run[i]);
    if (formShows(m)) return m;
  }
  return std::nullopt;
}

void toggleNameLanguage(bool classic) {
  if (!classic) {
    const std::optional<Municipality> shown = shownMunicipality();
    const std::optional<Municipality> other = shown ? otherLanguageName(*shown) : std::nullopt;
    if (other) {  // as F1 on the other name: its fields, and the mode of its kind
      clearFormValues();
      setFieldText(FieldName, Text(std::string_view(other->name.data(), other->name.size())));
      if (other->link != LinkState::Sound) setFieldText(FieldMessage, messageText(MsgFileError));
      showMunicipality(*other);
      return;
    }
  }
  NameLanguage = (NameLanguage != LanguageItalian) ? LanguageItalian : LanguageGerman;
  showLanguageField();
}
