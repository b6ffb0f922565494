// The main form: its stored definition, the numbers of the fields the
// commands use, and the two operations that reset its values.
//
// The stored form is the scrambled FormDefinition block the build generates
// from src/commands/main_form.fields (tools/make_main_form.cpp); loadForm then
// prepareForm(MainFormSeed) make it the working form.
#pragma once

#include <array>
#include <cstdint>

#include "forms/form.h"

struct CommandContext;  // commands/command_context.h (not included: tools use this header)

constexpr int MainFormFieldCount = 51;
constexpr int StoredMainFormSize = FormHeaderSize + MainFormFieldCount * FormFieldSize;
static_assert(StoredMainFormSize == 4449);

extern const uint8_t StoredMainForm[StoredMainFormSize];

// Seed byte of the stored main form's scrambled texts.
constexpr uint8_t MainFormSeed = 0x5A;

// Field numbers of the main form that the commands use.
enum : uint8_t {
  FieldName = 15,
  FieldPopulation = 18,
  FieldPopulationLabel = 19,  // "abitanti", and with today's facts the figure's source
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

// Blanks every input field of the main form and the place line (field 21);
// unless classic, the population (field 18) too, so that a new name never
// stands beside the population of the comune shown before.
void clearFormValues(CommandContext& ui, bool classic = false);

// The texts of every field of the main form, to be put back as they were.
struct MainFormValues {
  std::array<Text, MainFormFieldCount> texts;
};
MainFormValues saveFormValues(const CommandContext& ui);
void restoreFormValues(CommandContext& ui, const MainFormValues& values);

// The main form as start-up leaves it: the form facility initialised, the
// stored main form loaded and prepared under MainFormSeed, its values
// blanked. For the tools, tests and benchmarks that drive the commands
// without the whole program; the program itself starts with runTerrix.
void prepareMainForm(CommandContext& ui);
