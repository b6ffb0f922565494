// The program shell (placeholder).
#include "shell/shell.h"

void clearFormValues() {}
int runTerrix(const std::string&) { return 0; }
std::string findDataDirectory(const char*) { return "."; }
