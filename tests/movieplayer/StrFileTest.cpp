// The movie file and the read ring: the path forms and where each is looked
// up, the disc read's error codes, the ring's free space and the last, short
// piece of a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "HostFault.h"
#include "HostFiles.h"
#include "HostTrace.h"
#include "MovieHarness.h"
#include "ZCore.h"
#include "eecd.h"
#include "readbuf.h"
#include "strfile.h"

namespace {

std::string g_text;
void collect(const char* text) { g_text += text ? text : ""; }
// Printing goes to collect while this platform is set; TearDown takes it away before the next
// test.
const ZCore::Platform kCollect = {nullptr, collect};

class MovieFile : public testing::Test {
 protected:
  void SetUp() override {
    movietest::resetAll();
    // Three full reads of 65,536 bytes and a rest of 1,000, 197,608 bytes in all, so the fourth
    // read meets the end of the file.
    m_bytes.resize(3 * 65536 + 1000);
    // Byte i is the low byte of 7i, so neighbouring bytes differ and a shift by a few bytes shows.
    for (size_t i = 0; i < m_bytes.size(); ++i) m_bytes[i] = static_cast<uint8_t>(i * 7);
    m_root = movietest::makeDataRoot({{"movies/teaser.pss", m_bytes}});
    host::filesSetDataRoot(m_root.c_str());
    ZCore::setPlatform(&kCollect);
    g_text.clear();
    host::traceClear();
    host::traceEnable(true);
  }
  void TearDown() override {
    host::traceEnable(false);
    host::traceClear();
    ZCore::setPlatform(nullptr);
    host::filesSetDataRoot(nullptr);
    std::filesystem::remove_all(m_root);
    movietest::resetAll();
  }
  // Compares whole lines, arguments included, and leaves the trace as it is, so callers clear it
  // when old lines could match.
  static bool traced(const std::string& line) {
    for (const std::string& l : host::traceLines())
      if (l == line) return true;
    return false;
  }
  std::string m_root;
  std::vector<uint8_t> m_bytes;
};

TEST_F(MovieFile, EachPathFormOpensWhereItSays) {
  // One path with the device it must select, the complete text of a successful open and the call
  // that looks the file up.
  struct Case {
    const char* path;
    int onCd;
    const char* printed;
    const char* lookedUp;  // the trace line of the open
  };
  // The prefix chooses the device. For the disc it is dropped, letters become upper case and
  // slashes turn into backslashes; a host path is passed unchanged. Without a prefix the build
  // decides: ZRELEASE goes to the disc with a leading backslash and ";1", other builds put
  // "host0:" in front.
  const Case cases[] = {
      {"cdrom0:movies/teaser.pss", 1, "file: MOVIES\\TEASER.PSS\n", "sceCdSearchFile(\"MOVIES\\TEASER.PSS\")"},
      {"host0:movies/teaser.pss", 0, "file: host0:movies/teaser.pss\n", "sceOpen(\"host0:movies/teaser.pss\", 1)"},
#ifdef ZRELEASE
      {"movies/teaser.pss", 1, "file: \\MOVIES\\TEASER.PSS;1\n", "sceCdSearchFile(\"\\MOVIES\\TEASER.PSS;1\")"},
#else
      {"movies/teaser.pss", 0, "file: host0:movies/teaser.pss\n", "sceOpen(\"host0:movies/teaser.pss\", 1)"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    g_text.clear();
    // Without ZRELEASE the second and third cases look up the same name, so a line left from the
    // second would satisfy the third.
    host::traceClear();
    StrFile file = {};
    ASSERT_TRUE(strFileOpen(&file, c.path)) << g_text;
    EXPECT_EQ(file.isOnCD, c.onCd);
    // The size is the exact byte count on both devices, not rounded up to sectors on the disc.
    EXPECT_EQ(file.size, static_cast<int>(m_bytes.size()));
    EXPECT_EQ(g_text, c.printed);
    EXPECT_TRUE(traced(c.lookedUp));
    std::vector<uint8_t> piece(65536);
    EXPECT_EQ(strFileRead(&file, piece.data(), 65536), 65536);
    EXPECT_TRUE(std::equal(piece.begin(), piece.end(), m_bytes.begin()));
    strFileClose(&file);
  }
  // The release form's disc name, looked up as the disc library would.
  StrFile file = {};
  EXPECT_TRUE(strFileOpen(&file, "cdrom0:\\MOVIES\\TEASER.PSS;1")) << "the disc's own form";
  strFileClose(&file);
  g_text.clear();
  // A failed open prints the converted name twice, once as the file being tried and once in the
  // error, which also names the call that failed.
  EXPECT_FALSE(strFileOpen(&file, "cdrom0:movies/absent.pss"));
  EXPECT_EQ(g_text, "file: MOVIES\\ABSENT.PSS\nCannot open 'MOVIES\\ABSENT.PSS'(sceCdSearchFile)\n");
  g_text.clear();
  EXPECT_FALSE(strFileOpen(&file, "host0:movies/absent.pss"));
  EXPECT_EQ(g_text, "file: host0:movies/absent.pss\nCannot open 'host0:movies/absent.pss'(sceOpen)\n");
}

TEST_F(MovieFile, TheIopStreamingBufferIsAllocatedOnceAndItsFailureIsReported) {
  StrFile file = {};
  host::faultArm("sceSifAllocIopHeap");
  EXPECT_FALSE(strFileOpen(&file, "cdrom0:movies/teaser.pss"));
  EXPECT_NE(g_text.find("Cannot allocate IOP memory for file->iopBuf\n"), std::string::npos);
  // The fault is spent by the first attempt, so the same StrFile now opens; a failed open does not
  // block a later one.
  ASSERT_TRUE(strFileOpen(&file, "cdrom0:movies/teaser.pss"));
  // The buffer belongs to a global rather than to the StrFile, which is how it outlives
  // strFileClose.
  const uint32_t first = g_iopBuff;
  EXPECT_NE(first, 0u);
  strFileClose(&file);
  ASSERT_TRUE(strFileOpen(&file, "cdrom0:movies/teaser.pss"));
  EXPECT_EQ(g_iopBuff, first) << "kept for later movies";
  // The streaming library is given the buffer's address rounded up to a multiple of 16: 0x1004
  // would become 0x1010, while 0x1000 stays. The text is built at run time because the address is
  // not fixed.
  EXPECT_TRUE(traced("sceCdStInit(80, 5, 0x" + [] {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", (g_iopBuff + 15) & ~15u);
    return std::string(hex);
  }() + ")"));
  strFileClose(&file);
}

TEST_F(MovieFile, EachDiscErrorCodePrintsItsLineAndReadsMinusOne) {
  struct Case {
    int code;
    const char* line;
  };
  // The last code has no line of its own: the read still gives -1 but prints nothing.
  const Case cases[] = {
      {-1, "sceCdStRead failed : SCECdErFAIL\n"},   {0x32, "sceCdStRead failed : SCECdErEOM\n"},
      {0x31, "sceCdStRead failed : SCECdErTRMOPN\n"}, {0x30, "sceCdStRead failed : SCECdErREAD\n"},
      {0x14, "sceCdStRead failed : SCECdErCUD\n"},  {0x13, "sceCdStRead failed : SCECdErNORDY\n"},
      {1, "sceCdStRead failed : SCECdErABRT\n"},    {0x20, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    StrFile file = {};
    ASSERT_TRUE(strFileOpen(&file, "cdrom0:movies/teaser.pss"));
    // Cleared after the open, whose "file:" line would otherwise spoil the exact comparison.
    g_text.clear();
    eeCdFailStRead(c.code, 1);
    std::vector<uint8_t> piece(65536);
    EXPECT_EQ(strFileRead(&file, piece.data(), 65536), -1);
    EXPECT_EQ(g_text, c.line);
    strFileClose(&file);
  }
}

TEST_F(MovieFile, TheLastPieceIsShortFromTheHostAndWholeSectorsFromTheDisc) {
  std::vector<uint8_t> piece(65536, 0xEE);
  for (const char* path : {"host0:movies/teaser.pss", "cdrom0:movies/teaser.pss"}) {
    SCOPED_TRACE(path);
    StrFile file = {};
    ASSERT_TRUE(strFileOpen(&file, path));
    // These reads use up 196,608 bytes and leave 1,000. They also leave nonzero data at index
    // 1,000 of the buffer, so the zero expected there later must come from the last disc read.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(strFileRead(&file, piece.data(), 65536), 65536);
    const int last = strFileRead(&file, piece.data(), 65536);
    if (file.isOnCD) {
      EXPECT_EQ(last, 65536) << "32 whole sectors";
      // Index 999 is the file's final byte, at offset 197,607; what follows in the piece is
      // padding.
      EXPECT_EQ(piece[999], m_bytes[3 * 65536 + 999]);
      EXPECT_EQ(piece[1000], 0) << "zeros past the end";
    } else {
      EXPECT_EQ(last, 1000);
    }
    strFileClose(&file);
  }
}

// The ring holds 327,680 bytes, five pieces of 65,536. A begin call gives a position and an amount
// without moving anything; the matching end call moves that side and returns the amount it
// accepted.
TEST(ReadRing, FreeSpaceFillsInFivePiecesAndTheOldestIsHandedOutAcrossTheWrap) {
  std::unique_ptr<ReadBuf> b(new ReadBuf);
  readBufCreate(b.get());
  uint8_t* p = nullptr;
  EXPECT_EQ(readBufBeginPut(b.get(), &p), 327680) << "empty";
  EXPECT_EQ(p, b->data);
  for (int i = 0; i < 5; ++i) {
    ASSERT_GE(readBufBeginPut(b.get(), &p), 65536);
    EXPECT_EQ(p, b->data + i * 65536);
    EXPECT_EQ(readBufEndPut(b.get(), 65536), 65536);
  }
  EXPECT_EQ(readBufBeginPut(b.get(), &p), 0) << "five pieces held";
  EXPECT_EQ(readBufEndPut(b.get(), 10), 0) << "clamped to the free space";
  EXPECT_EQ(readBufBeginGet(b.get(), &p), 327680);
  EXPECT_EQ(p, b->data);
  // Taking 100 bytes more than a piece moves the get side off the piece boundaries: 65,636 bytes
  // become free and 262,044 stay held.
  EXPECT_EQ(readBufEndGet(b.get(), 65536 + 100), 65636);
  EXPECT_EQ(readBufBeginPut(b.get(), &p), 65636);
  EXPECT_EQ(p, b->data) << "the put side wrapped";
  readBufEndPut(b.get(), 65536);
  // 262,044 held plus the 65,536 just put make 327,580. From offset 65,636 only 262,044 lie before
  // the ring's end, so a reader must take the other 65,536 from its start.
  EXPECT_EQ(readBufBeginGet(b.get(), &p), 327580);
  EXPECT_EQ(p, b->data + 65636) << "the oldest byte; the data runs on over the ring's end";
  EXPECT_EQ(readBufEndGet(b.get(), 1000000), 327580) << "clamped to what is held";
}

}  // namespace
