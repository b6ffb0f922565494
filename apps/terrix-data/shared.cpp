// What several terrix-data commands share: usage errors, the data
// directory, a typed name on the command line, the data files opened, and
// the numbers of --jobs.
#include <cstdio>
#include <cstdlib>

#include "apps/terrix-data/commands.h"
#include "base/coordinate_text.h"
#include "base/cp437.h"
#include "data/data_directory.h"
#include "data/records.h"
#include "query/dataset.h"

int usageError(const char* command, const std::string& what) {
  std::fprintf(stderr, "terrix-data %s: %s (try terrix-data %s --help)\n", command, what.c_str(),
               command);
  return ExitUsage;
}

std::string defaultDataDir() {
  return programDataDirectory();
}

std::string dataDirOf(const CommandLine& line) {
  return line.has("-d") ? line.value("-d") : defaultDataDir();
}

// The typed name as code page 437, or a usage error and false.
bool nameArgument(const char* command, const std::string& utf8, std::string& cp437, bool exact) {
  std::optional<std::string> converted;
  char32_t bad = 0;
  if (exact) {
    converted = utf8ToCp437(utf8, &bad);
  } else {
    int dropped = 0;
    converted = typedUtf8ToCp437(utf8, &dropped);
    if (dropped != 0) converted.reset();
  }
  if (!converted) {
    char what[96];
    if (bad != 0)
      std::snprintf(what, sizeof what, "U+%04X has no code-page-437 character",
                    static_cast<unsigned>(bad));
    else if (exact)
      std::snprintf(what, sizeof what, "the text is not valid UTF-8");
    else
      std::snprintf(what, sizeof what,
                    "the text is not valid UTF-8 or holds a character with no stand-in");
    usageError(command, what);
    return false;
  }
  if (exact && converted->size() > RecordNameLength) {
    usageError(command, "longer than the " + std::to_string(RecordNameLength) +
                            " characters of the name field");
    return false;
  }
  if (converted->size() > Text::Capacity) {
    usageError(command, "longer than " + std::to_string(Text::Capacity) + " characters");
    return false;
  }
  if (converted->find_first_not_of(' ') == std::string::npos) {
    usageError(command, "the text is blank");
    return false;
  }
  cp437 = *converted;
  return true;
}

DataSet openDataFiles(const std::string& dir, bool keys, bool suggestions) {
  // fatal when missing; with the keys the extension, for today's province
  // codes, and (unless the caller builds them when it needs them) the
  // suggestions for misspellings
  return openDataSet(
      dir, DataSetRequest{.keys = keys, .extension = keys, .suggestions = keys && suggestions});
}

bool refuseMinuteOf60(const char* command, const std::string& lat, const std::string& lon) {
  const struct {
    const char* what;
    const std::string& text;
    CoordinateAxis axis;
  } coordinates[] = {{"latitude", lat, CoordinateAxis::Latitude},
                     {"longitude", lon, CoordinateAxis::Longitude}};
  for (const auto& c : coordinates) {
    const CoordinateTextError e = parseCoordinate(c.text, c.axis).error;
    if (e == CoordinateTextError::MinuteOf60) {
      usageError(command, std::string("bad ") + c.what + " \"" + c.text.substr(0, 40) +
                              "\": " + coordinateErrorText(e));
      return false;
    }
  }
  return true;
}

bool jobsArgument(const char* command, const std::string& value, int* jobs) {
  char* end = nullptr;
  const long n = std::strtol(value.c_str(), &end, 10);
  if (value.empty() || *end != '\0' || n < 1 || n > MaxJobs) {
    usageError(command, "--jobs is a count from 1 to " + std::to_string(MaxJobs));
    return false;
  }
  *jobs = static_cast<int>(n);
  return true;
}
