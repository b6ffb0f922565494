// Test fixture of the lookup tests: the main form on a memory console that
// keeps its transcript, and small record files in the scratch directory.
#pragma once

#include <string>

#include "commands/language_command.h"
#include "commands/main_form.h"
#include "commands/search_listing.h"
#include "data/records.h"
#include "forms/form.h"
#include "support/program_test.h"

class DataFilesTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    console.keepTranscript = true;
  }

  // Forgets the reads of the set-up so a test counts only its own.
  void resetReadCounters() { ui.reads = RecordReads{}; }

  void typeName(const std::string& text) { setFieldText(ui, FieldName, Text(text)); }
};
