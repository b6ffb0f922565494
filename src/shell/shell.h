// The program shell: start-up, the main loop, shutdown.
#pragma once

#include <cstdint>
#include <string>

// Seed byte of the stored main form's scrambled texts.
constexpr uint8_t MainFormSeed = 0x5A;

// Field numbers of the main form that the commands use.
enum : uint8_t {
  FieldName = 15,
  FieldPopulation = 18,
  FieldPlace = 21,
  FieldLonDegrees = 24,
  FieldLonMinutes = 26,
  FieldLonSeconds = 28,
  FieldLonDirection = 30,
  FieldLatDegrees = 34,
  FieldLatMinutes = 36,
  FieldLatSeconds = 38,
  FieldLatDirection = 40,
  FieldMessage = 41,
  FieldLanguage = 49,
};

// Blanks every input field of the main form and the place line (field 21).
void clearFormValues();

// The main form as start-up leaves it: the form facility initialised, the
// stored main form loaded and prepared under MainFormSeed, its values
// blanked. For the tools, tests and benchmarks that drive the commands
// without the whole program; the program itself starts with runTerrix.
void prepareMainForm();

// Start-up (files opened from dataDir, "" = current directory), main loop,
// shutdown. Returns the exit status (0 after Esc). ActiveConsole and
// ActiveGraphics must be set before.
int runTerrix(const std::string& dataDir);

// Where the data files are: the current directory when it holds terrix.nom,
// otherwise the installed data directory when that holds it, otherwise the
// current directory (so the missing-file report names it).
std::string findDataDirectory(const char* installedDataDir);

// The installed data directory: beside the running program at dataFromBin
// (a path relative to the program's directory, so an installation can be
// moved) when that holds terrix.nom, otherwise configuredDir.
std::string installedDataDirectory(const char* dataFromBin, const char* configuredDir);

// The data directory of an installed program: findDataDirectory over the
// installed data directory of this build (beside the program, else the
// configured prefix).
std::string programDataDirectory();
