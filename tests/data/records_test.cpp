// Tests of the record files: byte layout and scrambling, counts of whole
// records, positioned and sequential reads, and the fatal failures.
#include "data/records.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "base/fatal.h"
#include "data/data_file.h"
#include "support/program_test.h"

namespace {

std::string storedName(const NameRecord& r) {
  return std::string(r.name.data(), r.name.size());
}

std::string nameBytes(const NameRecord& r) {
  uint8_t b[NameRecordSize];
  encodeNameRecord(r, b);
  return std::string(reinterpret_cast<char*>(b), NameRecordSize);
}

std::string coordBytes(const CoordRecord& r) {
  uint8_t b[CoordRecordSize];
  encodeCoordRecord(r, b);
  return std::string(reinterpret_cast<char*>(b), CoordRecordSize);
}

// A names file of n records named "N0", "N1", ... with coordIndex
// firstIndex + i.
std::string namesFile(int n, int firstIndex = 0) {
  std::string bytes;
  for (int i = 0; i < n; ++i)
    bytes += nameBytes(makeNameRecord("N" + std::to_string(i), BothLanguages, 1, 1,
                                      static_cast<uint16_t>(firstIndex + i)));
  return bytes;
}

}  // namespace

TEST(RecordLayout, DescrambledBytesAreTheLittleEndianFields) {
  NameRecord n = makeNameRecord("BOZEN", GermanOnly, 21, 4, 0x1234);
  uint8_t b[NameRecordSize];
  encodeNameRecord(n, b);
  EXPECT_NE(std::memcmp(b + 5, "BOZEN", 5), 0) << "stored unscrambled";
  scrambleNameBytes(b);  // its own inverse
  const uint8_t head[] = {4, 21, 0x34, 0x12, 3, 'B', 'O', 'Z', 'E', 'N', ' '};
  EXPECT_EQ(std::memcmp(b, head, sizeof head), 0);
  EXPECT_EQ(b[NameRecordSize - 1], ' ');

  // population is keyed with the longitude word, like lonOffset.
  CoordRecord c{0x0102, 0xBEEF, 0x0304, 2, 0xBEEF};
  uint8_t s[CoordRecordSize];
  encodeCoordRecord(c, s);
  EXPECT_EQ(s[2], s[7]);
  EXPECT_EQ(s[3], s[8]);
  EXPECT_NE(s[2], 0xEF);
  scrambleCoordBytes(s);
  const uint8_t plain[] = {0x02, 0x01, 0xEF, 0xBE, 0x04, 0x03, 2, 0xEF, 0xBE};
  EXPECT_EQ(std::memcmp(s, plain, CoordRecordSize), 0);
}

TEST(RecordLayout, EncodeDecodeRoundTrips) {
  const NameRecord names[] = {
      makeNameRecord("A", ItalianOnly, 1, 1, 0),
      makeNameRecord(std::string(35, 'X'), GermanOnly, 103, 20, 65535),
      makeNameRecord("FORL\x8D", BothLanguages, 40, 8, 7),
  };
  for (const NameRecord& n : names) {
    std::string bytes = nameBytes(n);
    NameRecord back = decodeNameRecord(reinterpret_cast<const uint8_t*>(bytes.data()));
    EXPECT_EQ(storedName(back), storedName(n));
    EXPECT_EQ(back.region, n.region);
    EXPECT_EQ(back.province, n.province);
    EXPECT_EQ(back.coordIndex, n.coordIndex);
    EXPECT_EQ(back.kind, n.kind);
    // Every one of the 40 bytes is scrambled, and the same way in every record.
    EXPECT_EQ(bytes, nameBytes(n));
    uint8_t raw[NameRecordSize];
    std::memcpy(raw, bytes.data(), NameRecordSize);
    scrambleNameBytes(raw);
    scrambleNameBytes(raw);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(raw), NameRecordSize), bytes);
  }
  const CoordRecord coords[] = {
      {0, 0, 0, 1, 0}, {65535, 65535, 65535, 3, 65535}, {24814, 26941, 5846, 2, 52344}};
  for (const CoordRecord& c : coords) {
    std::string bytes = coordBytes(c);
    CoordRecord back = decodeCoordRecord(reinterpret_cast<const uint8_t*>(bytes.data()));
    EXPECT_EQ(back.latOffset, c.latOffset);
    EXPECT_EQ(back.lonOffset, c.lonOffset);
    EXPECT_EQ(back.nameIndex, c.nameIndex);
    EXPECT_EQ(back.kind, c.kind);
    EXPECT_EQ(back.population, c.population);
  }
}

TEST(RecordLayout, NamesAreBlankPaddedToExactly35) {
  EXPECT_EQ(storedName(makeNameRecord("A", 2, 1, 1, 0)), "A" + std::string(34, ' '));
  std::string full = "UNA NAME DI TRENTACINQUE CARATTERI!";
  ASSERT_EQ(full.size(), 35u);
  EXPECT_EQ(storedName(makeNameRecord(full, 2, 1, 1, 0)), full);
  EXPECT_EQ(storedName(makeNameRecord(full + "XYZ", 2, 1, 1, 0)), full);  // cut, never grown
}

class RecordFileTest : public ProgramTest {
 protected:
  RecordFileTest() : ProgramTest(ProgramStart::BeforeStartUp) {}
  // The error number of the fatal report that op ends with, 0 if none.
  static int fatalCode(const std::function<void()>& op) {
    try {
      op();
    } catch (const FatalIoErrorThrown& e) {
      return e.code;
    }
    return 0;
  }
};

TEST_F(RecordFileTest, CountsWholeRecordsOnly) {
  struct Case {
    std::size_t bytes;
    bool names;
    int32_t count;
  } cases[] = {
      {100 * 40, true, 100}, {100 * 40 + 39, true, 100}, {39, true, 0}, {0, true, 0},
      {9 * 7 + 5, false, 7}, {9 * 7, false, 7},          {8, false, 0},
  };
  for (const Case& c : cases) {
    std::string path = dir.file("f");
    writeFile(path, std::string(c.bytes, '\x55'));
    const RecordFile f = c.names ? openNamesFile(path) : openCoordsFile(path);
    EXPECT_EQ(f.count, c.count) << c.bytes << " bytes";
  }
}

TEST_F(RecordFileTest, ReadsAreOfTheRecordAskedFor) {
  writeFile(dir.file("n"), namesFile(5));
  const RecordFile names = openNamesFile(dir.file("n"));
  RecordReads reads;
  const NameRecord first = readNameRecord(names, 0, &reads);
  const NameRecord second = readNameRecord(names, 1, &reads);
  EXPECT_EQ(storedName(first).substr(0, 3), "N0 ");
  EXPECT_EQ(storedName(second).substr(0, 3), "N1 ");
  EXPECT_EQ(second.coordIndex, 1);
  EXPECT_EQ(readNameRecord(names, 4, &reads).coordIndex, 4);
  EXPECT_EQ(readNameRecord(names, 2, &reads).coordIndex, 2);
  EXPECT_EQ(reads.names, 4);
  EXPECT_EQ(reads.lastName, 2);

  std::string coords = coordBytes({10, 20, 30, 1, 40}) + coordBytes({11, 21, 31, 3, 41});
  writeFile(dir.file("c"), coords);
  const RecordFile coordsFile = openCoordsFile(dir.file("c"));
  const CoordRecord c = readCoordRecord(coordsFile, 1, &reads);
  EXPECT_EQ(c.latOffset, 11);
  EXPECT_EQ(c.population, 41);
  EXPECT_EQ(c.kind, 3);
  EXPECT_EQ(reads.coords, 1);
}

TEST_F(RecordFileTest, ShortReadsAreFatalWithError100) {
  writeFile(dir.file("n"), namesFile(100) + std::string(39, '\x01'));
  writeFile(dir.file("c"), coordBytes({1, 2, 0, 2, 3}) + std::string(5, '\x01'));
  const RecordFile names = openNamesFile(dir.file("n"));
  const RecordFile coords = openCoordsFile(dir.file("c"));
  EXPECT_EQ(fatalCode([&] { readNameRecord(names, 99); }), 0);
  EXPECT_EQ(fatalCode([&] { readNameRecord(names, 100); }), IoShortRead);  // the 39 trailing bytes
  EXPECT_EQ(fatalCode([&] { readNameRecord(names, 65535); }), IoShortRead);
  EXPECT_EQ(fatalCode([&] { readCoordRecord(coords, 0); }), 0);
  EXPECT_EQ(fatalCode([&] { readCoordRecord(coords, 1); }), IoShortRead);
}

// A scan reads every record in order to the last whole one and fails on the
// trailing partial record; the files are read where they lie (the mapping
// is of the file itself), so a file rewritten in place is read as it now is.
TEST_F(RecordFileTest, ScansReadEveryRecordAndTheFileAsItIs) {
  const int count = 3 * (4096 / NameRecordSize) + 7;
  writeFile(dir.file("n"), namesFile(count) + std::string(11, '\x01'));
  const RecordFile names = openNamesFile(dir.file("n"));
  for (int i = 0; i < count; ++i) ASSERT_EQ(readNameRecord(names, i).coordIndex, i);
  EXPECT_EQ(fatalCode([&] { readNameRecord(names, count); }), IoShortRead);

  EXPECT_EQ(readNameRecord(names, 2).coordIndex, 2);
  {
    std::fstream f(dir.file("n"), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(2 * NameRecordSize);
    const std::string other = namesFile(3, /*firstIndex=*/1000).substr(2 * NameRecordSize);
    f.write(other.data(), static_cast<std::streamsize>(other.size()));
  }
  EXPECT_EQ(readNameRecord(names, 2).coordIndex, 1002);
}

// Only regular files within the format's limits are data files; everything
// else is refused at once (a FIFO without a writer, a device), before a byte
// is read (a sparse terabyte).
TEST_F(RecordFileTest, OpeningFailuresAreFatalWithTheirNumbers) {
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  auto sparse = [&](const std::string& name, int64_t bytes) {
    writeFile(dir.file(name), "");
    EXPECT_EQ(truncate(dir.file(name).c_str(), static_cast<off_t>(bytes)), 0);
    return dir.file(name);
  };
  const int64_t namesLimit = int64_t{MaxRecordCount} * NameRecordSize;
  const int64_t coordsLimit = int64_t{MaxRecordCount} * CoordRecordSize;
  struct Case {
    std::string path;
    bool names;
    int code;
    int32_t count;  // when opened
  } cases[] = {
      {dir.file("missing.nom"), true, IoFileNotFound, 0},
      {dir.path, false, IoNotRegularFile, 0},
      {fifo, true, IoNotRegularFile, 0},
      {"/dev/null", true, IoNotRegularFile, 0},
      {"/dev/zero", false, IoNotRegularFile, 0},
      {sparse("terabyte", int64_t{1} << 40), true, IoTooLarge, 0},
      {sparse("n1", namesLimit + NameRecordSize - 1), true, 0, MaxRecordCount},
      {sparse("n2", namesLimit + NameRecordSize), true, IoTooLarge, 0},
      {sparse("c1", coordsLimit + CoordRecordSize - 1), false, 0, MaxRecordCount},
      {sparse("c2", coordsLimit + CoordRecordSize), false, IoTooLarge, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    RecordFile f;
    EXPECT_EQ(fatalCode([&] { f = c.names ? openNamesFile(c.path) : openCoordsFile(c.path); }),
              c.code);
    if (c.code == 0) {
      EXPECT_EQ(f.count, c.count);
    }
  }
}

// With a set file beside them, the files must be the ones it lists; a
// damaged set file is refused in its own name. Without one, any files do.
TEST_F(RecordFileTest, FilesOfAnotherBuildAreRefused) {
  const std::string names = namesFile(3);
  const std::string other = namesFile(4);
  const std::string listed =
      formatDataSet({{"terrix.nom", static_cast<int64_t>(names.size()), crc32(names)}});
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  struct Case {
    const char* what;
    std::string nom;
    std::string set;  // "" none; "FIFO" a FIFO
    int code;
  } cases[] = {
      {"no set file", other, "", 0},
      {"the listed file", names, listed, 0},
      {"another file", other, listed, IoMixedSet},
      {"the listed size, other bytes", std::string(names.size(), 'x'), listed, IoMixedSet},
      {"not listed", names, formatDataSet({{"terrix.coo", 9, 0x12345678}}), 0},
      {"a damaged set file", names, listed + "junk\n", IoMixedSet},
      {"a set file that is a FIFO", names, "FIFO", IoNotRegularFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir d;
    writeFile(d.file("terrix.nom"), c.nom);
    if (c.set == "FIFO")
      ASSERT_EQ(mkfifo(d.file("terrix.set").c_str(), 0644), 0);
    else if (!c.set.empty())
      writeFile(d.file("terrix.set"), c.set);
    EXPECT_EQ(fatalCode([&] { openNamesFile(d.file("terrix.nom")); }), c.code);
  }
}

// Run in a child process, so that under root the child can give up its
// privileges (permissions do not stop root) and the real exit status shows.
TEST_F(RecordFileTest, AnUnreadableFileIsAccessDenied) {
  writeFile(dir.file("locked"), namesFile(1));
  ASSERT_EQ(chmod(dir.file("locked").c_str(), 0), 0);
  const std::string locked = dir.file("locked");
  EXPECT_EXIT(
      {
        if (geteuid() == 0) {
          chmod(dir.path.c_str(), 0711);  // the unprivileged child must reach the file
          if (setgid(65534) != 0 || setuid(65534) != 0) std::_Exit(99);
        }
        setFatalIoErrorThrows(false);
        openNamesFile(locked);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(IoAccessDenied), "access denied");
}

TEST_F(RecordFileTest, OpensAFileItMayOnlyRead) {
  writeFile(dir.file("n"), namesFile(2));
  ASSERT_EQ(chmod(dir.file("n").c_str(), 0444), 0);
  RecordFile f;
  EXPECT_EQ(fatalCode([&] { f = openNamesFile(dir.file("n")); }), 0);
  EXPECT_EQ(f.count, 2);
}
