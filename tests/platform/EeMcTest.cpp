// The memory-card library stand-in: cards on the host's disk.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "HostClock.h"
#include "HostFault.h"
#include "HostFiles.h"
#include "HostTrace.h"
#include "eemc.h"

namespace fs = std::filesystem;

namespace {

// "BASCUS-95286" followed by "ABC" in full-width Shift-JIS.
const std::string kSaveDir = std::string("BASCUS-95286") + "\x82\x60\x82\x61\x82\x62";
// Shift-JIS bytes a name may hold: a second byte 0x5C (the backslash), the
// full-width space and question mark, and ASCII the host treats specially.
const std::string kOddName = std::string("\x83\x5C\x81\x40\x81\x48") + "%~#: \\";

// Byte i is (i * 7 + version * 31) mod 256, so version 1 starts 31, 38, 45 and version 2 starts
// 62, 69, 76. Two versions differ at each position unless their numbers are a multiple of 256
// apart, so a mix of old and new bytes matches neither version.
std::string pattern(int version, size_t size) {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 7 + static_cast<size_t>(version) * 31) & 0xFF);
  return s;
}

// Gives each test its own temporary write root, with the virtual clock, faults and library state
// reset, so no card or open handle carries over from another test. The static helpers turn the
// start-then-sync calls into plain ones that return the final result.
class EeMc : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so the template has to be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/eemc-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    m_top = name;
    // The write root, clock and faults are set before sceMcInit, because a fault still armed for
    // it would make it fail and the library would refuse later calls.
    host::filesSetWriteRoot(m_top.c_str());
    host::clockResetForTest();
    host::faultClear();
    eeMcResetForTest();
    ASSERT_EQ(sceMcInit(), 0);
  }
  void TearDown() override {
    // The library is reset while the write root still names the test's folder. The root is cleared
    // before that folder is removed, so nothing is left pointing at a deleted path.
    eeMcResetForTest();
    host::faultClear();
    host::traceEnable(false);
    host::traceClear();
    host::clockResetForTest();
    host::filesSetWriteRoot(nullptr);
    fs::remove_all(m_top);
  }

  // Waits for the operation a call started and returns its result.
  static int run(int started, int* cmd = nullptr) {
    // EXPECT is used because gtest's ASSERT macros work only in functions returning void. A
    // refused start is therefore recorded as a failure and the test goes on to the sync.
    EXPECT_EQ(started, kEeMcCallStarted);
    int c = -100, r = -100;
    EXPECT_EQ(sceMcSync(kEeMcSyncWait, &c, &r), kEeMcSyncFinished);
    if (cmd) *cmd = c;
    return r;
  }

  // Returns 0 on success, not a byte count; otherwise the error of the open, the write or the
  // close, in that order. The handle is closed even after a failed write, so it does not stay
  // taken. An existing longer file keeps its bytes past the new ones, since opening does not
  // truncate.
  static int writeFile(int port, const std::string& name, const std::string& bytes) {
    const int fd = run(sceMcOpen(port, 0, name.c_str(), kEeMcOpenCreate));
    if (fd < 0) return fd;
    const int w = run(sceMcWrite(fd, bytes.data(), static_cast<int>(bytes.size())));
    const int c = run(sceMcClose(fd));
    return w < 0 ? w : c;
  }

  // The file's bytes, or "<error N>".
  static std::string readFile(int port, const std::string& name) {
    const int fd = run(sceMcOpen(port, 0, name.c_str(), kEeMcOpenRead));
    if (fd < 0) return "<error " + std::to_string(fd) + ">";
    std::string out;
    char buf[4096];
    // Reads until a call gives 0 or an error, so a failing read looks like the end of the file and
    // the bytes so far are returned. A file of 96 KiB takes 24 full reads and one more that
    // returns 0.
    for (;;) {
      const int n = run(sceMcRead(fd, buf, sizeof buf));
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
    }
    EXPECT_EQ(run(sceMcClose(fd)), 0);
    return out;
  }

  // The part of a directory entry that the tests compare, copied out so that it outlives the local
  // table it was read from.
  struct Listed {
    std::string name;
    uint32_t size;
    uint16_t attributes;
  };
  // An error gives an empty vector, just as a pattern without matches does; pass result to tell
  // the two apart. At most 99 entries are returned.
  static std::vector<Listed> list(int port, const char* pattern, int* result = nullptr) {
    sceMcTblGetDir table[99];
    // Filled with non-zero bytes so that a name the call leaves unterminated or unwritten shows
    // up, where a zeroed table would hide it.
    std::memset(table, 0xAB, sizeof table);
    const int n = run(sceMcGetDir(port, 0, pattern, 0, 99, table));
    if (result) *result = n;
    std::vector<Listed> out;
    for (int i = 0; i < n; ++i)
      out.push_back({reinterpret_cast<const char*>(table[i].name), table[i].fileSize, table[i].attributes});
    return out;
  }
  static std::vector<std::string> names(const std::vector<Listed>& listed) {
    std::vector<std::string> out;
    for (const Listed& l : listed) out.push_back(l.name);
    return out;
  }

  // A newly seen card still fills in the free count, so that result counts as success. Any other
  // code is returned in place of the count. The call uses up the "new card" report: a later
  // sceMcGetInfo answers kEeMcResultOk.
  static int freeUnits(int port) {
    int type = -1, free = -1, format = -1;
    const int r = run(sceMcGetInfo(port, 0, &type, &free, &format));
    return r == 0 || r == kEeMcResultNewCard ? free : r;
  }

  // The temporary folder of this test, used as the host's write root; the cards lie below it in
  // "memcard". TearDown deletes it.
  fs::path m_top;
};

// A card is reported as new by the first query only, and the output pointers may be null.
TEST_F(EeMc, FreshWriteRootHasAFormattedCardInPortZeroOnly) {
  int type = -1, free = -1, format = -1, cmd = 0;
  EXPECT_EQ(run(sceMcGetInfo(0, 0, &type, &free, &format), &cmd), kEeMcResultNewCard);
  EXPECT_EQ(cmd, kEeMcFuncGetInfo);
  EXPECT_EQ(type, kEeMcTypeConsoleCard);
  EXPECT_EQ(free, kEeMcDefaultCapacity);
  EXPECT_EQ(format, 1);
  EXPECT_EQ(run(sceMcGetInfo(0, 0, &type, &free, &format)), kEeMcResultOk);  // no longer new
  EXPECT_EQ(run(sceMcGetInfo(0, 0, nullptr, nullptr, nullptr)), kEeMcResultOk);

  const struct {
    int port, slot;
  } kNoCard[] = {{1, 0}, {2, 0}, {-1, 0}, {0, 1}};
  // An empty port, two ports outside the range and a second slot all answer alike. The outputs
  // start at 7 so that the zeros expected below must have been written by the call.
  for (const auto& c : kNoCard) {
    type = free = format = 7;
    EXPECT_EQ(run(sceMcGetInfo(c.port, c.slot, &type, &free, &format)), kEeMcResultNoCard) << c.port << "," << c.slot;
    EXPECT_EQ(type, 0);
    EXPECT_EQ(free, 0);
    EXPECT_EQ(format, 0);
  }
  EXPECT_EQ(run(sceMcMkdir(1, 0, "X")), kEeMcResultNoCard);
  EXPECT_TRUE(fs::exists(m_top / "memcard" / "port0" / "card"));
  EXPECT_TRUE(fs::is_directory(m_top / "memcard" / "port0" / "root"));
}

// A finished operation is reported by one sync; the next sync finds the library idle. An idle sync
// leaves cmd as it was, which the -100 set here makes visible.
TEST_F(EeMc, SyncReportsEachOperationOnceAndFormatRunsForAFewPolls) {
  int cmd = -100, result = -100;
  EXPECT_EQ(sceMcSync(kEeMcSyncWait, &cmd, &result), kEeMcSyncIdle);
  EXPECT_EQ(sceMcSync(kEeMcSyncPoll, &cmd, &result), kEeMcSyncIdle);
  EXPECT_EQ(cmd, -100);

  // An ordinary operation finishes at the first poll.
  ASSERT_EQ(sceMcMkdir(0, 0, "A"), 0);
  EXPECT_EQ(sceMcSync(kEeMcSyncPoll, &cmd, &result), kEeMcSyncFinished);
  EXPECT_EQ(cmd, kEeMcFuncMkdir);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(sceMcSync(kEeMcSyncPoll, &cmd, &result), kEeMcSyncIdle);

  // Format: "running" for kEeMcFormatPolls polls, then finished; calls in
  // between are refused.
  ASSERT_EQ(sceMcFormat(0, 0), 0);
  // The refused sceMcGetInfo calls do not count as polls: exactly kEeMcFormatPolls polls answer
  // "running" and the one after the loop answers "finished".
  for (int i = 0; i < kEeMcFormatPolls; ++i) {
    EXPECT_EQ(sceMcGetInfo(0, 0, nullptr, nullptr, nullptr), kEeMcCallBusy) << i;
    EXPECT_EQ(sceMcSync(kEeMcSyncPoll, &cmd, &result), kEeMcSyncRunning) << i;
  }
  EXPECT_EQ(sceMcSync(kEeMcSyncPoll, &cmd, &result), kEeMcSyncFinished);
  EXPECT_EQ(cmd, kEeMcFuncFormat);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(list(0, "*").empty());

  // A wait ends it at once; so does the time it takes, after which a call
  // that never collected its report is simply replaced.
  ASSERT_EQ(sceMcUnformat(0, 0), 0);
  EXPECT_EQ(sceMcSync(kEeMcSyncWait, &cmd, &result), kEeMcSyncFinished);
  EXPECT_EQ(cmd, kEeMcFuncUnformat);
  ASSERT_EQ(sceMcFormat(0, 0), 0);
  EXPECT_EQ(sceMcMkdir(0, 0, "B"), kEeMcCallBusy);
  // Once the virtual clock has passed the format time, the next start is accepted without any
  // sync. The report then collected belongs to sceMcMkdir, and the format's own result is lost.
  host::clockAdvance(kEeMcFormatTime);
  EXPECT_EQ(run(sceMcMkdir(0, 0, "B")), 0);

  // Nothing starts before sceMcInit.
  eeMcResetForTest();
  EXPECT_EQ(sceMcGetInfo(0, 0, nullptr, nullptr, nullptr), kEeMcCallNotReady);
  EXPECT_EQ(sceMcSync(kEeMcSyncWait, &cmd, &result), kEeMcSyncIdle);
}

// Stores files under awkward names, reads them back through the card calls, then looks at the
// names the host's disk really holds.
TEST_F(EeMc, ShiftJisAndOddNamesRoundTripThroughSafeHostNames) {
  const std::string longest(kEeMcNameMax, '\x82');
  const std::vector<std::string> kNames = {kSaveDir, kOddName, longest, "icon.sys", "a.b-c_d"};
  // The folder bears the same name as the first file put into it. After the chdir the plain names
  // below are relative to this folder.
  ASSERT_EQ(run(sceMcMkdir(0, 0, kSaveDir.c_str())), 0);
  ASSERT_EQ(run(sceMcChdir(0, 0, kSaveDir.c_str(), nullptr)), 0);
  for (const std::string& n : kNames) ASSERT_EQ(writeFile(0, n, "bytes of " + n), 0) << n;
  std::vector<std::string> expected = {".", ".."};
  expected.insert(expected.end(), kNames.begin(), kNames.end());
  EXPECT_EQ(names(list(0, "*")), expected);
  for (const std::string& n : kNames) EXPECT_EQ(readFile(0, n), "bytes of " + n);
  // The leading slash makes the pattern start at the root whatever the current folder is. The root
  // lists no "." or "..", unlike the folder above.
  EXPECT_EQ(names(list(0, "/*")), std::vector<std::string>{kSaveDir});

  // Every host name is plain: no byte the host could treat specially.
  for (const auto& e : fs::recursive_directory_iterator(m_top / "memcard")) {
    const std::string host = e.path().filename().string();
    // The bytes are taken as unsigned because std::isalnum is undefined for negative values. The
    // space, colon, '#' and backslash in kOddName are outside the accepted set, so they have to be
    // encoded on disk.
    for (unsigned char c : host)
      EXPECT_TRUE(std::isalnum(c) || std::strchr("._-~%", c)) << host;
  }

  // Names the card cannot hold.
  const std::vector<std::string> kRefused = {longest + "x", "a*", "b?c", std::string(1, '\x82') + "?"};
  // The last name is a Shift-JIS lead byte followed by '?' (0x3F). Second bytes start at 0x40, so
  // the '?' cannot belong to a character and counts as a wildcard. In kOddName the pair 0x81 0x48
  // is a whole character and is accepted.
  for (const std::string& n : kRefused) {
    EXPECT_EQ(run(sceMcMkdir(0, 0, n.c_str())), kEeMcResultDenied) << n;
    EXPECT_EQ(run(sceMcOpen(0, 0, n.c_str(), kEeMcOpenCreate)), kEeMcResultDenied) << n;
  }
  EXPECT_EQ(run(sceMcMkdir(0, 0, ".")), kEeMcResultExists);
  EXPECT_EQ(run(sceMcMkdir(0, 0, "/")), kEeMcResultExists);
  EXPECT_EQ(run(sceMcOpen(0, 0, "..", kEeMcOpenCreate)), kEeMcResultDenied);  // the root is no file
  EXPECT_EQ(run(sceMcMkdir(0, 0, std::string(kEeMcPathMax, 'a').c_str())), kEeMcResultDenied);
}

// A new entry takes the lowest free position, so a listing is in order of position, not of
// creation or name: deleting B and then making D gives A, D, C, F.
TEST_F(EeMc, ListingFollowsEntryPositionsAndPatterns) {
  for (const char* n : {"A", "B", "C"}) ASSERT_EQ(run(sceMcMkdir(0, 0, n)), 0);
  ASSERT_EQ(writeFile(0, "F", std::string(1500, 'x')), 0);
  ASSERT_EQ(run(sceMcDelete(0, 0, "B")), 0);
  ASSERT_EQ(run(sceMcMkdir(0, 0, "D")), 0);  // takes B's place
  const std::vector<Listed> all = list(0, "*");
  EXPECT_EQ(names(all), (std::vector<std::string>{"A", "D", "C", "F"}));
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].size, 0u);
  EXPECT_EQ(all[0].attributes, kEeMcAttrRead | kEeMcAttrWrite | kEeMcAttrExecute | kEeMcAttrSubdir | kEeMcAttrExists);
  EXPECT_EQ(all[3].size, 1500u);
  EXPECT_EQ(all[3].attributes, kEeMcAttrRead | kEeMcAttrWrite | kEeMcAttrExecute | kEeMcAttrFile | kEeMcAttrExists);

  // Patterns, and a listing taken in parts.
  EXPECT_EQ(names(list(0, "?")), (std::vector<std::string>{"A", "D", "C", "F"}));
  EXPECT_EQ(names(list(0, "/C")), std::vector<std::string>{"C"});
  EXPECT_TRUE(list(0, "Z*").empty());
  // With room for two, the four entries arrive as A and D, then C and F, then a count of 0 that
  // ends the listing. The follow-up calls pass no pattern and go on with the one given first.
  sceMcTblGetDir table[2];
  EXPECT_EQ(run(sceMcGetDir(0, 0, "*", kEeMcGetDirFirst, 2, table)), 2);
  EXPECT_STREQ(reinterpret_cast<char*>(table[1].name), "D");
  EXPECT_EQ(run(sceMcGetDir(0, 0, nullptr, kEeMcGetDirNext, 2, table)), 2);
  EXPECT_STREQ(reinterpret_cast<char*>(table[0].name), "C");
  EXPECT_STREQ(reinterpret_cast<char*>(table[1].name), "F");
  EXPECT_EQ(run(sceMcGetDir(0, 0, nullptr, kEeMcGetDirNext, 2, table)), 0);

  // A subdirectory lists "." and ".." first; the names are zero-filled.
  ASSERT_EQ(writeFile(0, "/A/x", "1"), 0);
  sceMcTblGetDir sub[4];
  std::memset(sub, 0xAB, sizeof sub);
  ASSERT_EQ(run(sceMcGetDir(0, 0, "/A/*", 0, 4, sub)), 3);
  EXPECT_STREQ(reinterpret_cast<char*>(sub[0].name), ".");
  EXPECT_STREQ(reinterpret_cast<char*>(sub[1].name), "..");
  EXPECT_STREQ(reinterpret_cast<char*>(sub[2].name), "x");
  // Starts at 2 because the string comparison has already proved the 'x' and its terminator. The
  // table was filled with 0xAB, so zeros here were written by the call.
  for (size_t i = 2; i < sizeof sub[2].name; ++i) EXPECT_EQ(sub[2].name[i], 0) << i;
  // The combined value is zero only if each of the three fields is.
  EXPECT_EQ(sub[2].reserved1 | sub[2].reserved2 | sub[2].reserved3, 0u);

  // A missing folder and a file used as a folder give different errors.
  int result = 0;
  list(0, "/NONE/*", &result);
  EXPECT_EQ(result, kEeMcResultNoEntry);
  list(0, "/F/*", &result);
  EXPECT_EQ(result, kEeMcResultDenied);
}

// The 3ull makes the sum 64 bits wide: (3 * 60 + 4) * 60 + 5 is 11045 seconds, which in
// nanoseconds would not fit in 32 bits. A new file gets the same created and modified times.
TEST_F(EeMc, EntriesCarryTheCardClock) {
  // 2004-01-01 00:00:00 plus 3 h, 4 min and 5 s of virtual time.
  host::clockAdvance(((3ull * 60 + 4) * 60 + 5) * host::kClockNsPerSecond);
  ASSERT_EQ(writeFile(0, "T", "t"), 0);
  sceMcTblGetDir e;
  ASSERT_EQ(run(sceMcGetDir(0, 0, "T", 0, 1, &e)), 1);
  EXPECT_EQ(e.modified.year, 2004);
  EXPECT_EQ(e.modified.month, 1);
  EXPECT_EQ(e.modified.day, 1);
  EXPECT_EQ(e.modified.hour, 3);
  EXPECT_EQ(e.modified.minute, 4);
  EXPECT_EQ(e.modified.second, 5);
  EXPECT_EQ(std::memcmp(&e.created, &e.modified, sizeof e.created), 0);
}

// A unit is 1024 bytes. A folder takes one, and a file its size rounded up but at least one, so an
// empty file takes 1 and 1025 bytes take 2. On this card of 6 units the folder and two files use 1
// + 1 + 2 = 4.
TEST_F(EeMc, FreeUnitsCountEntriesAndRefuseWhatDoesNotFit) {
  ASSERT_TRUE(eeMcInsertNewCard(0, kEeMcTypeConsoleCard, true, 6));
  EXPECT_EQ(freeUnits(0), 6);
  ASSERT_EQ(run(sceMcMkdir(0, 0, "D")), 0);                          // 1 unit
  ASSERT_EQ(writeFile(0, "/D/empty", ""), 0);                        // 1 unit
  ASSERT_EQ(writeFile(0, "/D/two", std::string(1025, 'x')), 0);      // 2 units
  EXPECT_EQ(freeUnits(0), 2);
  EXPECT_EQ(eeMcCardState(0).usedUnits, 4);

  // A write that does not fit stores nothing; the handle goes on.
  const int fd = run(sceMcOpen(0, 0, "/D/two", kEeMcOpenWrite));
  ASSERT_GE(fd, 0);
  // Needs 5 units, while the 2 the file already holds and the 2 still free make only 4, so the
  // write is refused. The handle's position does not move, so the next write still starts at byte
  // 0 and covers all 1025 old bytes.
  const std::string big(5 * 1024, 'y');
  EXPECT_EQ(run(sceMcWrite(fd, big.data(), static_cast<int>(big.size()))), kEeMcResultFull);
  EXPECT_EQ(run(sceMcWrite(fd, big.data(), 3000)), 3000);  // 3000 bytes: 3 units, one more
  EXPECT_EQ(freeUnits(0), 1);                               // reserved by the open handle
  EXPECT_EQ(run(sceMcClose(fd)), 0);
  EXPECT_TRUE(readFile(0, "/D/two") == std::string(3000, 'y'));
  ASSERT_EQ(writeFile(0, "/last", "z"), 0);
  EXPECT_EQ(freeUnits(0), 0);
  // On a full card even a new file of no bytes is refused, already at the open and not first at a
  // write.
  EXPECT_EQ(run(sceMcMkdir(0, 0, "E")), kEeMcResultFull);
  EXPECT_EQ(run(sceMcOpen(0, 0, "new", kEeMcOpenCreate)), kEeMcResultFull);

  // Deleting gives the units back; a smaller capacity reads as 0 free.
  ASSERT_EQ(run(sceMcDelete(0, 0, "/D/two")), 0);
  EXPECT_EQ(freeUnits(0), 3);
  ASSERT_TRUE(eeMcSetCapacity(0, 2));
  EXPECT_EQ(freeUnits(0), 0);
  EXPECT_EQ(eeMcCardState(0).capacity, 2);
}

// Resetting the library stands for ending the program: contents, capacity and the unformatted
// state must come back from disk. Which cards have been seen is not kept, so port 0 is reported as
// new again.
TEST_F(EeMc, CardsPersistAcrossARestart) {
  ASSERT_EQ(run(sceMcMkdir(0, 0, kSaveDir.c_str())), 0);
  ASSERT_EQ(writeFile(0, "/" + kSaveDir + "/" + kSaveDir, pattern(1, 1340)), 0);
  ASSERT_TRUE(eeMcInsertNewCard(1, kEeMcTypeConsoleCard, false, 500));

  eeMcResetForTest();  // a new run
  ASSERT_EQ(sceMcInit(), 0);
  int type, free, format;
  EXPECT_EQ(run(sceMcGetInfo(0, 0, &type, &free, &format)), kEeMcResultNewCard);
  // One unit for the folder and two for the file of 1340 bytes.
  EXPECT_EQ(free, kEeMcDefaultCapacity - 1 - 2);
  EXPECT_EQ(names(list(0, "*")), std::vector<std::string>{kSaveDir});
  EXPECT_EQ(readFile(0, "/" + kSaveDir + "/" + kSaveDir), pattern(1, 1340));
  EXPECT_EQ(run(sceMcGetInfo(1, 0, &type, &free, &format)), kEeMcResultUnformatted);
  EXPECT_EQ(format, 0);
  const EeMcCardState s = eeMcCardState(1);
  EXPECT_TRUE(s.present);
  EXPECT_FALSE(s.formatted);
  EXPECT_EQ(s.capacity, 500);
}

// The current folder is set to SAVE before the card is erased, so the test also covers a current
// folder that ceases to exist: after the format, the relative "X" lands in the root.
TEST_F(EeMc, FormatAndUnformatEraseTheCard) {
  ASSERT_EQ(run(sceMcMkdir(0, 0, "SAVE")), 0);
  ASSERT_EQ(writeFile(0, "/SAVE/data", "d"), 0);
  ASSERT_EQ(run(sceMcChdir(0, 0, "SAVE", nullptr)), 0);
  ASSERT_EQ(run(sceMcUnformat(0, 0)), 0);
  int type, free = -1, format = -1;
  EXPECT_EQ(run(sceMcGetInfo(0, 0, &type, &free, &format)), kEeMcResultUnformatted);  // first query of the run
  EXPECT_EQ(format, 0);
  EXPECT_EQ(free, 0);
  int result;
  list(0, "*", &result);
  EXPECT_EQ(result, kEeMcResultUnformatted);
  EXPECT_EQ(run(sceMcMkdir(0, 0, "X")), kEeMcResultUnformatted);
  EXPECT_EQ(run(sceMcOpen(0, 0, "/SAVE/data", kEeMcOpenRead)), kEeMcResultUnformatted);

  ASSERT_EQ(run(sceMcFormat(0, 0)), 0);
  EXPECT_EQ(freeUnits(0), kEeMcDefaultCapacity);
  EXPECT_TRUE(list(0, "*").empty());
  ASSERT_EQ(run(sceMcMkdir(0, 0, "X")), 0);  // from the root again
  EXPECT_EQ(names(list(0, "/*")), std::vector<std::string>{"X"});

  // A new unformatted card reports itself as such.
  ASSERT_TRUE(eeMcInsertNewCard(0, kEeMcTypeConsoleCard, false));
  EXPECT_EQ(run(sceMcGetInfo(0, 0, &type, &free, &format)), kEeMcResultUnformatted);
  // The unformatted result is given once, like the new-card one. Later queries answer
  // kEeMcResultOk, so a caller has to look at format to learn the state.
  EXPECT_EQ(run(sceMcGetInfo(0, 0, &type, &free, &format)), kEeMcResultOk);
  EXPECT_EQ(format, 0);
}

TEST_F(EeMc, APulledCardAnswersNoCardAndLosesOnlyTheWriteInProgress) {
  ASSERT_EQ(writeFile(0, "data", pattern(1, 2000)), 0);
  const int fd = run(sceMcOpen(0, 0, "data", kEeMcOpenWrite));
  ASSERT_GE(fd, 0);
  // The temporary string lives until the end of the full expression, and run waits for the write
  // inside it, so the pointer is still valid when the operation finishes.
  ASSERT_EQ(run(sceMcWrite(fd, pattern(2, 2000).data(), 1000)), 1000);
  ASSERT_TRUE(eeMcSetPresent(0, false));
  EXPECT_FALSE(eeMcCardState(0).present);
  // Calls on a lost handle answer kEeMcResultFailed, whereas calls that name a path or a port
  // answer kEeMcResultNoCard.
  EXPECT_EQ(run(sceMcWrite(fd, "x", 1)), kEeMcResultFailed);  // the handle went with the card
  EXPECT_EQ(run(sceMcClose(fd)), kEeMcResultFailed);
  EXPECT_EQ(run(sceMcGetInfo(0, 0, nullptr, nullptr, nullptr)), kEeMcResultNoCard);
  int result;
  list(0, "*", &result);
  EXPECT_EQ(result, kEeMcResultNoCard);
  EXPECT_EQ(run(sceMcOpen(0, 0, "data", kEeMcOpenRead)), kEeMcResultNoCard);
  EXPECT_EQ(run(sceMcDelete(0, 0, "data")), kEeMcResultNoCard);
  EXPECT_EQ(run(sceMcFormat(0, 0)), kEeMcResultNoCard);

  ASSERT_TRUE(eeMcSetPresent(0, true));
  // Pushing a card back in makes it new again, even though its contents are unchanged.
  EXPECT_EQ(run(sceMcGetInfo(0, 0, nullptr, nullptr, nullptr)), kEeMcResultNewCard);
  EXPECT_EQ(readFile(0, "data"), pattern(1, 2000));
  EXPECT_EQ(names(list(0, "*")), std::vector<std::string>{"data"});  // no leftover

  // A card of another kind reports its type and takes no other call.
  ASSERT_TRUE(eeMcInsertNewCard(1, kEeMcTypeOlderCard));
  int type = -1, free = -1, format = -1;
  // The card counts as present, so the query succeeds and gives the type, but it has no free units
  // and refuses to be formatted too.
  EXPECT_EQ(run(sceMcGetInfo(1, 0, &type, &free, &format)), kEeMcResultNewCard);
  EXPECT_EQ(type, kEeMcTypeOlderCard);
  EXPECT_EQ(free, 0);
  EXPECT_EQ(run(sceMcMkdir(1, 0, "X")), kEeMcResultFailed);
  EXPECT_EQ(run(sceMcFormat(1, 0)), kEeMcResultFailed);
}

// A writer collects its bytes apart from the file and puts them in place at the close. Until then
// other opens and listings see the old state, and a second writer or a delete is refused.
TEST_F(EeMc, WritesBecomeVisibleWholeAtClose) {
  ASSERT_EQ(writeFile(0, "data", pattern(1, 3000)), 0);
  const int w = run(sceMcOpen(0, 0, "data", kEeMcOpenWrite));
  ASSERT_GE(w, 0);
  ASSERT_EQ(run(sceMcWrite(w, pattern(2, 3000).data(), 1500)), 1500);
  EXPECT_EQ(readFile(0, "data"), pattern(1, 3000));  // still the old file
  EXPECT_EQ(run(sceMcOpen(0, 0, "data", kEeMcOpenWrite)), kEeMcResultDenied);  // one writer
  EXPECT_EQ(run(sceMcDelete(0, 0, "data")), kEeMcResultDenied);
  const int r = run(sceMcOpen(0, 0, "data", kEeMcOpenRead));
  ASSERT_GE(r, 0);
  EXPECT_EQ(run(sceMcWrite(r, "x", 1)), kEeMcResultDenied);
  ASSERT_EQ(run(sceMcWrite(w, pattern(2, 3000).data() + 1500, 1500)), 1500);
  EXPECT_EQ(run(sceMcClose(w)), 0);
  EXPECT_EQ(readFile(0, "data"), pattern(2, 3000));
  // The reader opened before the commit goes on reading the old bytes.
  char first[4];
  // The old file starts with bytes 31, 38, 45, 52 and the new one with 62, 69, 76, 83, so four
  // bytes are enough to tell which one this handle reads.
  EXPECT_EQ(run(sceMcRead(r, first, 4)), 4);
  EXPECT_EQ(std::string(first, 4), pattern(1, 3000).substr(0, 4));
  EXPECT_EQ(run(sceMcClose(r)), 0);

  // Rewriting part of a file keeps the rest (the size never shrinks).
  ASSERT_EQ(writeFile(0, "data", "NEW"), 0);
  EXPECT_EQ(readFile(0, "data"), "NEW" + pattern(2, 3000).substr(3));

  // A new file appears only at close.
  const int n = run(sceMcOpen(0, 0, "fresh", kEeMcOpenCreate));
  ASSERT_GE(n, 0);
  ASSERT_EQ(run(sceMcWrite(n, "abc", 3)), 3);
  EXPECT_EQ(names(list(0, "*")), std::vector<std::string>{"data"});
  EXPECT_EQ(run(sceMcOpen(0, 0, "fresh", kEeMcOpenRead)), kEeMcResultNoEntry);
  EXPECT_EQ(run(sceMcClose(n)), 0);
  EXPECT_EQ(names(list(0, "*")), (std::vector<std::string>{"data", "fresh"}));
  EXPECT_EQ(readFile(0, "fresh"), "abc");

  // A read-write handle reads what it wrote.
  const int rw = run(sceMcOpen(0, 0, "fresh", kEeMcOpenReadWrite));
  ASSERT_GE(rw, 0);
  char buf[8] = {};
  // Reading and writing share one position: after one byte is read, "ZZ" goes to offsets 1 and 2
  // and "abc" becomes "aZZ".
  EXPECT_EQ(run(sceMcRead(rw, buf, 1)), 1);
  EXPECT_EQ(run(sceMcWrite(rw, "ZZ", 2)), 2);
  EXPECT_EQ(run(sceMcClose(rw)), 0);
  EXPECT_EQ(readFile(0, "fresh"), "aZZ");
}

TEST_F(EeMc, DirectoriesAndErrors) {
  ASSERT_EQ(run(sceMcMkdir(0, 0, "D")), 0);
  EXPECT_EQ(run(sceMcMkdir(0, 0, "D")), kEeMcResultExists);
  EXPECT_EQ(run(sceMcMkdir(0, 0, "NONE/E")), kEeMcResultNoEntry);
  ASSERT_EQ(run(sceMcChdir(0, 0, "D", nullptr)), 0);
  ASSERT_EQ(writeFile(0, "f", "1"), 0);  // relative to /D
  char old[kEeMcPathMax] = {};
  // From /D the path goes to the root, back to /D, stays there for "." and ends at the root. The
  // last argument receives the folder that was current before the change, hence "/D".
  ASSERT_EQ(run(sceMcChdir(0, 0, "../D/./..", old)), 0);
  EXPECT_STREQ(old, "/D");
  ASSERT_EQ(run(sceMcChdir(0, 0, "..", old)), 0);  // the root's parent is the root
  EXPECT_STREQ(old, "/");
  EXPECT_EQ(readFile(0, "D/f"), "1");
  EXPECT_EQ(run(sceMcChdir(0, 0, "NONE", nullptr)), kEeMcResultNoEntry);
  EXPECT_EQ(run(sceMcChdir(0, 0, "/D/f", nullptr)), kEeMcResultDenied);
  EXPECT_EQ(run(sceMcOpen(0, 0, "D", kEeMcOpenRead)), kEeMcResultDenied);
  EXPECT_EQ(run(sceMcOpen(0, 0, "D/none", kEeMcOpenRead)), kEeMcResultNoEntry);
  // Opening for writing does not create a file; that takes kEeMcOpenCreate. A path that leads
  // through a file, as below, answers as if the entry were missing.
  EXPECT_EQ(run(sceMcOpen(0, 0, "D/none", kEeMcOpenWrite)), kEeMcResultNoEntry);
  EXPECT_EQ(run(sceMcOpen(0, 0, "D/f/g", kEeMcOpenCreate)), kEeMcResultNoEntry);
  EXPECT_EQ(run(sceMcOpen(0, 0, "D/f", 0)), kEeMcResultDenied);
  EXPECT_EQ(run(sceMcDelete(0, 0, "D")), kEeMcResultNotEmpty);
  EXPECT_EQ(run(sceMcDelete(0, 0, "/")), kEeMcResultDenied);
  EXPECT_EQ(run(sceMcDelete(0, 0, "none")), kEeMcResultNoEntry);

  // Handles: 0 first, lowest free first, a bounded table.
  std::vector<int> fds;
  // One file may be open for reading many times, and each open takes a handle of its own.
  for (int i = 0; i < kEeMcMaxFiles; ++i) fds.push_back(run(sceMcOpen(0, 0, "D/f", kEeMcOpenRead)));
  EXPECT_EQ(fds.front(), 0);
  EXPECT_EQ(fds.back(), kEeMcMaxFiles - 1);
  EXPECT_EQ(run(sceMcOpen(0, 0, "D/f", kEeMcOpenRead)), kEeMcResultTooManyOpen);
  // With no handle open the same delete gave kEeMcResultNotEmpty; the open file is noticed first.
  EXPECT_EQ(run(sceMcDelete(0, 0, "D")), kEeMcResultDenied);  // a file in it is open
  EXPECT_EQ(run(sceMcClose(3)), 0);
  // Handle 3 is free again and is given out at once, so the numbers in fds are all open when the
  // loop below closes them.
  EXPECT_EQ(run(sceMcOpen(0, 0, "D/f", kEeMcOpenRead)), 3);
  for (int fd : fds) EXPECT_EQ(run(sceMcClose(fd)), 0);
  EXPECT_EQ(run(sceMcClose(0)), kEeMcResultFailed);
  EXPECT_EQ(run(sceMcRead(99, old, 1)), kEeMcResultFailed);
  const int w = run(sceMcOpen(0, 0, "D/f", kEeMcOpenWrite));
  EXPECT_EQ(run(sceMcRead(w, old, 1)), kEeMcResultDenied);
  EXPECT_EQ(run(sceMcClose(w)), 0);

  ASSERT_EQ(run(sceMcDelete(0, 0, "D/f")), 0);
  ASSERT_EQ(run(sceMcDelete(0, 0, "D")), 0);
  EXPECT_TRUE(list(0, "*").empty());
}

// Each call fails on demand (nothing changes), reports a missing card on
// demand, or answers what a test scripts.
TEST_F(EeMc, FaultsAndScriptsPerCall) {
  ASSERT_EQ(run(sceMcMkdir(0, 0, "D")), 0);
  ASSERT_EQ(writeFile(0, "D/f", "old"), 0);
  const std::string before = readFile(0, "D/f");
  sceMcTblGetDir table[4];
  char buf[8];
  // Each entry pairs the name under which a fault is armed with a function that only starts the
  // call; run collects the result. The entries for reading, writing and closing rely on handle 0
  // being open.
  const struct {
    const char* call;
    std::function<int()> start;
  } kCalls[] = {
      {"sceMcGetInfo", [] { return sceMcGetInfo(0, 0, nullptr, nullptr, nullptr); }},
      {"sceMcFormat", [] { return sceMcFormat(0, 0); }},
      {"sceMcUnformat", [] { return sceMcUnformat(0, 0); }},
      {"sceMcMkdir", [] { return sceMcMkdir(0, 0, "E"); }},
      {"sceMcChdir", [] { return sceMcChdir(0, 0, "D", nullptr); }},
      {"sceMcGetDir", [&] { return sceMcGetDir(0, 0, "*", 0, 4, table); }},
      {"sceMcOpen", [] { return sceMcOpen(0, 0, "D/f", kEeMcOpenRead); }},
      {"sceMcDelete", [] { return sceMcDelete(0, 0, "D/f"); }},
      {"sceMcRead", [&] { return sceMcRead(0, buf, 3); }},
      {"sceMcWrite", [] { return sceMcWrite(0, "new", 3); }},
      {"sceMcClose", [] { return sceMcClose(0); }},
  };
  for (const auto& c : kCalls) {
    // Eleven calls with two kinds of fault make 22 rounds: the bare name must give
    // kEeMcResultFailed, the ":nocard" form kEeMcResultNoCard. Each round has to leave the card
    // and the handles as it found them for the next.
    for (const char* suffix : {"", ":nocard"}) {
      const std::string armed = std::string(c.call) + suffix;
      // Handle 0 open for the handle calls (read-write: both read and write).
      const bool handleCall = std::strstr(c.call, "Read") || std::strstr(c.call, "Write") || std::strstr(c.call, "Close");
      // Handle 0 is certain here because the lowest free one is given out and each round closes
      // its own.
      if (handleCall) {
        ASSERT_EQ(run(sceMcOpen(0, 0, "D/f", kEeMcOpenReadWrite)), 0);
      }
      ASSERT_TRUE(host::faultArm(armed.c_str()));
      EXPECT_EQ(run(c.start()), *suffix ? kEeMcResultNoCard : kEeMcResultFailed) << armed;
      // Proves that the armed fault caused the error, not some other reason for failing. It is
      // cleared next so that the cleanup and checks run undisturbed.
      EXPECT_EQ(host::faultFailedCount(armed.c_str()), 1) << armed;
      host::faultClear();
      if (handleCall) {
        const int closed = run(sceMcClose(0));  // released already after a failed close
        if (std::strstr(c.call, "Close")) {
          EXPECT_EQ(closed, kEeMcResultFailed) << armed;
        }
        // A failed write spoils the whole handle: closing it reports the failure and the file
        // keeps its old bytes.
        if (std::strstr(c.call, "Write")) {
          EXPECT_EQ(closed, kEeMcResultFailed) << armed << ": contents discarded";
        }
      }
      // The checks use absolute paths, so they do not depend on the current folder. The relative
      // "D/f" opens of later rounds would miss the file if the failed sceMcChdir had moved there.
      EXPECT_EQ(names(list(0, "/*")), std::vector<std::string>{"D"}) << armed;
      EXPECT_EQ(readFile(0, "/D/f"), before) << armed;
      EXPECT_EQ(freeUnits(0), kEeMcDefaultCapacity - 2) << armed;
    }
  }

  // Scripted answers come first and do nothing else.
  ASSERT_TRUE(eeMcScriptResult("sceMcGetInfo", -10, 2));
  int type = 77;
  EXPECT_EQ(run(sceMcGetInfo(0, 0, &type, nullptr, nullptr)), -10);
  EXPECT_EQ(run(sceMcGetInfo(0, 0, &type, nullptr, nullptr)), -10);
  EXPECT_EQ(type, 77);
  EXPECT_EQ(run(sceMcGetInfo(0, 0, &type, nullptr, nullptr)), 0);
  EXPECT_EQ(type, kEeMcTypeConsoleCard);
  ASSERT_TRUE(eeMcScriptResult("sceMcDelete", 0));
  EXPECT_EQ(run(sceMcDelete(0, 0, "D/f")), 0);
  EXPECT_EQ(readFile(0, "/D/f"), before);

  // sceMcInit: a script changes only its answer; a fault leaves it unstarted.
  ASSERT_TRUE(eeMcScriptResult("sceMcInit", kEeMcInitOldMcman));
  EXPECT_EQ(sceMcInit(), kEeMcInitOldMcman);
  EXPECT_EQ(run(sceMcMkdir(0, 0, "E")), 0);
  // Without this reset the library would still be running from the earlier sceMcInit, and the
  // refused call below would prove nothing.
  eeMcResetForTest();
  ASSERT_TRUE(host::faultArm("sceMcInit"));
  EXPECT_EQ(sceMcInit(), kEeMcInitFailed);
  // Called without run, which would record a failure for a start that is refused.
  EXPECT_EQ(sceMcMkdir(0, 0, "F"), kEeMcCallNotReady);
}

// Each run leaves two lines, the call and its wait. The full-width letters are escaped as whole
// pairs, so 0x60 to 0x62 appear as numbers although they are printable ASCII on their own.
TEST_F(EeMc, TraceNamesEveryCallWithItsArguments) {
  host::traceEnable(true);
  host::traceClear();
  run(sceMcMkdir(0, 0, kSaveDir.c_str()));
  run(sceMcOpen(0, 0, "icon.sys", kEeMcOpenCreate));
  run(sceMcClose(0));
  EXPECT_EQ(host::traceLines(), (std::vector<std::string>{
                                    "sceMcMkdir(0, 0, \"BASCUS-95286\\x82\\x60\\x82\\x61\\x82\\x62\")",
                                    "sceMcSync(0)",
                                    "sceMcOpen(0, 0, \"icon.sys\", 512)",
                                    "sceMcSync(0)",
                                    "sceMcClose(0)",
                                    "sceMcSync(0)",
                                }));
}

// A run killed at a random point while it rewrites (or creates) a file:
// afterwards the card holds the old file or the new one, whole, and nothing
// else.
TEST_F(EeMc, AKilledWriterLeavesTheOldFileOrTheNewOneWhole) {
  // 96 units, written as 48 pieces of 2048 bytes. The versions run from 0 to 50, so no two share a
  // pattern.
  constexpr size_t kSize = 96 * 1024;
  constexpr int kRounds = 50;
  const std::string path = "/" + kSaveDir + "/" + kSaveDir;
  ASSERT_EQ(run(sceMcMkdir(0, 0, kSaveDir.c_str())), 0);
  ASSERT_EQ(writeFile(0, path, pattern(0, kSize)), 0);

  // The writer: small writes, so that a kill lands between them too.
  auto writer = [&](int version) {
    const std::string bytes = pattern(version, kSize);
    const int fd = run(sceMcOpen(0, 0, path.c_str(), kEeMcOpenCreate));
    if (fd < 0) return false;
    for (size_t at = 0; at < kSize; at += 2048)
      if (run(sceMcWrite(fd, bytes.data() + at, 2048)) != 2048) return false;
    return run(sceMcClose(fd)) == 0;
  };
  // How long one write takes here, to spread the kills over it.
  const auto t0 = std::chrono::steady_clock::now();
  // Writes version 0 over itself, which keeps the starting value of version below correct. The
  // lower limit of 200 microseconds keeps the range of delays from shrinking to nothing on a fast
  // machine.
  ASSERT_TRUE(writer(0));
  const long long spanUs = std::max<long long>(
      200, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count());

  // The fixed seed repeats the same random numbers, but where each kill lands still depends on the
  // measured time and on scheduling.
  std::mt19937 rng(12345);
  int version = 0;  // the version on the card (-1: no file)
  int kept = 0, replaced = 0;
  for (int round = 1; round <= kRounds; ++round) {
    // Applies to rounds 10, 20, 30, 40 and 50. After it the version stays -1 until some round
    // completes its file, so several kills in a row may hit the creation of a new one.
    if (round % 10 == 0 && version >= 0) {  // now and then the file is created anew
      ASSERT_EQ(run(sceMcDelete(0, 0, path.c_str())), 0);
      version = -1;
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // _exit ends the child at once: it must not go on into the rest of the test and its teardown,
    // nor flush output buffers copied from the parent.
    if (child == 0) _exit(writer(round) ? 0 : 1);
    // Delays reach up to one and a half times the measured time, so some kills come before the
    // commit and some after the child is done.
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % (spanUs * 3 / 2)));
    // A child that has already ended keeps its process id until waitpid collects it, so the signal
    // cannot hit another process. The wait also makes sure that no writer is running when the card
    // is read.
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child that ended by itself must have written everything. One that was killed may have left
    // either state.
    if (WIFEXITED(status)) {
      ASSERT_EQ(WEXITSTATUS(status), 0) << "round " << round;
    }

    // The parent's library state dates from before the fork and knows nothing of the child's
    // writes, so it is started afresh from the disk.
    eeMcResetForTest();  // the next run
    ASSERT_EQ(sceMcInit(), 0);
    const std::string now = readFile(0, path);
    // Checked first, because a child killed just after its commit has replaced the file although
    // it did not exit by itself.
    if (now == pattern(round, kSize)) {
      version = round;
      ++replaced;
    } else if (version >= 0) {
      ASSERT_EQ(now, pattern(version, kSize)) << "round " << round << ": neither the old file nor the new one";
      ++kept;
    } else {
      // With no earlier file, the open must fail as for a missing entry; an empty or partial file
      // would give its bytes here.
      ASSERT_EQ(now, "<error -4>") << "round " << round << ": a half-created file";
      ++kept;
    }
    // Nothing else on the card, and what the killed run left aside is gone.
    const std::vector<Listed> entries = list(0, ("/" + kSaveDir + "/*").c_str());
    // "." and ".." make two entries and the file, if there is one, a third.
    ASSERT_EQ(entries.size(), version >= 0 ? 3u : 2u) << "round " << round;
    // Card names are stored without a '#' on the host, so a name starting with one cannot be an
    // entry of the card.
    for (const auto& e : fs::recursive_directory_iterator(m_top / "memcard"))
      ASSERT_NE(e.path().filename().string()[0], '#') << e.path();
    // One unit for the folder plus 96 for the file; units reserved by the killed writer must not
    // stay counted.
    ASSERT_EQ(freeUnits(0), kEeMcDefaultCapacity - 1 - (version >= 0 ? static_cast<int>(kSize / 1024) : 0));
  }
  // How the rounds divide depends on timing, so the counts are printed and not checked.
  std::printf("killed writers: %d left the old file, %d the new one\n", kept, replaced);
}

}  // namespace
