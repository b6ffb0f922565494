// The program shell: start-up, the main loop, shutdown.
#pragma once

#include <cstdint>
#include <string>

#include "base/options.h"

// Start-up (files opened from dataDir, "" = current directory), main loop,
// shutdown. Returns the exit status (0 after Esc). ActiveConsole and
// ActiveGraphics must be set before.
int runTerrix(const std::string& dataDir, const ProgramOptions& options = {});
