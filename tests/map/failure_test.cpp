// The map's failure screen, when the graphics screen cannot be opened.
#include <gtest/gtest.h>

#include <string>

#include "commands/main_form.h"
#include "forms/form.h"
#include "map/map_view.h"
#include "map_fixture.h"

namespace {

using FailureTest = MapTest;

// Fills a line to the 80 columns of a console row. s must not be longer: the unsigned subtraction
// would wrap to a huge count.
std::string padded(std::string s) {
  return s + std::string(80 - s.size(), ' ');
}

TEST_F(FailureTest, NineLinesInWhiteOnBlackThenOneKey) {
  typeCoordinates("  9", "11", "00", "45", "28", "00");
  // The same code picks the graphicsErrorText expected on row 2.
  graphics.failWith = 1;
  console.pushExtended(59);  // F1: both codes are taken
  console.pushKeys("z");
  showMap(ds, ui);
  const std::string lines[] = {
      "",
      graphics.graphicsErrorText(1),
      "",
      "Errore nella fase di inizializzazione della grafica",
      "La parte grafica di questo programma richiede una scheda VGA.",
      "Verificare anche che TUTTI i file di TERRIX siano contenuti",
      "nella stessa directory.",
      "",
      "Premere un tasto per continuare",
      "",
  };
  // Rows count from 1, so row 9 is lines[8], the prompt.
  for (int row = 1; row <= 10; ++row)
    EXPECT_EQ(console.rowText(row), padded(lines[row - 1])) << "row " << row;
  // Column 40 lies past the 31-character prompt on row 9, so blank cells must carry the colour
  // too.
  for (int row : {1, 2, 9, 25}) EXPECT_EQ(console.cell(40, row).attribute, 0x0F) << row;
  EXPECT_EQ(console.screen.cursorRow, 10);  // every line ended by a line break
  EXPECT_EQ(console.keysRead, 2);
  // Only z is left; reading one code of F1 would leave 59 queued before it.
  EXPECT_EQ(console.keys.size(), 1u);
  // The failed attempt counts, so 1 means no retry.
  EXPECT_EQ(graphics.opens, 1);
  EXPECT_FALSE(graphics.open);
  EXPECT_EQ(fieldText(ui, FieldLonDegrees), Text("  9"));
  EXPECT_EQ(fieldText(ui, FieldLatSeconds), Text("00"));
  EXPECT_EQ(trimBlanks(fieldText(ui, FieldMessage)), Text(""));
}

}  // namespace
