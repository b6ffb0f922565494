// The message catalogue: every message, prompt, hemisphere word and language
// name of the program, by number.
#pragma once

#include <cstdint>

#include "base/text.h"

using MessageId = uint8_t;

enum : MessageId {
  MsgNorth = 1,
  MsgSouth = 2,
  MsgEast = 3,
  MsgWest = 4,
  MsgNameMissing = 7,
  MsgNoSuchComune = 8,
  MsgFileError = 9,
  MsgMapHelp = 10,
  MsgChoosePrompt1 = 11,
  MsgChoosePrompt2 = 12,
  MsgChooseNumber = 13,
  MsgGraphicsInit = 14,
  MsgGraphicsNeedsVga = 15,
  MsgGraphicsFiles1 = 16,
  MsgGraphicsFiles2 = 17,
  MsgPressKey = 20,
  MsgItalian = 21,
  MsgGerman = 22,
  MsgNoMatch = 23,
  MsgBadCoordinates = 31,
  MsgMapHelpCoast = 40,  // the help line when the coast layer can be drawn
  // The map beyond the classic picture: its two help lines name every key.
  MsgMapKeys1 = 41,
  MsgMapKeys2 = 42,       // without the coast layer
  MsgMapKeys2Coast = 43,  // with it
  MsgMapMarkAtEdge = 44,  // the typed point lies near the frame
  MsgMapCells = 45,       // after the number of cells
  MsgMapCoastOn = 46,
  MsgMapCoastOff = 47,
  MsgDidYouMean = 60,  // above the names suggested for one that names nothing
};

// The text of id (code page 437), empty for an id without a text.
Text messageText(MessageId id);
