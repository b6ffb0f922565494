// terrix-data find and search on fixture files: the same lookup and scan,
// their output lines and exit statuses.
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "base/cp437.h"
#include "commands/lookup_command.h"
#include "fixture.h"

#ifdef TERRIX_DATA_TOOL

namespace {

// Runs the built program at TERRIX_DATA_TOOL as a child process, so a case checks the exit status
// and the exact bytes on standard output together.
class CommandTest : public DataFilesTest {
 protected:
  // Runs terrix-data with args (already shell-quoted); returns its exit
  // status, standard output in out.
  int run(const std::string& args, std::string& out) {
    out.clear();
    // The shell splits this line, so args must carry their own quotes; error output is dropped and
    // cannot mix into the compared text.
    const std::string command = std::string(TERRIX_DATA_TOOL) + " " + args + " 2>/dev/null";
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return -1;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    const int status = pclose(p);
    // A child that did not exit normally, for instance one killed by a signal, gives -1, as a
    // failed popen does, and so matches no expected status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(CommandTest, FindAndSearchPrintWhatTheFormShows) {
  // The last three numbers return in the output: 2052 * 50 is 102.600 inhabitants; 41278 seconds
  // are 11 27 58, which on top of 35 degrees give latitude 46 27 58; 22284 seconds are 6 11 24,
  // which on top of 5 degrees give longitude 11 11 24.
  openPlaces({{"BOLZANO", ItalianOnly, 21, 4, 2052, 41278, 22284},
              {"BOZEN", GermanOnly, 21, 4, 2052, 41278, 22284},
              {"FORL\x8D", BothLanguages, 40, 8, 2329, 33202, 25346}});
  const std::string d = "-d '" + dir.path + "' ";
  // The --form case pads this to 50 by its byte count, so the text must stay plain ASCII and no
  // longer than 50.
  const std::string bz = cp437ToUtf8(placeLine(21, 4).view());
  const std::string fo = cp437ToUtf8(placeLine(40, 8).view());
  // without terrix.ext the population's label as the form stores it
  const std::string label = "abitanti (ISTAT, 1/1/2021)" + std::string(15, ' ') + "\u2551";
  struct Case {
    std::string args;
    // 0 for a hit, 1 for no match, 64 for a name refused as blank, too wide or not representable.
    int status;
    std::string out;
  } cases[] = {
      {"find " + d + "bolzano", 0,
       "name: BOLZANO\npopulation: 102.600\nplace: " + bz +
           "\nlongitude: 11 11 24 Est\nlatitude: 46 27 58 Nord\nlanguage: Italiano\nmessage: \n"},
      {"find " + d + "'Forlì'", 0,
       "name: FORLÌ\npopulation: 116.450\nplace: " + fo +
           "\nlongitude: 12 02 26 Est\nlatitude: 44 13 22 Nord\nlanguage: Italiano\nmessage: \n"},
      {"find " + d + "--form Bozen", 0,
       "15\tBOZEN" + std::string(30, ' ') + "\n18\t  102.600\n19\t" + label + "\n21\t" + bz +
           std::string(50 - bz.size(), ' ') +
           "\n24\t 11\n26\t11\n28\t24\n30\tEst  \n34\t46\n36\t27\n38\t58\n40\tNord\n41\t" +
           std::string(30, ' ') + "\n49\tDeutsch \n"},
      {"find " + d + "--form NOWHERE", 1, ""},
      {"find --exact " + d + "'Łódź'", 64, ""},                          // no code-page-437 Ł
      {"find --exact " + d + "'" + std::string(36, 'A') + "'", 64, ""},  // wider than the field
      {"find " + d + "'日本'", 64, ""},                                  // no stand-in either
      {"find " + d + "' '", 64, ""},                                     // blank
      {"search " + d + "bo", 0, "1\tBOLZANO\tBZ\n2\tBOZEN\tBZ\n"},
      {"search " + d + "qq", 1, ""},
      {"search " + d + "' '", 64, ""},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(run(c.args, out), c.status) << c.args;
    // A failed find with --form still prints the form, so only the message in field 41 is checked
    // here.
    if (c.args.find("NOWHERE") != std::string::npos) {
      EXPECT_NE(out.find("41\tComune inesistente!"), std::string::npos) << out;
      continue;
    }
    EXPECT_EQ(out, c.out) << c.args;
  }
}

}  // namespace

#endif
