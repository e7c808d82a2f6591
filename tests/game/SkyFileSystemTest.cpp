// The console file-system hook of the graphics kit: names, modes, buffered
// reads, seeks, writes and the plug-in's life.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "HostFault.h"
#include "HostFiles.h"
#include "HostTrace.h"
#include "SkyFileSystem.h"
#include "eefileio.h"
#include "rwcore.h"
#include "rwengine.h"
#include "rwstream.h"

namespace fs = std::filesystem;

namespace {

// Reads the file as raw bytes. A file that can't be opened gives an empty string, so a missing
// file shows up as a failed comparison.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts the trace lines that start with prefix: rfind with position 0 can only match at the very
// start. Nothing is cleared here, so within a test the counts add up from the moment tracing is
// enabled.
int countLines(const char* prefix) {
  int n = 0;
  for (const std::string& line : host::traceLines()) n += line.rfind(prefix, 0) == 0;
  return n;
}

// Gives each test its own temporary tree, with a data root to read from and a separate write root,
// and an engine opened with the file-system plug-in installed.
class SkyFileSystem : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/skyfs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_top = pattern;
    m_data = m_top / "data";
    m_write = m_top / "write";
    fs::create_directories(m_data / "levels");
    std::string big;
    // Neighbouring bytes differ by 7 modulo 256 (3, 10, 17 and so on), so a read that starts a few
    // bytes off fails the comparison.
    for (int i = 0; i < 30000; ++i) big += static_cast<char>(i * 7 + 3);
    m_big = big;
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before any test opens it.
    std::ofstream(m_data / "levels" / "big.bin", std::ios::binary) << big;
    std::ofstream(m_data / "digits.txt", std::ios::binary) << "0123456789";
    std::ofstream(m_data / "lines.txt", std::ios::binary) << "ab\r\ncd";
    std::ofstream(m_data / "empty.txt", std::ios::binary);
    host::filesSetDataRoot(m_data.c_str());
    host::filesSetWriteRoot(m_write.c_str());
    eeFileIoResetForTest();
    host::faultClear();
    rwhost::reset();
    ASSERT_TRUE(RwEngineInit(nullptr, 0, 0));
    // The plug-in has to go in between RwEngineInit and RwEngineOpen, because installing is
    // refused once the engine is open.
    ASSERT_TRUE(SkyInstallFileSystem(nullptr));
    ASSERT_TRUE(RwEngineOpen(nullptr));
  }
  // Closes and terminates the engine before the host state is reset and the tree deleted. The
  // roots are process-wide settings, so they are cleared to keep the next test from inheriting
  // paths that no longer exist.
  void TearDown() override {
    RwEngineClose();
    RwEngineTerm();
    rwhost::reset();
    eeFileIoResetForTest();
    host::faultClear();
    host::traceEnable(false);
    host::traceClear();
    host::filesSetDataRoot(nullptr);
    host::filesSetWriteRoot(nullptr);
    fs::remove_all(m_top);
  }

  // The device path the build's form gives a name (see skyBuildDevicePath).
  static std::string devicePath(const char* name) {
    char out[kSkyPathSize];
#if defined(ZRELEASE)
    EXPECT_TRUE(skyBuildDevicePath(name, true, out));
#else
    EXPECT_TRUE(skyBuildDevicePath(name, false, out));
#endif
    return out;
  }

  // Opens through the engine's function table rather than by calling skyFopen, so each test that
  // uses it also depends on the hook being in place. The handle is the skyFile record itself,
  // which lets tests look at POS, SOF and bufferPos.
  skyFile* open(const char* name, const char* mode) {
    return static_cast<skyFile*>(RwOsGetFileInterface()->rwfopen(name, mode));
  }

  fs::path m_top, m_data, m_write;
  std::string m_big;
};

// The letter b adds no bits, and a mode without r, w or a gives 0. A plus sign sets both low bits,
// while the extra bits still follow the first letter: "w+" is 0x0603 but "a+" is 0x0203.
TEST(SkyTransMode, ModeLetters) {
  const struct {
    const char* mode;
    int flags;
  } cases[] = {
      {"rb", 0x0001},          {"r", 0x0001},           {"wb", 0x0002 | 0x0200 | 0x0400},
      {"ab", 0x0002 | 0x0200}, {"r+b", 0x0003},          {"w+", 0x0003 | 0x0200 | 0x0400},
      {"a+", 0x0003 | 0x0200}, {"rn", 0x0001 | 0x8000}, {"rd", 0x0001 | 0x20000000},
      {"b", 0},                {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(skyTransMode(c.mode), c.flags) << c.mode;
}

// A bare name gets the device of the chosen form; the disc form also turns it to upper case and
// appends ;1 unless a version is present. A name that already carries a device keeps it. A leading
// slash of either kind or a ".." part is refused, even in "levels/..", which would not leave the
// root.
TEST(SkyDevicePath, DevelopmentAndDiscForms) {
  const struct {
    const char* name;
    bool disc;
    const char* path;  // null: refused
  } cases[] = {
      {"levels/a.dic", false, "host:levels/a.dic"},
      {"levels\\a.dic", false, "host:levels/a.dic"},
      {"host0:x\\y.bin", false, "host0:x/y.bin"},
      {"levels/a.dic", true, "cdrom0:\\LEVELS\\A.DIC;1"},
      {"levels/a.dic;2", true, "cdrom0:\\LEVELS\\A.DIC;2"},
      {"cdrom0:\\X\\y.bin;1", true, "cdrom0:\\X\\y.bin;1"},
      {"/etc/passwd", false, nullptr},
      {"\\etc\\passwd", true, nullptr},
      {"../secret", false, nullptr},
      {"levels/../../secret", true, nullptr},
      {"levels/..", false, nullptr},
  };
  for (const auto& c : cases) {
    // Left uninitialised on purpose of the check below: on refusal the function itself must write
    // the empty string.
    char out[kSkyPathSize];
    const bool built = skyBuildDevicePath(c.name, c.disc, out);
    if (c.path) {
      EXPECT_TRUE(built) << c.name;
      EXPECT_STREQ(out, c.path) << c.name;
    } else {
      EXPECT_FALSE(built) << c.name;
      EXPECT_STREQ(out, "") << c.name;
    }
  }
}

TEST(SkyDevicePath, LongNamesAreCut) {
  const std::string name(400, 'a');
  char out[kSkyPathSize];
  ASSERT_TRUE(skyBuildDevicePath(name.c_str(), false, out));
  // The prefix "host:" takes 5 of the 255 characters, which leaves 250 for the name.
  EXPECT_EQ(std::string(out), "host:" + std::string(250, 'a'));
  ASSERT_TRUE(skyBuildDevicePath(name.c_str(), true, out));
  EXPECT_EQ(std::strlen(out), 255u);
  // The cut falls on the name and not on the version: 8 characters of "cdrom0:\" and 2 of ";1"
  // leave room for 245 letters.
  EXPECT_EQ(std::string(out).substr(std::strlen(out) - 3), "A;1");
  const std::string device = "host0:" + name;
  ASSERT_TRUE(skyBuildDevicePath(device.c_str(), false, out));
  EXPECT_EQ(std::strlen(out), 255u);
}

// Stricter than skyBuildDevicePath, which accepts a device prefix: here a colon form such as
// host0: or c: is refused. Dots count only as a whole path part, so "a..b" passes, and a backslash
// separates parts just as a slash does.
TEST(SkyDataName, OnlyRelativeNamesBelowTheRoot) {
  EXPECT_TRUE(SkyCheckDataName("textures/wall.bmp"));
  EXPECT_TRUE(SkyCheckDataName("a..b/c"));
  EXPECT_FALSE(SkyCheckDataName(nullptr));
  EXPECT_FALSE(SkyCheckDataName(""));
  EXPECT_FALSE(SkyCheckDataName("host0:textures/wall.bmp"));
  EXPECT_FALSE(SkyCheckDataName("c:/wall.bmp"));
  EXPECT_FALSE(SkyCheckDataName("/textures/wall.bmp"));
  EXPECT_FALSE(SkyCheckDataName("textures\\..\\..\\wall.bmp"));
}

TEST_F(SkyFileSystem, PluginReplacesTheTableAndCloseRestoresIt) {
  // The same table pointer is used throughout: opening and closing the engine swap the entries
  // inside the table, not the table itself.
  RwFileFunctions* table = RwOsGetFileInterface();
  EXPECT_EQ(table->rwfopen, &skyFopen);
  EXPECT_EQ(table->rwfflush, &skyFflush);
  EXPECT_NE(table->rwftell, nullptr);
  EXPECT_EQ(gdfsModuleInfo.numInstances, 1);
  ASSERT_TRUE(RwEngineClose());
  EXPECT_NE(table->rwfopen, &skyFopen);
  EXPECT_NE(table->rwfread, &skyFread);
  EXPECT_EQ(gdfsModuleInfo.numInstances, 0);
  // Opening again needs no second install. It also leaves the engine open, as TearDown expects to
  // find it.
  ASSERT_TRUE(RwEngineOpen(nullptr));
  EXPECT_EQ(table->rwfopen, &skyFopen);
}

TEST_F(SkyFileSystem, InstallIsRefusedOnceTheEngineIsOpen) {
  EXPECT_FALSE(SkyInstallFileSystem("sub"));
}

TEST_F(SkyFileSystem, OpenPositionsByMode) {
  skyFile* f = open("digits.txt", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->POS, 0);
  EXPECT_EQ(f->SOF, 10);
  // A bufferPos equal to the buffer size means that the buffer holds no unread bytes, the state
  // right after opening.
  EXPECT_EQ(f->bufferPos, static_cast<unsigned>(kSkyReadBufferSize));
  EXPECT_EQ(gdfsOpenFiles, 1);
  EXPECT_EQ(skyFclose(f), 0);
  EXPECT_EQ(gdfsOpenFiles, 0);

  f = open("digits.txt", "ab");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->POS, 10);
  EXPECT_EQ(skyFwrite("xy", 1, 2, f), 2u);
  EXPECT_EQ(f->SOF, 12);
  skyFclose(f);
  // The data root is not written to. The file under the write root holds the ten original bytes
  // followed by the two appended ones.
  EXPECT_EQ(slurp(m_write / "digits.txt"), "0123456789xy");

  f = open("digits.txt", "wb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->POS, 0);
  // Mode "wb" empties the file, so position and size are both 0 and the end of file is reported at
  // once.
  EXPECT_EQ(f->SOF, 0);
  EXPECT_TRUE(skyFeof(f));
  skyFclose(f);

  f = open("empty.txt", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(skyFeof(f));
  skyFclose(f);
}

// Makes an open fail for a missing file, for a mode that yields no flags, in the kernel seek and
// in the record allocation. The open count must be 0 afterwards, and the last open succeeds
// because each armed fault is used up by one failing call.
TEST_F(SkyFileSystem, FailedOpensGiveTheRecordBack) {
  EXPECT_EQ(open("missing.txt", "rb"), nullptr);
  EXPECT_EQ(open("digits.txt", "x"), nullptr);
  host::faultArm("sceLseek");
  EXPECT_EQ(open("digits.txt", "rb"), nullptr);
  host::faultArm("RwFreeListAlloc");
  EXPECT_EQ(open("digits.txt", "rb"), nullptr);
  EXPECT_EQ(gdfsOpenFiles, 0);
  skyFile* f = open("digits.txt", "rb");
  ASSERT_NE(f, nullptr);
  skyFclose(f);
}

TEST_F(SkyFileSystem, NamesFromDataStayBelowTheRoot) {
  fs::create_directories(m_top / "outside");
  std::ofstream(m_data / "levels" / "in.txt") << "in";
  host::traceEnable(true);
  EXPECT_EQ(open("../outside/x.txt", "rb"), nullptr);
  // This name would resolve inside the root, yet any ".." part is enough for a refusal.
  EXPECT_EQ(open("levels/../digits.txt", "rb"), nullptr);
  EXPECT_EQ(open("/etc/hostname", "rb"), nullptr);
  // Refused names are turned away before the kernel is asked to open anything.
  EXPECT_EQ(countLines("sceOpen("), 0);
  // Paths the game built keep their device.
  skyFile* f = open("host0:levels\\in.txt", "rb");
  ASSERT_NE(f, nullptr);
  skyFclose(f);
  // The 1 is the flag value that skyTransMode gives for "rb".
  EXPECT_EQ(countLines(("sceOpen(\"" + devicePath("host0:levels\\in.txt") + "\", 1)").c_str()), 1);
  EXPECT_TRUE(skyFexist("digits.txt"));
  EXPECT_FALSE(skyFexist("nothing.txt"));
}

TEST_F(SkyFileSystem, SmallReadsComeFromTheBuffer) {
  skyFile* f = open("levels/big.bin", "rb");
  ASSERT_NE(f, nullptr);
  host::traceEnable(true);
  unsigned char got[8];
  ASSERT_EQ(skyFread(got, 1, 3, f), 3u);
  ASSERT_EQ(skyFread(got + 3, 1, 3, f), 3u);
  EXPECT_EQ(std::memcmp(got, m_big.data(), 6), 0);
  EXPECT_EQ(countLines("sceRead("), 1);
  // Steps back from 6 to 4, which is still inside the buffered bytes, so only the record's
  // position moves and no kernel call is made.
  EXPECT_EQ(skyFseek(f, -2, SEEK_CUR), 0);
  EXPECT_EQ(f->POS, 4);
  ASSERT_EQ(skyFread(got, 2, 1, f), 1u);
  EXPECT_EQ(std::memcmp(got, m_big.data() + 4, 2), 0);
  EXPECT_EQ(countLines("sceLseek("), 0);
  EXPECT_EQ(countLines("sceRead("), 1);

  // Beyond the buffer's bytes: a kernel seek, and the next read refills.
  EXPECT_EQ(skyFseek(f, 20000, SEEK_CUR), 0);
  EXPECT_EQ(countLines("sceLseek("), 1);
  ASSERT_EQ(skyFread(got, 1, 4, f), 4u);
  // The position was 6 before the seek of 20000, hence 20006.
  EXPECT_EQ(std::memcmp(got, m_big.data() + 20006, 4), 0);
  // A relative seek on an empty buffer goes to the kernel too.
  EXPECT_EQ(skyFseek(f, 0, SEEK_SET), 0);
  EXPECT_EQ(skyFseek(f, 5, SEEK_CUR), 0);
  EXPECT_EQ(skyFseek(f, -3, SEEK_CUR), 0);
  // Four in all: the earlier long seek, then the three here. They end at 0 + 5 - 3 = 2, the byte
  // checked below.
  EXPECT_EQ(countLines("sceLseek("), 4);
  ASSERT_EQ(skyFread(got, 1, 1, f), 1u);
  EXPECT_EQ(got[0], static_cast<unsigned char>(m_big[2]));
  skyFclose(f);
}

TEST_F(SkyFileSystem, LargeReadsGoStraightToTheCaller) {
  skyFile* f = open("levels/big.bin", "rb");
  ASSERT_NE(f, nullptr);
  std::string got(kSkyReadBufferSize, '\0');
  host::traceEnable(true);
  ASSERT_EQ(skyFread(&got[0], kSkyReadBufferSize, 1, f), 1u);
  EXPECT_EQ(got, m_big.substr(0, kSkyReadBufferSize));
  // The buffer is still marked empty, so a request of the full buffer size bypassed it.
  EXPECT_EQ(f->bufferPos, static_cast<unsigned>(kSkyReadBufferSize));
  EXPECT_EQ(host::traceLines(), std::vector<std::string>({"sceRead(0, 10240)"}));
  // A read past the end delivers the bytes up to the size, whole elements.
  std::string rest(30000, '\0');
  // 30000 - 10240 leaves 19760 bytes, which is 19 whole elements of 1000. The other 760 bytes are
  // still delivered and counted in POS, though not in the return value.
  EXPECT_EQ(skyFread(&rest[0], 1000, 30, f), 19u);
  EXPECT_EQ(f->POS, 30000);
  EXPECT_EQ(rest.substr(0, 19760), m_big.substr(10240));
  EXPECT_TRUE(skyFeof(f));
  EXPECT_EQ(skyFread(&rest[0], 1, 1, f), 0u);
  skyFclose(f);
}

TEST_F(SkyFileSystem, ReadsDeliverOnlyWhatTheKernelRead) {
  skyFile* f = open("digits.txt", "rb");
  ASSERT_NE(f, nullptr);
  // The file shrinks behind the record's back: its size is stale.
  fs::resize_file(m_data / "digits.txt", 4);
  char got[10];
  // The filler shows that bytes past the four delivered are left untouched.
  std::memset(got, '-', sizeof got);
  EXPECT_EQ(skyFread(got, 1, 10, f), 4u);
  EXPECT_EQ(std::string(got, 10), "0123------");
  // The position moves by the bytes actually read, not by the ten that the stale size promised.
  EXPECT_EQ(f->POS, 4);
  // Nothing stale is served from the buffer either.
  EXPECT_EQ(skyFseek(f, 0, SEEK_SET), 0);
  host::faultArm("sceRead");
  EXPECT_EQ(skyFread(got, 1, 3, f), 0u);
  // A failed read leaves the position alone, so the same read can simply be repeated.
  EXPECT_EQ(f->POS, 0);
  EXPECT_EQ(skyFread(got, 1, 3, f), 3u);
  EXPECT_EQ(std::string(got, 3), "012");
  skyFclose(f);
}

TEST_F(SkyFileSystem, FailedSeeksLeaveTheRecordUsable) {
  skyFile* f = open("levels/big.bin", "rb");
  ASSERT_NE(f, nullptr);
  char got[4];
  ASSERT_EQ(skyFread(got, 1, 4, f), 4u);
  host::faultArm("sceLseek");
  EXPECT_EQ(skyFseek(f, 20000, SEEK_CUR), -1);
  // 7 is none of the SEEK_ origins and is refused with the same -1.
  EXPECT_EQ(skyFseek(f, 0, 7), -1);
  EXPECT_EQ(f->POS, 4);
  ASSERT_EQ(skyFread(got, 1, 4, f), 4u);
  EXPECT_EQ(std::string(got, 4), m_big.substr(4, 4));
  skyFclose(f);
}

// Seeks to every kind of target, extreme offsets included, from a record
// whose buffer holds data. A target outside the positions a console file
// can have (0 to 0x7fffffff) fails with -1 and leaves the record as it was:
// the next read delivers the bytes after the old position. Any other target
// becomes the position.
TEST_F(SkyFileSystem, SeeksToExtremeTargets) {
  constexpr long kSize = 30000;
  // The highest position allowed. The table goes one past it, so long must be wider than 32 bits
  // here.
  constexpr long kIntMax = 0x7fffffffL;
  // SEEK_CUR offsets count from 4, as each case reads four bytes first: kIntMax - 4 just fits and
  // kIntMax - 3 is one too far. SEEK_END offsets count from 30000. LONG_MAX and LONG_MIN catch a
  // target computed by an addition that overflows.
  const struct {
    long offset;
    int origin;
    long target;  // -1: refused
  } cases[] = {
      {LONG_MAX, SEEK_CUR, -1},           {LONG_MIN, SEEK_CUR, -1},
      {-5, SEEK_CUR, -1},                 {kIntMax - 3, SEEK_CUR, -1},
      {kIntMax - 4, SEEK_CUR, kIntMax},   {-4, SEEK_CUR, 0},
      {kSize - 4, SEEK_CUR, kSize},       {kIntMax + 1, SEEK_SET, -1},
      {-1, SEEK_SET, -1},                 {LONG_MAX, SEEK_SET, -1},
      {LONG_MIN, SEEK_SET, -1},           {kIntMax, SEEK_SET, kIntMax},
      {LONG_MAX, SEEK_END, -1},           {LONG_MIN, SEEK_END, -1},
      {-kSize - 1, SEEK_END, -1},         {kIntMax, SEEK_END, -1},
      {kIntMax - kSize + 1, SEEK_END, -1}, {kIntMax - kSize, SEEK_END, kIntMax},
      {-kSize, SEEK_END, 0},              {0, SEEK_END, kSize},
      {-10, SEEK_END, kSize - 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << " origin " << c.origin);
    skyFile* f = open("levels/big.bin", "rb");
    ASSERT_NE(f, nullptr);
    char got[4];
    ASSERT_EQ(skyFread(got, 1, 4, f), 4u);
    EXPECT_EQ(skyFseek(f, c.offset, c.origin), c.target < 0 ? -1 : 0);
    const long at = c.target < 0 ? 4 : c.target;
    EXPECT_EQ(f->POS, at);
    // The next read, longer than what the buffer holds, comes from the
    // position: the buffer's bytes, then the kernel's from where it stands.
    constexpr long kRead = 12000;
    // From 4 the full 12000 bytes are available, from 29990 only 10, and from kIntMax none, since
    // the difference is negative and is raised to 0.
    const long expected = std::min(kRead, std::max(0L, kSize - at));
    std::string next(kRead, '-');
    ASSERT_EQ(skyFread(&next[0], 1, kRead, f), static_cast<size_t>(expected));
    // The start is capped at kSize because substr throws when it begins beyond the end of the
    // string.
    EXPECT_TRUE(next.substr(0, static_cast<size_t>(expected)) ==
                m_big.substr(static_cast<size_t>(std::min(at, kSize)), static_cast<size_t>(expected)));
    // Seeking past the end does not grow the file.
    EXPECT_EQ(f->SOF, kSize);
    skyFclose(f);
  }
}

TEST_F(SkyFileSystem, GetsSplitsLines) {
  skyFile* f = open("lines.txt", "rb");
  ASSERT_NE(f, nullptr);
  char line[64];
  ASSERT_NE(skyFgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "ab\n");
  // The line comes back one byte shorter, but the position counts the bytes in the file, carriage
  // return included.
  EXPECT_EQ(f->POS, 4);
  ASSERT_NE(skyFgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "cd");
  EXPECT_EQ(skyFgets(line, sizeof line, f), nullptr);

  // A carriage return at the end of the bytes read stays; the next line
  // then holds only the line feed.
  EXPECT_EQ(skyFseek(f, 0, SEEK_SET), 0);
  // A size of 4 leaves three characters plus the terminator, so the read stops between the
  // carriage return and the line feed.
  ASSERT_NE(skyFgets(line, 4, f), nullptr);
  EXPECT_STREQ(line, "ab\r");
  ASSERT_NE(skyFgets(line, 4, f), nullptr);
  EXPECT_STREQ(line, "\n");
  EXPECT_EQ(f->POS, 4);
  skyFclose(f);
}

TEST_F(SkyFileSystem, WritesLandAtTheLogicalPosition) {
  skyFile* f = open("digits.txt", "r+b");
  ASSERT_NE(f, nullptr);
  char got[3];
  ASSERT_EQ(skyFread(got, 1, 3, f), 3u);
  // The earlier read filled the buffer beyond byte 3, so the write must go to the record's
  // position and not to where the kernel stands. AB lands on 3 and 4, and cde then on 5 to 7.
  EXPECT_EQ(skyFwrite("AB", 1, 2, f), 2u);
  EXPECT_EQ(f->POS, 5);
  EXPECT_EQ(skyFputs("cde", f), 3);
  EXPECT_EQ(f->POS, 8);
  ASSERT_EQ(skyFread(got, 1, 2, f), 2u);
  EXPECT_EQ(std::string(got, 2), "89");
  EXPECT_EQ(skyFputs("XYZ", f), 3);
  // XYZ starts at 10, the old end, and extends the size to 13.
  EXPECT_EQ(f->SOF, 13);
  EXPECT_EQ(skyFwrite("q", 0, 5, f), 0u);
  // Two failures are armed, one for skyFwrite, which reports 0 elements, and one for skyFputs,
  // which reports -1. Neither may change the size.
  host::faultArm("sceWrite", 2);
  EXPECT_EQ(skyFwrite("q", 1, 1, f), 0u);
  EXPECT_EQ(skyFputs("q", f), -1);
  EXPECT_EQ(f->SOF, 13);
  EXPECT_EQ(skyFflush(f), 0);
  skyFclose(f);
  EXPECT_EQ(slurp(m_write / "digits.txt"), "012ABcde89XYZ");
}

TEST_F(SkyFileSystem, KitStreamsReadThroughTheHook) {
  // A chunk header of three little-endian words (type 0x0b, length 4, version) and then the
  // payload. The literal is split before abcd because those letters are hex digits and would be
  // absorbed by the last \x00 escape.
  const char bytes[] = "\x0b\x00\x00\x00\x04\x00\x00\x00\x05\x40\x03\x00" "abcd";
  // The length is given explicitly because the data contains zero bytes; the 1 taken off drops the
  // literal's terminator, leaving 16 bytes.
  std::ofstream(m_data / "levels" / "w.bin", std::ios::binary).write(bytes, sizeof bytes - 1);
  host::traceEnable(true);
  RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, "levels/w.bin");
  ASSERT_NE(stream, nullptr);
  RwUInt32 length = 0;
  EXPECT_TRUE(RwStreamFindChunk(stream, rwID_WORLD, &length, nullptr));
  EXPECT_EQ(length, 4u);
  char payload[4];
  EXPECT_EQ(RwStreamRead(stream, payload, 4), 4u);
  EXPECT_EQ(std::string(payload, 4), "abcd");
  RwStreamClose(stream, nullptr);
  EXPECT_EQ(countLines(("sceOpen(\"" + devicePath("levels/w.bin") + "\"").c_str()), 1);
  // Header and payload arrive with a single kernel read, the later small reads being served from
  // the buffer.
  EXPECT_EQ(countLines("sceRead("), 1);
}

}  // namespace
