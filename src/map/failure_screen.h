// The text screen shown when graphics cannot be opened.
#pragma once

// Writes the failure lines for graphics result code in white on black and
// waits for one key (an extended key taken whole).
void showGraphicsFailure(int code);
