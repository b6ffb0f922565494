// The text screen as a picture: the 80x25 cells drawn with the 8x16
// text-mode font into a 640x480 framebuffer (rows stretched to 4:3), so the
// PNG writer can save what a user of the form sees.
#pragma once

#include "forms/console.h"
#include "raster/raster.h"

// Draws every cell (blinking characters shown, the cursor as an underline or
// block in its cell's foreground colour) into out.pixels.
void drawTextScreenPicture(const TextScreen& screen, Raster& out);
