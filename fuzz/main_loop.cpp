// Fuzz target: the whole program on arbitrary keys.
//
// runTerrix runs on a memory console and graphics screen, on a pair of
// sound record files built once from the fifty table lines below (comuni of
// the province of Roma, and Bolzano/Bozen and Merano/Meran for both
// languages). The input bytes are the keys: typed names and coordinates,
// F1, F2 with its number prompts, F8, F10 with the map keys, Esc. The
// program must never crash nor read outside the files (a read shorter than
// a record, fatal error 100, is a finding); it ends on Esc with status 0,
// or when the keys run dry. Every form text keeps exactly its width.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "commands/language_command.h"
#include "commands/main_form.h"
#include "data/builder.h"
#include "data/records.h"
#include "forms/console.h"
#include "forms/form.h"
#include "map/graphics.h"
#include "map/ui_context.h"
#include "platform/memory/memory_console.h"
#include "shell/shell.h"

namespace {

const char* const Table =
    "istat\tname\tkind\tprovince\tregion\tlatitude\tlongitude\tpopulation\n"
    "058001\tAffile\t2\t58\t12\t41.8843797\t13.09728573\t1552\n"
    "058002\tAgosta\t2\t58\t12\t41.98200211\t13.03208284\t1760\n"
    "058003\tAlbano Laziale\t2\t58\t12\t41.72911179\t12.65870332\t38433\n"
    "058004\tAllumiere\t2\t58\t12\t42.15653936\t11.90213898\t4133\n"
    "058005\tAnguillara Sabazia\t2\t58\t12\t42.09291489\t12.26978922\t18575\n"
    "058006\tAnticoli Corrado\t2\t58\t12\t42.00933844\t12.99038438\t942\n"
    "058007\tAnzio\t2\t58\t12\t41.44805488\t12.62871796\t49731\n"
    "058008\tArcinazzo Romano\t2\t58\t12\t41.88021199\t13.11410074\t1394\n"
    "058009\tAriccia\t2\t58\t12\t41.72002036\t12.67058132\t18311\n"
    "058010\tArsoli\t2\t58\t12\t42.04140907\t13.01652592\t1647\n"
    "058011\tArtena\t2\t58\t12\t41.73866267\t12.91536174\t13665\n"
    "058012\tBellegra\t2\t58\t12\t41.88107829\t13.02804743\t2948\n"
    "058013\tBracciano\t2\t58\t12\t42.10335079\t12.17562398\t18549\n"
    "058014\tCamerata Nuova\t2\t58\t12\t42.01844898\t13.10813431\t460\n"
    "058015\tCampagnano di Roma\t2\t58\t12\t42.14081533\t12.38325316\t11107\n"
    "058016\tCanale Monterano\t2\t58\t12\t42.13666615\t12.1035349\t4071\n"
    "058017\tCanterano\t2\t58\t12\t41.94185299\t13.03756772\t359\n"
    "058018\tCapena\t2\t58\t12\t42.14078338\t12.53927993\t9488\n"
    "058019\tCapranica Prenestina\t2\t58\t12\t41.86207232\t12.95234869\t330\n"
    "058020\tCarpineto Romano\t2\t58\t12\t41.60441817\t13.085303\t4649\n"
    "058021\tCasape\t2\t58\t12\t41.90640585\t12.88613851\t737\n"
    "058022\tCastel Gandolfo\t2\t58\t12\t41.74675972\t12.65046085\t8782\n"
    "058023\tCastel Madama\t2\t58\t12\t41.97566126\t12.86857387\t7328\n"
    "058024\tCastelnuovo di Porto\t2\t58\t12\t42.1257946\t12.50044876\t8059\n"
    "058025\tCastel San Pietro Romano\t2\t58\t12\t41.8463723\t12.89475264\t855\n"
    "058026\tCave\t2\t58\t12\t41.81808415\t12.93178739\t10421\n"
    "058027\tCerreto Laziale\t2\t58\t12\t41.94436521\t12.98165037\t1192\n"
    "058028\tCervara di Roma\t2\t58\t12\t41.98808485\t13.06769786\t472\n"
    "058029\tCerveteri\t2\t58\t12\t41.99824253\t12.09896835\t35207\n"
    "058030\tCiciliano\t2\t58\t12\t41.96123855\t12.9416369\t1353\n"
    "058031\tCineto Romano\t2\t58\t12\t42.05024048\t12.96392369\t641\n"
    "058032\tCivitavecchia\t2\t58\t12\t42.09212993\t11.79337907\t51229\n"
    "058033\tCivitella San Paolo\t2\t58\t12\t42.19588589\t12.58250291\t1754\n"
    "058034\tColleferro\t2\t58\t12\t41.73041246\t13.00559155\t21574\n"
    "058035\tColonna\t2\t58\t12\t41.83430617\t12.75111571\t4002\n"
    "058036\tFiano Romano\t2\t58\t12\t42.17200417\t12.59244302\t13059\n"
    "058037\tFilacciano\t2\t58\t12\t42.25517909\t12.59771008\t490\n"
    "058038\tFormello\t2\t58\t12\t42.08022139\t12.40084704\t11909\n"
    "058039\tFrascati\t2\t58\t12\t41.80598978\t12.68079241\t20755\n"
    "058040\tGallicano nel Lazio\t2\t58\t12\t41.87003789\t12.82256314\t5749\n"
    "058041\tGavignano\t2\t58\t12\t41.69808256\t13.05260268\t1956\n"
    "058042\tGenazzano\t2\t58\t12\t41.83171814\t12.97235401\t5959\n"
    "058043\tGenzano di Roma\t2\t58\t12\t41.70690415\t12.69132211\t23780\n"
    "058044\tGerano\t2\t58\t12\t41.93381754\t12.99397258\t1248\n"
    "058045\tGorga\t2\t58\t12\t41.6559423\t13.11078959\t767\n"
    "058091\tRoma\t2\t58\t12\t41.89277044\t12.48366723\t2617175\n"
    "021008\tBolzano\t1\t21\t4\t46.49933453\t11.35662422\t102575\n"
    "021008\tBozen\t3\t21\t4\t46.49933453\t11.35662422\t102575\n"
    "021051\tMerano\t1\t21\t4\t46.67176409\t11.1618378\t37368\n"
    "021051\tMeran\t3\t21\t4\t46.67176409\t11.1618378\t37368\n";

std::string ScratchDir;

void removeScratchDir() {
  std::error_code ignored;
  if (!ScratchDir.empty()) std::filesystem::remove_all(ScratchDir, ignored);
}

void writeScratchFile(const char* name, const std::string& bytes) {
  const std::string path = ScratchDir + "/" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
}

// Builds the two files of Table into a fresh scratch directory.
void makeDataFiles() {
  std::string pattern =
      access("/dev/shm", W_OK) == 0 ? "/dev/shm/terrix-fuzz-XXXXXX" : "/tmp/terrix-fuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  ScratchDir = pattern;
  std::atexit(removeScratchDir);
  std::vector<TableRow> rows;
  std::string error;
  if (!parseComuniTable(Table, rows, error)) {
    std::fprintf(stderr, "fuzz_main_loop: %s\n", error.c_str());
    std::abort();
  }
  const BuiltRecords built = buildRecords(rows);
  writeScratchFile(NamesFileName, namesFileBytes(built));
  writeScratchFile(CoordsFileName, coordsFileBytes(built));
}

MemoryConsole Keys;
MemoryGraphics Screen;
UiContext Ui;  // the program's state, fresh for every input

void checkFieldWidths() {
  for (int n = 1; n <= Ui.form.fieldCount; ++n) {
    const FormField& f = formField(Ui, static_cast<uint8_t>(n));
    if (f.textLength != f.width) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  makeDataFiles();
  setFatalIoErrorThrows(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Keys = MemoryConsole{};
  Screen.open = false;
  Ui = UiContext{};
  Ui.console = &Keys;
  Ui.graphics = &Screen;
  for (std::size_t i = 0; i < size; ++i) Keys.pushKey(data[i]);
  try {
    if (runTerrix(Ui, ScratchDir) != 0)
      std::abort();  // Esc in the form: the keys after it are left
  } catch (const KeysExhausted&) {
    // the keys ran dry before Esc
  } catch (const FatalIoErrorThrown& e) {
    if (e.code == IoShortRead) {
      std::fprintf(stderr, "read outside a record file (fatal I/O error 100)\n");
      std::abort();
    }
  }
  checkFieldWidths();
  return 0;
}
