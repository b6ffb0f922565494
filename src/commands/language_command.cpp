// F8 and the language field of the main form.
#include "commands/language_command.h"

#include <optional>
#include <string_view>
#include <vector>

#include "commands/coordinate_fields.h"
#include "commands/lookup_command.h"
#include "commands/main_form.h"
#include "commands/messages.h"
#include "data/extension_file.h"
#include "data/format.h"
#include "forms/form.h"
#include "query/lookup.h"
#include "query/partner_name.h"

namespace {

// Whether field 21 is the place line showMunicipality writes for m: the
// records' one, or today's from terrix.ext ("Bolzano/Bozen (BZ) ...").
bool placeShown(const DataSet& ds, CommandContext& ui, const Municipality& m) {
  const Text place = trimBlanks(fieldText(ui, FieldPlace));
  if (place == placeLine(m.province, m.region)) return true;
  const std::optional<ExtensionEntry> e = readExtension(ds.extensionFile, m.nameIndex, &ui.reads);
  return e && place == trimBlanks(todayPlaceLine(*e, PlaceFieldWidth));
}

// Whether the form's fields 21 and 24..38 are those showMunicipality
// writes for m.
bool formShows(const DataSet& ds, CommandContext& ui, const Municipality& m) {
  if (!m.hasCoordinates()) return false;
  if (!placeShown(ds, ui, m)) return false;
  const std::optional<TypedCoordinates> typed = readTypedCoordinates(ui);
  if (!typed) return false;
  const LatLonDms dms = offsetsToDms(m.latOffset, m.lonOffset);
  return typed->latDeg == dms.latDeg && typed->latMin == dms.latMin &&
         typed->latSec == dms.latSec && typed->lonDeg == dms.lonDeg &&
         typed->lonMin == dms.lonMin && typed->lonSec == dms.lonSec;
}

}  // namespace

void showLanguageField(CommandContext& ui) {
  setFieldText(ui, FieldLanguage,
               messageText(ui.nameLanguage != LanguageItalian ? MsgGerman : MsgItalian));
}

std::optional<Municipality> shownMunicipality(const DataSet& ds, CommandContext& ui) {
  const RecordName name = recordNameOf(fieldText(ui, FieldName));
  uint16_t first = 0;
  std::vector<NameRecord> run;
  if (!findNameRun(ds, name, &first, run, &ui.reads)) return std::nullopt;
  for (std::size_t i = 0; i < run.size(); ++i) {  // twins: the one whose place is shown
    const Municipality m =
        readMunicipality(ds, static_cast<uint16_t>(first + i), run[i], &ui.reads);
    if (formShows(ds, ui, m)) return m;
  }
  return std::nullopt;
}

void toggleNameLanguage(const DataSet& ds, CommandContext& ui, bool classic) {
  if (!classic) {
    const std::optional<Municipality> shown = shownMunicipality(ds, ui);
    const std::optional<Municipality> other =
        shown ? otherLanguageName(ds, *shown, &ui.reads) : std::nullopt;
    if (other) {  // as F1 on the other name: its fields, and the mode of its kind
      clearFormValues(ui);
      setFieldText(ui, FieldName, Text(std::string_view(other->name.data(), other->name.size())));
      if (other->link != LinkState::Sound)
        setFieldText(ui, FieldMessage, messageText(MsgFileError));
      showMunicipality(ds, ui, *other, true);  // today's facts, as F1 shows them
      return;
    }
  }
  ui.nameLanguage = (ui.nameLanguage != LanguageItalian) ? LanguageItalian : LanguageGerman;
  showLanguageField(ui);
}
