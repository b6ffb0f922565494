// The stored main form: the scrambled FormDefinition block that the build
// generates from src/shell/main_form.fields (tools/make_main_form.cpp).
//
// Its field texts are scrambled under MainFormSeed (shell.h); loadForm then
// prepareForm(MainFormSeed) make it the working form.
#pragma once

#include <cstdint>

#include "forms/form.h"

constexpr int MainFormFieldCount = 51;
constexpr int StoredMainFormSize = FormHeaderSize + MainFormFieldCount * FormFieldSize;
static_assert(StoredMainFormSize == 4449);

extern const uint8_t StoredMainForm[StoredMainFormSize];
