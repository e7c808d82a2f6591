// The older builds' core library: the three-float vector, the plane made
// from three points, the string copy that shares its buffer, the file reader
// over an open handle and the size of an open file, the application-error
// report and the debug channels' switches.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "HostFiles.h"
#include "HostFs.h"
#include "ZBuildVariant.h"
#include "ZCore.h"
#include "ZDebugPrintf.h"
#include "ZFileManagerPS2.h"
#include "ZMatrix4.h"
#include "ZPlane.h"
#include "ZString.h"
#include "ZVec3.h"
#include "eefileio.h"

namespace {

static_assert(ZBuildVariant::kOlder, "these are the older builds' tests");

// ---- ZVec3 -----------------------------------------------------------------

TEST(OlderVec3, IsThreeFloatsOnAFourByteBoundary) {
  EXPECT_EQ(sizeof(ZVec3), 12u);
  EXPECT_EQ(alignof(ZVec3), 4u);
  ZVec3 row[3] = {ZVec3(1, 2, 3), ZVec3(4, 5, 6), ZVec3(7, 8, 9)};
  // Consecutive vectors are consecutive float triples.
  const float* f = &row[0].x;
  for (int i = 0; i < 9; ++i) EXPECT_EQ(f[i], float(i + 1)) << i;
}

// add and sub write x, y and z only: the float stored right after the
// destination stays as it was.
TEST(OlderVec3, AddAndSubWriteThreeFloats) {
  struct Guarded {
    ZVec3 v;
    float after;
  };
  static_assert(offsetof(Guarded, after) == 12, "the guard follows the vector");
  const ZVec3 a(1.5f, -2.0f, 8.0f);
  const ZVec3 b(0.5f, 4.0f, -3.0f);
  struct Case {
    bool add;
    ZVec3 expected;
  } cases[] = {{true, ZVec3(2.0f, 2.0f, 5.0f)}, {false, ZVec3(1.0f, -6.0f, 11.0f)}};
  for (const Case& c : cases) {
    Guarded g;
    g.v = ZVec3(0, 0, 0);
    g.after = 123.25f;
    if (c.add)
      g.v.add(a, b);
    else
      g.v.sub(a, b);
    EXPECT_EQ(g.v, c.expected) << (c.add ? "add" : "sub");
    EXPECT_EQ(g.after, 123.25f) << (c.add ? "add" : "sub");
  }
  // An operand may be the destination.
  ZVec3 v(1, 2, 3);
  v.add(v, ZVec3(1, 1, 1));
  EXPECT_EQ(v, ZVec3(2, 3, 4));
  v.sub(ZVec3(10, 10, 10), v);
  EXPECT_EQ(v, ZVec3(8, 7, 6));
}

// A matrix row seen as a vector is the row's first three elements.
TEST(OlderVec3, MatrixRowsReadAsVectors) {
  const ZMatrix4 m(ZVec4{1, 2, 3, 0}, ZVec4{4, 5, 6, 0}, ZVec4{7, 8, 9, 0}, ZVec4{10, 11, 12, 1});
  EXPECT_EQ(m.getSideVec(), ZVec3(1, 2, 3));
  EXPECT_EQ(m.getUpVec(), ZVec3(4, 5, 6));
  EXPECT_EQ(m.getForwardVec(), ZVec3(7, 8, 9));
  EXPECT_EQ(m.getTranslateVec(), ZVec3(10, 11, 12));
  ZVec3 out;
  m.transformPoint(ZVec3(1, 0, 0), out);
  EXPECT_EQ(out, ZVec3(11, 13, 15));
}

// ---- ZPlane::defineFrom ----------------------------------------------------

TEST(OlderPlane, DefineFromThreePoints) {
  struct Case {
    const char* what;
    ZVec3 p0, p1, p2;
    ZVec3 normal;
    float dist;
  } cases[] = {
      {"x then z from the origin", ZVec3(0, 0, 0), ZVec3(1, 0, 0), ZVec3(0, 0, 1), ZVec3(0, -1, 0), 0.0001f},
      {"y then x from the origin", ZVec3(0, 0, 0), ZVec3(0, 1, 0), ZVec3(1, 0, 0), ZVec3(0, 0, -1), 0.0001f},
      // normal . p0 = -2
      {"the first plane raised to y 2", ZVec3(0, 2, 0), ZVec3(1, 2, 0), ZVec3(0, 2, 1), ZVec3(0, -1, 0),
       -2.0f + 0.0001f},
      // e1 x e2 = (0, 0, 4): made unit length; normal . p0 = 3
      {"long edges at z 3", ZVec3(0, 0, 3), ZVec3(2, 0, 3), ZVec3(0, 2, 3), ZVec3(0, 0, 1), 3.0f + 0.0001f},
      // the normal stays zero, the distance is still set
      {"collinear", ZVec3(0, 0, 0), ZVec3(1, 1, 1), ZVec3(2, 2, 2), ZVec3(0, 0, 0), 0.0001f},
      {"coincident", ZVec3(5, 5, 5), ZVec3(5, 5, 5), ZVec3(5, 5, 5), ZVec3(0, 0, 0), 0.0001f},
  };
  for (const Case& c : cases) {
    ZPlane plane;
    plane.m_dist = 77.0f;
    plane.defineFrom(c.p0, c.p1, c.p2);
    EXPECT_EQ(plane.m_normal, c.normal) << c.what;
    EXPECT_EQ(plane.m_dist, c.dist) << c.what;
  }
}

// ---- ZString's copy ---------------------------------------------------------

TEST(OlderString, ACopySharesTheBuffer) {
  ZSizedString<16> sized("abc");
  ZString copy(sized);
  EXPECT_EQ(copy.getAsChar(), sized.getAsChar());
  EXPECT_EQ(copy.getLength(), 3);
  // Later edits of the sized string show through the copy...
  sized.setCharAt(0, 'x');
  sized.setCharAt(2, 'z');
  EXPECT_STREQ(copy.getAsChar(), "xbz");
  // ...and edits through the copy show in the sized string.
  copy.setCharAt(1, 'y');
  EXPECT_STREQ(sized.getAsChar(), "xyz");
  EXPECT_TRUE(copy == "xyz");
}

// ---- ZCore::appError ---------------------------------------------------------

TEST(OlderCore, AppErrorPrintsThePrefixLineThenTheText) {
  testing::internal::CaptureStdout();
  ZCore::appError("%d", 5);
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ZCore::appError::ASSERTION FAILED!\n5\n");

  // A text longer than the buffer is cut, never written past it.
  const std::string longText(6000, 'q');
  testing::internal::CaptureStdout();
  ZCore::appError("%s", longText.c_str());
  std::fflush(stdout);
  const std::string printed = testing::internal::GetCapturedStdout();
  const std::string prefix = "ZCore::appError::ASSERTION FAILED!\n";
  ASSERT_EQ(printed.compare(0, prefix.size(), prefix), 0);
  EXPECT_LT(printed.size(), 4096u);
  EXPECT_GT(printed.size(), 4000u);
  EXPECT_EQ(printed.find_first_not_of('q', prefix.size()), std::string::npos);
}

// ---- ZDebugPrintf::isChannelEnabled ------------------------------------------

TEST(OlderDebugPrintf, IsChannelEnabledReadsTheChannelsFlag) {
  unsigned char saved[ZDebugChannels::kNumChannels];
  std::memcpy(saved, debug_channel_enabled, sizeof saved);
  std::memset(debug_channel_enabled, 0, sizeof debug_channel_enabled);
  debug_channel_enabled[0] = 1;
  debug_channel_enabled[199] = 1;
  debug_channel_enabled[42] = 7;  // any non-zero flag is on
  struct Case {
    int channel;
    bool enabled;
  } cases[] = {{0, true}, {1, false}, {42, true}, {198, false}, {199, true},
               {-1, false}, {200, false}, {INT_MIN, false}, {INT_MAX, false}};
  for (const Case& c : cases) EXPECT_EQ(ZDebugPrintf::isChannelEnabled(c.channel), c.enabled) << c.channel;
  std::memcpy(debug_channel_enabled, saved, sizeof saved);
}

// ---- the file reader over a handle, and the size of an open file -------------

constexpr int kFileSize = 2500;
constexpr const char* kName = "host0:older/file.bin";

unsigned char fileByte(int i) { return static_cast<unsigned char>(i * 7 + (i >> 8)); }

class OlderFileTest : public testing::Test {
 protected:
  // The file lives in the host's memory store, under its data root.
  void SetUp() override {
    host::fsSetBackend(host::FsBackend::kMemory);
    host::filesSetDataRoot("/older-core/data");
    host::filesSetWriteRoot("/older-core/write");
    eeFileIoResetForTest();
    std::vector<unsigned char> bytes(kFileSize);
    for (int i = 0; i < kFileSize; ++i) bytes[i] = fileByte(i);
    ASSERT_EQ(host::fsMkdirs(host::filesDataRoot(), "older"), 0);
    const int fd = host::fsOpen(host::filesDataRoot(), "older/file.bin", O_WRONLY | O_CREAT | O_TRUNC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(host::fsWrite(fd, bytes.data(), bytes.size()), kFileSize);
    host::fsClose(fd);
  }
  void TearDown() override {
    eeFileIoResetForTest();
    host::fsSetBackend(host::FsBackend::kDisk);
    host::filesSetDataRoot(nullptr);
    host::filesSetWriteRoot(nullptr);
  }

  ZFileManagerPS2 m_manager;
};

TEST_F(OlderFileTest, GetFileSizeLeavesThePositionWhereItWas) {
  const int fh = sceOpen(kName, SCE_RDONLY);
  ASSERT_GE(fh, 0);
  for (int position : {0, 1, 100, 1024, kFileSize - 1, kFileSize}) {
    ASSERT_EQ(sceLseek(fh, position, SCE_SEEK_SET), position);
    EXPECT_EQ(m_manager.getFileSize(fh), kFileSize) << position;
    EXPECT_EQ(sceLseek(fh, 0, SCE_SEEK_CUR), position) << position;
  }
  sceClose(fh);
  for (int bad : {-1, -2, INT_MIN}) EXPECT_EQ(m_manager.getFileSize(bad), -1) << bad;
}

TEST_F(OlderFileTest, AReaderOverAHandleReadsTheFileFromItsStart) {
  const int fh = sceOpen(kName, SCE_RDONLY);
  ASSERT_GE(fh, 0);
  ASSERT_EQ(sceLseek(fh, 700, SCE_SEEK_SET), 700);
  const int size = m_manager.getFileSize(fh);
  ASSERT_EQ(size, kFileSize);
  std::unique_ptr<ZArchiveFileReaderPS2> reader(new ZArchiveFileReaderPS2(fh, size));
  EXPECT_TRUE(reader->isReading());
  EXPECT_TRUE(reader->isPersistent());
  EXPECT_FALSE(reader->isWriting());
  EXPECT_EQ(reader->getPos(), 0);
  EXPECT_EQ(reader->getTotalSize(), kFileSize);

  // Reads of several lengths, small ones through the cache, one of 1024 or
  // more straight from the file: every byte is the file's.
  std::vector<unsigned char> got(kFileSize);
  int at = 0;
  for (int length : {1, 10, 1013, 1100, 376}) {
    reader->serialize(got.data() + at, length);
    at += length;
    ASSERT_EQ(reader->getPos(), at);
    ASSERT_FALSE(reader->hasError()) << at;
  }
  ASSERT_EQ(at, kFileSize);
  for (int i = 0; i < kFileSize; ++i) ASSERT_EQ(got[i], fileByte(i)) << i;
  EXPECT_TRUE(reader->atEnd());

  // Nothing is read past the end: the error flag is set, the position stays.
  unsigned char more[4] = {0xAA, 0xAA, 0xAA, 0xAA};
  reader->serialize(more, 4);
  EXPECT_TRUE(reader->hasError());
  EXPECT_EQ(reader->getPos(), kFileSize);
  EXPECT_EQ(more[0], 0xAA);
  EXPECT_FALSE(reader->close());
}

// The older form of createFileReader: the reader over the open handle, its
// size measured from the handle; a missing file gives null after one open,
// reported through appError only when flag bit 0 asks.
TEST_F(OlderFileTest, CreateFileReaderOpensOnceAndReportsThroughAppError) {
  for (const char* path : {"older/file.bin", "host0:older/file.bin", "HOST0:older/file.bin"}) {
    SCOPED_TRACE(path);
    std::unique_ptr<ZArchive> reader(m_manager.createFileReader(path, 0));
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(reader->isReading());
    EXPECT_TRUE(reader->isPersistent());
    EXPECT_EQ(reader->getPos(), 0);
    EXPECT_EQ(reader->getTotalSize(), kFileSize);
    unsigned char first[3] = {};
    reader->serialize(first, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(first[i], fileByte(i)) << i;
    EXPECT_TRUE(reader->close());
  }
  struct Case {
    long flags;
    const char* printed;
  } cases[] = {
      {0, ""},
      {2, ""},
      {1, "ZCore::appError::ASSERTION FAILED!\nFailed to read file: \"older/missing.bin\"\n\n"},
      {3, "ZCore::appError::ASSERTION FAILED!\nFailed to read file: \"older/missing.bin\"\n\n"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(m_manager.createFileReader("older/missing.bin", c.flags), nullptr) << c.flags;
    std::fflush(stdout);
    // No retry is reported: the open is made once.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed) << c.flags;
  }
  EXPECT_EQ(m_manager.createFileReader(nullptr, 1), nullptr);
}

}  // namespace
