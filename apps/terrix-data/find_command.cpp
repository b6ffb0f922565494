// terrix-data find: what F1 shows for a name, as text for scripts.
//
// The name is put into field 15 of the real main form and the program's own
// lookup runs on it; what the lookup leaves in the form is printed, either
// as labelled lines or, with --form, as the raw field texts.
#include <cstdio>
#include <string>

#include "apps/terrix-data/commands.h"
#include "base/cp437.h"
#include "data/lookup.h"
#include "data/records.h"
#include "forms/form.h"
#include "platform/memory/memory_console.h"
#include "shell/main_form.h"
#include "shell/shell.h"

namespace {

// The fields a lookup writes, in field order.
constexpr uint8_t ResultFields[] = {
    FieldName,         FieldPopulation,   FieldPlace,      FieldLonDegrees, FieldLonMinutes,
    FieldLonSeconds,   FieldLonDirection, FieldLatDegrees, FieldLatMinutes, FieldLatSeconds,
    FieldLatDirection, FieldMessage,      FieldLanguage,
};

std::string fieldUtf8(uint8_t n) {
  return cp437ToUtf8(fieldText(n).view());
}
std::string trimmedUtf8(uint8_t n) {
  return cp437ToUtf8(trimBlanks(fieldText(n)).view());
}

// "11 21 16 Est": the non-blank parts of a coordinate line.
std::string coordinateLine(uint8_t degrees, uint8_t minutes, uint8_t seconds, uint8_t word) {
  std::string line;
  for (uint8_t f : {degrees, minutes, seconds, word}) {
    std::string part = trimmedUtf8(f);
    if (part.empty()) continue;
    if (!line.empty()) line += ' ';
    line += part;
  }
  return line;
}

void printLabelled() {
  std::printf("name: %s\n", trimmedUtf8(FieldName).c_str());
  std::printf("population: %s\n", trimmedUtf8(FieldPopulation).c_str());
  std::printf("place: %s\n", trimmedUtf8(FieldPlace).c_str());
  std::printf(
      "longitude: %s\n",
      coordinateLine(FieldLonDegrees, FieldLonMinutes, FieldLonSeconds, FieldLonDirection).c_str());
  std::printf(
      "latitude: %s\n",
      coordinateLine(FieldLatDegrees, FieldLatMinutes, FieldLatSeconds, FieldLatDirection).c_str());
  std::printf("language: %s\n", trimmedUtf8(FieldLanguage).c_str());
  std::printf("message: %s\n", trimmedUtf8(FieldMessage).c_str());
}

void printFields() {
  for (uint8_t f : ResultFields) std::printf("%d\t%s\n", int{f}, fieldUtf8(f).c_str());
}

}  // namespace

int commandFind(const Args& given) {
  Args args = given;
  std::string dir;
  if (!takeDataDirOption("find", args, dir)) return ExitUsage;
  bool rawFields = false;
  Args rest;
  for (const std::string& a : args) {
    if (a == "--form")
      rawFields = true;
    else
      rest.push_back(a);
  }
  if (refuseUnknownOptions("find", rest)) return ExitUsage;
  if (rest.size() != 1)
    return usageError("find", rest.empty() ? "give the NAME to look up"
                                           : "give one NAME only; quote a name with blanks");
  std::string name;
  if (!nameArgument("find", rest[0], name)) return ExitUsage;

  MemoryConsole console;
  startOnMemoryConsole(console, dir);
  setFieldText(FieldName, Text(name));
  setFieldText(FieldMessage, "");  // as the main loop does before every command
  const LookupOutcome outcome = lookupName();
  if (rawFields)
    printFields();
  else
    printLabelled();
  closeDataFiles();
  ActiveConsole = nullptr;
  const bool found = outcome != LookupOutcome::EmptyQuery && outcome != LookupOutcome::NotFound;
  return found ? 0 : 1;
}
