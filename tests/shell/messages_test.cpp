// The message catalogue: texts by id, the empty text elsewhere.
#include "commands/messages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Pins the catalogue from two sides: a table fixes exact texts, and the empty text of ids that
// have none, up to id 255; a second test bounds the lengths.
TEST(Messages, TextsByIdAndEmptyElsewhere) {
  struct Case {
    MessageId id;
    const char* text;
  };
  const Case cases[] = {
      {0, ""},
      {1, "Nord"},
      {4, "Ovest"},
      {5, ""},
      {7, "Manca il nome del comune!"},
      {10, "Z:Zoom-in X:Zoom-out P:punti/quadrati +/-:Popolazione Esc:fine"},
      {16, "Verificare anche che TUTTI i file di TERRIX siano contenuti"},
      {17, "nella stessa directory."},
      {18, ""},
      {19, ""},
      {22, "Deutsch"},
      {23, ""},
      {31, "Coordinate mancanti o errate"},
      {32, ""},
      {255, ""},
  };
  // int() makes a failure print the id as a number even where MessageId is a character-sized type.
  for (const Case& c : cases) EXPECT_EQ(messageText(c.id).str(), c.text) << int(c.id);
  EXPECT_NE(messageText(16).str().find("TERRIX"), std::string::npos);
}

TEST(Messages, FieldMessagesFitTheirFields) {
  // Id 31 is the tight one: "Coordinate mancanti o errate" is exactly 28 characters.
  for (MessageId id : {7, 8, 9, 31}) EXPECT_LE(messageText(id).size(), 28u) << int(id);
  EXPECT_EQ(messageText(MsgWest).size(), 5u);
  EXPECT_EQ(messageText(MsgNorth).size(), 4u);
  EXPECT_EQ(messageText(MsgItalian).size(), 8u);
}

}  // namespace
