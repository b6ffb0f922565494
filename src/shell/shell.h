// The program shell: start-up, the main loop, shutdown.
#pragma once

#include <cstdint>
#include <string>

#include "map/ui_context.h"

// Start-up (files opened from dataDir, "" = current directory), main loop,
// shutdown, on the interactive state ui. Returns the exit status (0 after
// Esc). ui is a fresh UiContext with its console, graphics and options set.
int runTerrix(UiContext& ui, const std::string& dataDir);
