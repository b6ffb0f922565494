// The text screen shown when graphics cannot be opened.
#pragma once

struct UiContext;  // map/ui_context.h

// Writes the failure lines for graphics result code in white on black and
// waits for one key (an extended key taken whole).
void showGraphicsFailure(UiContext& ui, int code);
