// The level sound package reader: attach, accessors, look-ups, references,
// and the images it refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "SndWad.h"
#include "SoundLevelFixture.h"
#include "SoundTools.h"

// Reports of development checks: compiled out of the release build.
#if defined(ZRELEASE)
#define EXPECT_REPORT(condition) \
  if (true) {                     \
  } else                          \
    EXPECT_TRUE(condition)
#else
// In the release build the bad inputs below are still tried; there the returned values alone
// decide the test.
#define EXPECT_REPORT(condition) EXPECT_TRUE(condition)
#endif

namespace soundtest {
namespace {

using soundtools::Bytes;

// The reader works on an image in memory, so no sound system is started. The list of reports is
// shared by all tests and is emptied first, or an earlier report could satisfy a check.
class SndWadTest : public testing::Test {
 protected:
  void SetUp() override {
    CoreCapture::reports().clear();
    ZCore::setPlatform(CoreCapture::platform());
  }
  void TearDown() override { ZCore::setPlatform(nullptr); }
};

// Reads a word low byte first. The top byte is widened before its shift, because a byte of 0x80 or
// more shifted by 24 would not fit a signed int. The caller must keep at + 3 inside the image.
uint32_t rd32(const Bytes& b, size_t at) {
  return static_cast<uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16) | static_cast<uint32_t>(b[at + 3]) << 24;
}
void wr32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// The directory size normally comes from the first entry's data offset. With no entry there is
// none to read, and the size is the 8-byte header.
TEST_F(SndWadTest, AnEmptyPackage) {
  Bytes image = soundtools::writeSwad({});
  ASSERT_EQ(image.size(), 8u);
  SndWad wad;
  ASSERT_TRUE(wad.SetDataPtr(image.data(), 8));
  EXPECT_EQ(wad.GetDirectorySize(), 8u);
  EXPECT_EQ(wad.GetFileCount(), 0u);
  EXPECT_EQ(wad.FindFileIndex("a.zm"), -1);
}

TEST_F(SndWadTest, AccessorsNamesExtensionsAndReferences) {
  // Each name is an edge case: two dots, capitals, no dot, a leading dot, and a last name equal to
  // the second except for case.
  Bytes image = soundtools::writeSwad({{"a.b.bnk", Bytes(10, 1)},
                                        {"MUSIC.ZS", Bytes(20, 2)},
                                        {"noext", Bytes(3, 3)},
                                        {".hidden", Bytes(4, 4)},
                                        {"music.zs", Bytes(5, 5)}});
  SndWad wad;
  ASSERT_TRUE(wad.SetDataPtr(image.data(), static_cast<uint32_t>(image.size())));
  EXPECT_EQ(wad.GetFileCount(), 5u);
  EXPECT_EQ(wad.GetDirectorySize(), wad.GetFileOffset(0));
  // The extension starts after the last dot, so "a.b.bnk" gives "bnk" and not "b.bnk".
  EXPECT_STREQ(wad.GetFileExtension(0), "bnk");
  EXPECT_STREQ(wad.GetFileExtension(1), "ZS");
  EXPECT_EQ(wad.GetFileExtension(2), nullptr);
  EXPECT_STREQ(wad.GetFileExtension(3), "hidden");
  EXPECT_EQ(wad.GetFileOffset(1) % 64, 0u);  // an IOP file's data is aligned
  EXPECT_EQ(wad.GetFileSize(1), 20u);
  EXPECT_EQ(image[wad.GetFileOffset(1)], 2);
  // Look-ups ignore case and find the first of equal names.
  EXPECT_EQ(wad.FindFileIndex("music.zs"), 1);
  EXPECT_EQ(wad.FindFileIndex("A.B.BNK"), 0);
  EXPECT_EQ(wad.FindFileIndex("missing"), -1);
  wad.SetFileRuntimeReference(1, 0x51000);
  EXPECT_EQ(wad.GetFileRuntimeReference(1), 0x51000u);
  // Entry 1 starts at 8 + 16 = 24 and its reference lies 12 further on, at byte 36. The reader
  // changes the caller's buffer directly, so that buffer must stay alive and writable while
  // attached.
  EXPECT_EQ(rd32(image, 8 + 16 + 12), 0x51000u);  // written into the image
  // Bad indices: reported, empty answers.
  EXPECT_EQ(wad.GetFileOffset(5), 0xFFFFFFFFu);
  EXPECT_REPORT(CoreCapture::reported("<SNDWAD> Invalid index"));
  EXPECT_EQ(wad.GetFileName(-1), nullptr);
  EXPECT_EQ(wad.GetFileSize(99), 0u);
  // Emptied so that the next check sees the setter's own report and not the one from the getters
  // above.
  CoreCapture::reports().clear();
  wad.SetFileRuntimeReference(7, 1);
  EXPECT_REPORT(CoreCapture::reported("<SNDWAD> Invalid index"));
  // The directory part alone holds every name.
  const uint32_t dir = wad.GetDirectorySize();
  // The data offsets now point past the end of the buffer, yet it attaches: the reader checks the
  // directory, not where each file's data lies. A user of the data has to check that itself.
  Bytes copy(image.begin(), image.begin() + dir);
  SndWad kept;
  ASSERT_TRUE(kept.SetDataPtr(copy.data(), dir));
  EXPECT_STREQ(kept.GetFileName(4), "music.zs");
  // Detaching gives the same empty answers as a bad index, but a different report.
  kept.ClearDataPtr();
  CoreCapture::reports().clear();
  kept.SetFileRuntimeReference(0, 1);
  EXPECT_REPORT(CoreCapture::reported("<SNDWAD> No valid wad data has been set"));
  EXPECT_EQ(kept.GetFileName(0), nullptr);
  EXPECT_EQ(kept.GetFileOffset(0), 0xFFFFFFFFu);
}

TEST_F(SndWadTest, TheDirectorySizeIsEntryZerosDataOffset) {
  Bytes image = soundtools::writeSwad({{"a.txt", Bytes(4, 0)}, {"b.txt", Bytes(4, 0)}});
  image.resize(2048, 0);
  wr32(image, 8 + 4, 1024);
  // Offset 16 lies inside the table, where no data can be. It is accepted, and only the first
  // entry's offset sets the directory size.
  wr32(image, 8 + 16 + 4, 16);  // whatever the others say
  SndWad wad;
  ASSERT_TRUE(wad.SetDataPtr(image.data(), 2048));
  EXPECT_EQ(wad.GetDirectorySize(), 1024u);
}

TEST_F(SndWadTest, ImagesThatLeaveThemselvesAreRefused) {
  // With two files the table ends at 8 + 2 * 16 = 40. The directory at 20, the name at 8 and the
  // cut at 30 all fall short of that; the other offsets go past the end of their part.
  const Bytes good = soundtools::writeSwad({{"a.zm", Bytes(40, 1)}, {"b.bnk", Bytes(40, 2)}});
  const struct {
    const char* what;
    size_t at;  // a word to change (or the size to cut to, when value is 0xFFFFFFFF)
    uint32_t value;
  } cases[] = {
      {"fourth byte not D", 3, 0x41574153},
      {"a million files", 4, 1000000},
      {"directory past the end", 8 + 4, 0x10000},
      {"directory over the table", 8 + 4, 20},
      {"name outside the directory part", 8 + 16, 0x1000},
      {"name inside the table", 8 + 16, 8},
      {"cut inside the table", 30, 0xFFFFFFFF},
  };
  for (const auto& c : cases) {
    Bytes image = good;
    // Three kinds of damage: a cut, a single byte, or a whole word. The magic's last byte is
    // changed alone, since a word written at 3 would spill into the file count at 4.
    if (c.value == 0xFFFFFFFF)
      image.resize(c.at);
    else if (c.at == 3)
      image[3] = 'X';
    else
      wr32(image, c.at, c.value);
    SndWad wad;
    CoreCapture::reports().clear();
    EXPECT_FALSE(wad.SetDataPtr(image.data(), static_cast<uint32_t>(image.size()))) << c.what;
    EXPECT_REPORT(!CoreCapture::reports().empty()) << c.what;
    // A refused image leaves nothing attached, so the reader answers as if it were empty.
    EXPECT_EQ(wad.GetFileCount(), 0u) << c.what;
  }
  // A name must end inside the directory part.
  Bytes image = soundtools::writeSwad({{"b.bnk", Bytes(40, 2)}, {"c.txt", Bytes(4, 3)}});
  const uint32_t dir = rd32(image, 8 + 4);
  // The last byte before the data. With a letter there the last name has no end inside the
  // directory part, and reading it as a string would run on into the data of b.bnk.
  image[dir - 1] = 'x';
  SndWad wad;
  EXPECT_FALSE(wad.SetDataPtr(image.data(), static_cast<uint32_t>(image.size())));
}

}  // namespace
}  // namespace soundtest
