// The console's synchronous file manager and its cached file reader, over
// the host's file devices.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "HostFault.h"
#include "HostFiles.h"
#include "HostTrace.h"
#include "ZFileManagerPS2.h"
#include "eefileio.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFileSize = 3000;
constexpr const char* kPath = "host0:data/file.bin";

unsigned char fileByte(int i) { return static_cast<unsigned char>(i * 13 + (i >> 8)); }

int countLines(const std::vector<std::string>& lines, const std::string& prefix) {
  int n = 0;
  for (const std::string& l : lines) n += l.compare(0, prefix.size(), prefix) == 0;
  return n;
}

int countText(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::string repeated(const std::string& line, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += line;
  return all;
}

class ZFileManagerPS2Test : public testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/zfilemanager-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    m_top = dir;
    fs::create_directories(m_top / "data" / "Data");
    std::ofstream out(m_top / "data" / "Data" / "File.bin", std::ios::binary);
    for (int i = 0; i < kFileSize; ++i) out.put(static_cast<char>(fileByte(i)));
    out.close();
    host::filesSetDataRoot((m_top / "data").c_str());
    host::filesSetWriteRoot((m_top / "write").c_str());
    eeFileIoResetForTest();
    host::faultClear();
    host::traceClear();
    host::traceEnable(true);
  }
  void TearDown() override {
    host::traceEnable(false);
    host::traceClear();
    host::faultClear();
    eeFileIoResetForTest();
    host::filesSetDataRoot(nullptr);
    host::filesSetWriteRoot(nullptr);
    fs::remove_all(m_top);
  }

  std::unique_ptr<ZArchive> open(const char* path = kPath, long flags = 0) {
    return std::unique_ptr<ZArchive>(m_manager.createFileReader(path, flags));
  }
  // True when out holds the file's bytes from `position` on.
  static bool matchesFile(const unsigned char* out, int position, int count) {
    for (int i = 0; i < count; ++i)
      if (out[i] != fileByte(position + i)) return false;
    return true;
  }

  fs::path m_top;
  ZFileManagerPS2 m_manager;
};

TEST_F(ZFileManagerPS2Test, PutsHost0InFrontOfAPathWithoutDevice) {
  struct Case {
    const char* path;
    const char* opened;
    bool found;
  };
  const Case cases[] = {
      {"data/file.bin", "sceOpen(\"host0:data/file.bin\", 1)", true},
      {"cdrom0:\\DATA\\FILE.BIN;1", "sceOpen(\"cdrom0:\\DATA\\FILE.BIN;1\", 1)", true},
      {"HOST0:Data/File.bin", "sceOpen(\"HOST0:Data/File.bin\", 1)", true},
      {"Host0:data/file.bin", "sceOpen(\"Host0:data/file.bin\", 1)", true},
      {"CDROM0:\\DATA\\FILE.BIN;1", "sceOpen(\"CDROM0:\\DATA\\FILE.BIN;1\", 1)", true},
  };
  for (const Case& c : cases) {
    host::traceClear();
    std::unique_ptr<ZArchive> reader = open(c.path);
    ASSERT_FALSE(host::traceLines().empty());
    EXPECT_EQ(host::traceLines().front(), c.opened);
    ASSERT_EQ(reader != nullptr, c.found) << c.path;
    if (!reader) continue;
    EXPECT_EQ(reader->getTotalSize(), kFileSize);
    EXPECT_EQ(reader->getPos(), 0);
    EXPECT_TRUE(reader->isReading());
    EXPECT_TRUE(reader->isPersistent());
  }
}

// The cache walk over a 3000-byte file: a fill never crosses a multiple of
// 1024, large reads with nothing cached go straight to the file, and a small
// read that finds nothing more at the end fails.
TEST_F(ZFileManagerPS2Test, ReadsThroughTheCache) {
  std::unique_ptr<ZArchive> reader = open();
  ASSERT_NE(reader, nullptr);
  std::vector<unsigned char> out(3000, 0xEE);

  host::traceClear();
  reader->serialize(out.data(), 10);
  EXPECT_TRUE(matchesFile(out.data(), 0, 10));
  EXPECT_EQ(reader->getPos(), 10);
  EXPECT_EQ(host::traceLines(), std::vector<std::string>{"sceRead(0, 1024)"});

  host::traceClear();
  reader->serialize(out.data(), 2000);  // 1014 cached, 986 through a fill of 1024..2047
  EXPECT_TRUE(matchesFile(out.data(), 10, 2000));
  EXPECT_EQ(reader->getPos(), 2010);
  EXPECT_EQ(host::traceLines(), std::vector<std::string>{"sceRead(0, 1024)"});

  reader->seek(2048);
  host::traceClear();
  reader->serialize(out.data(), 942);  // fills the last 952 bytes
  EXPECT_EQ(host::traceLines(), std::vector<std::string>{"sceRead(0, 952)"});
  EXPECT_EQ(reader->getPos(), 2990);
  EXPECT_FALSE(reader->hasError());

  std::fill(out.begin(), out.end(), 0xEE);
  reader->serialize(out.data(), 20);
  EXPECT_TRUE(matchesFile(out.data(), 2990, 10));
  EXPECT_EQ(out[10], 0xEE);
  EXPECT_EQ(reader->getPos(), kFileSize);
  EXPECT_TRUE(reader->hasError());
  EXPECT_TRUE(reader->atEnd());
  EXPECT_FALSE(reader->close());
}

TEST_F(ZFileManagerPS2Test, LargeReadsBypassTheCache) {
  std::unique_ptr<ZArchive> reader = open();
  ASSERT_NE(reader, nullptr);
  std::vector<unsigned char> out(3000, 0xEE);
  host::traceClear();
  reader->serialize(out.data(), 1500);
  EXPECT_EQ(host::traceLines(), std::vector<std::string>{"sceRead(0, 1500)"});
  EXPECT_TRUE(matchesFile(out.data(), 0, 1500));
  EXPECT_EQ(reader->getPos(), 1500);
  EXPECT_FALSE(reader->hasError());

  // A large read past the end asks only for the bytes the file has.
  host::traceClear();
  reader->serialize(out.data(), 2000);
  EXPECT_EQ(host::traceLines(), std::vector<std::string>{"sceRead(0, 1500)"});
  EXPECT_TRUE(matchesFile(out.data(), 1500, 1500));
  EXPECT_EQ(out[1500], 0xEE);
  EXPECT_EQ(reader->getPos(), kFileSize);
  EXPECT_FALSE(reader->close());
}

// preCache while bytes are cached at the position refills from the
// position, not from where the last fill left the file.
TEST_F(ZFileManagerPS2Test, PreCacheMidCacheRefillsFromThePosition) {
  std::unique_ptr<ZArchive> reader = open();
  ASSERT_NE(reader, nullptr);
  unsigned char out[200];
  reader->serialize(out, 10);
  reader->preCache(100);
  reader->serialize(out, 150);
  EXPECT_TRUE(matchesFile(out, 10, 150));
  EXPECT_EQ(reader->getPos(), 160);
  EXPECT_TRUE(reader->close());
}

// A pre-cache of any length, zero and negative included, leaves the file and
// the cache agreeing: the next read, cached or straight from the file,
// delivers the bytes at the position.
TEST_F(ZFileManagerPS2Test, PreCacheOfNoBytesKeepsTheFileInStep) {
  for (const int length : {0, -1, -5000, INT_MIN}) {
    std::unique_ptr<ZArchive> reader = open();
    ASSERT_NE(reader, nullptr);
    std::vector<unsigned char> out(1500);
    reader->serialize(out.data(), 10);
    reader->preCache(length);
    reader->serialize(out.data(), 1500);  // straight from the file
    EXPECT_TRUE(matchesFile(out.data(), 10, 1500)) << length;
    EXPECT_EQ(reader->getPos(), 1510) << length;
    EXPECT_TRUE(reader->close()) << length;
  }
}

// A random walk of reads, seeks and pre-caches of every length over the
// file, each read compared with the file's bytes and each position with a
// model of where the reader stands. Reads stay within the file, so no step
// may set the error flag.
TEST_F(ZFileManagerPS2Test, RandomWalkReadsTheFileBytes) {
  for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::unique_ptr<ZArchive> reader = open();
    ASSERT_NE(reader, nullptr);
    std::vector<unsigned char> out(kFileSize + 1);  // a whole file and a byte that must stay
    int pos = 0;
    for (int step = 0; step < 400; ++step) {
      switch (pick(0, 3)) {
        case 0: {  // a read no longer than what is left: small, cache-sized or large
          const int left = kFileSize - pos;
          const int lengths[] = {pick(0, 16), pick(0, 1100), pick(1000, 2100), left, pick(0, left)};
          const int length = std::min(left, lengths[pick(0, 4)]);
          std::fill(out.begin(), out.end(), 0xEE);
          reader->serialize(out.data(), length);
          ASSERT_TRUE(matchesFile(out.data(), pos, length)) << "step " << step << ": read " << length << " at " << pos;
          ASSERT_EQ(out[static_cast<size_t>(length)], 0xEE) << "step " << step;
          pos += length;
          break;
        }
        case 1: {  // a pre-cache of any length, the fill length and none included
          const int lengths[] = {0, -1, pick(-3000, -1), pick(1, 1100), 0x7ffffff, INT_MIN};
          reader->preCache(lengths[pick(0, 5)]);
          break;
        }
        case 2:  // anywhere in the file, its end included
          pos = pick(0, kFileSize);
          reader->seek(pos);
          break;
        default: {  // next to a cache boundary
          pos = std::clamp(1024 * pick(0, 2) + pick(-3, 3), 0, kFileSize);
          reader->seek(pos);
          break;
        }
      }
      ASSERT_EQ(reader->getPos(), pos) << "step " << step;
      ASSERT_FALSE(reader->hasError()) << "step " << step;
    }
    // Past the end: the bytes that are left arrive, then the read fails.
    std::fill(out.begin(), out.end(), 0xEE);
    const int left = kFileSize - pos;
    reader->serialize(out.data(), left + 1);
    EXPECT_TRUE(matchesFile(out.data(), pos, left));
    EXPECT_EQ(out[static_cast<size_t>(left)], 0xEE);
    EXPECT_EQ(reader->getPos(), kFileSize);
    EXPECT_FALSE(reader->close());
  }
}

TEST_F(ZFileManagerPS2Test, SeekIsClampedToTheFile) {
  std::unique_ptr<ZArchive> reader = open();
  ASSERT_NE(reader, nullptr);
  unsigned char out[16];
  reader->seek(5000);
  EXPECT_EQ(reader->getPos(), kFileSize);
  EXPECT_TRUE(reader->atEnd());
  EXPECT_FALSE(reader->hasError());
  reader->serialize(out, 1);  // nothing left
  EXPECT_TRUE(reader->hasError());

  std::unique_ptr<ZArchive> second = open();
  ASSERT_NE(second, nullptr);
  second->seek(-4);
  EXPECT_EQ(second->getPos(), 0);
  EXPECT_TRUE(second->hasError());

  std::unique_ptr<ZArchive> third = open();
  ASSERT_NE(third, nullptr);
  third->seek(1030);
  third->serialize(out, 16);
  EXPECT_TRUE(matchesFile(out, 1030, 16));
  EXPECT_TRUE(third->close());
}

// Descriptor 0 is a real descriptor: deleting an open reader closes it.
TEST_F(ZFileManagerPS2Test, DeletingAReaderClosesDescriptorZero) {
  std::unique_ptr<ZArchive> reader = open();
  ASSERT_NE(reader, nullptr);
  host::traceClear();
  reader.reset();
  EXPECT_EQ(host::traceLines(), std::vector<std::string>{"sceClose(0)"});
  EXPECT_EQ(sceOpen(kPath, SCE_RDONLY), 0);  // 0 is free again

  // After close() the destructor closes nothing more.
  EXPECT_EQ(sceClose(0), 0);
  reader = open();
  ASSERT_NE(reader, nullptr);
  EXPECT_TRUE(reader->close());
  host::traceClear();
  reader.reset();
  EXPECT_TRUE(host::traceLines().empty());
}

TEST_F(ZFileManagerPS2Test, MissingFileGivesNoReaderAtOnce) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(open("data/none.bin", ZFileManagerPS2::kReportFailure), nullptr);
  EXPECT_EQ(open("data/none.bin", 0), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Failed to read file: \"data/none.bin\"\n");
  EXPECT_EQ(countLines(host::traceLines(), "sceOpen("), 2);  // one call each, no retry
}

// Transient failures are retried with the report line, a bounded number of
// times; a call that keeps failing is given up and the operation fails.
TEST_F(ZFileManagerPS2Test, FailingCallsAreRetriedThenGivenUp) {
  const std::string openRetry = "ZArchiveFileReader:Retrying OPEN host0:data/file.bin\n";
  const int retries = ZFileManagerPS2::kAttempts - 1;

  // Open: three failures, then it opens.
  host::faultArm("sceOpen", 3);
  testing::internal::CaptureStdout();
  std::unique_ptr<ZArchive> reader = open("data/file.bin");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), repeated(openRetry, 3));
  ASSERT_NE(reader, nullptr);
  reader.reset();

  // Open failing for good: no reader, after kAttempts calls.
  host::faultArm("sceOpen", -1);
  host::traceClear();
  testing::internal::CaptureStdout();
  reader = open("data/file.bin", ZFileManagerPS2::kReportFailure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            repeated(openRetry, retries) + "Failed to read file: \"data/file.bin\"\n");
  EXPECT_EQ(reader, nullptr);
  EXPECT_EQ(countLines(host::traceLines(), "sceOpen("), ZFileManagerPS2::kAttempts);
  host::faultClear();

  // Measuring seeks failing for good: no reader, and the file is closed.
  host::faultArm("sceLseek", -1);
  testing::internal::CaptureStdout();
  reader = open();
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(reader, nullptr);
  EXPECT_EQ(countText(printed, "ZArchiveFileReader:Retrying SEEK \n"), retries);
  host::faultClear();
  EXPECT_EQ(sceOpen(kPath, SCE_RDONLY), 0);
  EXPECT_EQ(sceClose(0), 0);

  // A cache fill whose reads fail twice still delivers the right bytes.
  reader = open();
  ASSERT_NE(reader, nullptr);
  unsigned char out[1500];
  host::faultArm("sceRead", 2);
  testing::internal::CaptureStdout();
  reader->serialize(out, 10);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), repeated("ZArchiveFileReader:Retrying PRECACHE READ \n", 2));
  EXPECT_TRUE(matchesFile(out, 0, 10));
  EXPECT_FALSE(reader->hasError());

  // The file vanishes: the fill is given up and the reader fails.
  host::faultArm("sceRead", -1);
  reader->seek(1024);
  testing::internal::CaptureStdout();
  reader->serialize(out, 10);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            repeated("ZArchiveFileReader:Retrying PRECACHE READ \n", retries) + "File read failed\n");
  EXPECT_TRUE(reader->hasError());
  // Once failed, the reader reads nothing more from the file.
  host::traceClear();
  reader->serialize(out, 1500);
  EXPECT_EQ(countLines(host::traceLines(), "sceRead("), 0);
  EXPECT_FALSE(reader->close());
  host::faultClear();

  // A direct read given up, and a seek given up.
  reader = open();
  ASSERT_NE(reader, nullptr);
  host::faultArm("sceRead", -1);
  testing::internal::CaptureStdout();
  reader->serialize(out, 1500);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), repeated("ZArchiveFileReader:Retrying READ \n", retries));
  EXPECT_TRUE(reader->hasError());
  EXPECT_EQ(reader->getPos(), 0);
  host::faultClear();

  reader = open();
  ASSERT_NE(reader, nullptr);
  host::faultArm("sceLseek", -1);
  testing::internal::CaptureStdout();
  reader->seek(100);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            repeated("ZArchiveFileReader:Retrying SEEK \n", retries) + "Seek failed!\n");
  EXPECT_EQ(reader->getPos(), 100);
  EXPECT_FALSE(reader->close());
}

TEST_F(ZFileManagerPS2Test, FileSizeUsesThePathAsGiven) {
  EXPECT_EQ(m_manager.getFileSize(kPath), kFileSize);
  EXPECT_EQ(m_manager.getFileSize("cdrom0:\\DATA\\FILE.BIN;1"), kFileSize);
  EXPECT_EQ(m_manager.getFileSize("data/file.bin"), 0);  // no device: not found
  EXPECT_EQ(m_manager.getFileSize("host0:data/none.bin"), 0);
  EXPECT_EQ(sceOpen(kPath, SCE_RDONLY), 0);  // every descriptor was closed
  EXPECT_EQ(sceClose(0), 0);

  host::faultArm("sceClose", 1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(m_manager.getFileSize(kPath), kFileSize);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ZArchiveFileReader:Retrying CLOSE host0:data/file.bin\n");
}

TEST_F(ZFileManagerPS2Test, OtherOperationsDoNothing) {
  char dir[] = "host0:data";
  EXPECT_EQ(m_manager.createFileWriter("host0:data/out.bin", 0), nullptr);
  EXPECT_FALSE(m_manager.deleteFile(kPath, false, false));
  EXPECT_FALSE(m_manager.copyFile(kPath, "host0:data/copy.bin", false, false, 0, nullptr));
  EXPECT_FALSE(m_manager.moveFile(kPath, "host0:data/moved.bin", false, false, 0));
  EXPECT_FALSE(m_manager.makeDirectory("host0:data/new"));
  EXPECT_FALSE(m_manager.deleteDirectory("host0:data", true));
  EXPECT_FALSE(m_manager.setDefaultDirectory(dir));
  EXPECT_STREQ(m_manager.getDefaultDirectory().getAsChar(), "");
  EXPECT_TRUE(fs::exists(m_top / "data" / "Data" / "File.bin"));
  EXPECT_FALSE(fs::exists(m_top / "write"));
}

}  // namespace
