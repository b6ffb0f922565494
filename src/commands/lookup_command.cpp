// F1 and the display of one municipality in the main form.
#include "commands/lookup_command.h"

#include "commands/coordinate_fields.h"
#include "commands/language_command.h"
#include "commands/main_form.h"
#include "commands/messages.h"
#include "data/format.h"
#include "data/tables.h"
#include "forms/form.h"

Text placeLine(uint8_t province, uint8_t region) {
  Text line = trimBlanks(provinceName(province));
  line += " (";
  line += provinceCode(province);
  line += ") ";
  line += regionName(region);
  return line;
}

void showMunicipality(const Municipality& m) {
  if (m.hasCoordinates()) {
    setFieldText(FieldPopulation, formatPopulation(m.population));
    const LatLonDms dms = offsetsToDms(m.latOffset, m.lonOffset);
    showCoordinates('+', dms.latDeg, dms.latMin, dms.latSec, '+', dms.lonDeg, dms.lonMin,
                    dms.lonSec);
  } else {
    setFieldText(FieldPopulation, "");  // no population is known for it
  }
  setFieldText(FieldPlace, placeLine(m.province, m.region));
  setLanguageFromKind(m.kind);  // the name record's kind, not the coordinate record's
  showLanguageField();
}

MessageId outcomeMessage(LookupOutcome outcome) {
  switch (outcome) {
    case LookupOutcome::EmptyQuery:
      return MsgNameMissing;
    case LookupOutcome::NotFound:
      return MsgNoSuchComune;
    case LookupOutcome::BadBackReference:
    case LookupOutcome::BadCoordIndex:
      return MsgFileError;  // still shown
    case LookupOutcome::Found:
      break;
  }
  return 0;
}

LookupOutcome lookupName() {
  const Text query = upperText(fieldText(FieldName));
  clearFormValues();
  setFieldText(FieldName, query);  // written back also when empty or not found
  const LookupAnswer answer = lookupExact(query.view());
  if (const MessageId message = outcomeMessage(answer.outcome))
    setFieldText(FieldMessage, messageText(message));
  if (answer.outcome != LookupOutcome::EmptyQuery && answer.outcome != LookupOutcome::NotFound)
    showMunicipality(answer.municipality);
  return answer.outcome;
}

void lookupByName() {
  lookupName();
}
