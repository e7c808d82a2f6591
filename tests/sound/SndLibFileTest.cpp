// The sound-library files: the base rules, the stdio file (inside the data
// root), the memory file, and the files of the asynchronous file system with
// its worker single-stepped (including the shared-handle speech file).
#include <gtest/gtest.h>

#include <cstdarg>
#include <filesystem>
#include <fstream>
#include <atomic>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "AsyncFileSystem.h"
#include "HostFiles.h"
#include "SndLibFileAFS.h"
#include "SndLibFileStdio.h"
#include "ZCore.h"
#include "eekernel.h"
#include "iopmemory.h"

namespace fs = std::filesystem;

namespace {

using ZAudio::SndLibFile;

// Debug text the files print (the core's debug output, captured).
std::string g_debugText;
void captureDebug(const char* text) { g_debugText += text ? text : ""; }
const ZCore::Platform kCapture = {nullptr, captureDebug};

constexpr int kFileSize = 5000;
uint8_t pattern(int i) { return static_cast<uint8_t>(i * 13 + (i >> 8)); }

// Records the checks a file reports instead of stopping.
template <class File>
class Recording : public File {
 public:
  using File::File;
  void audioFailAssert(const char* expression, const char*, const char*, int) override { reports.push_back(expression); }
  std::vector<std::string> reports;
};

class SndLibFiles : public testing::Test {
 protected:
  void SetUp() override {
    char pattern_[] = "/tmp/sndfiles-XXXXXX";
    ASSERT_NE(mkdtemp(pattern_), nullptr);
    m_top = pattern_;
    fs::create_directories(m_top / "data" / "Sound");
    std::ofstream out(m_top / "data" / "Sound" / "Data.bin", std::ios::binary);
    for (int i = 0; i < kFileSize; ++i) out.put(static_cast<char>(pattern(i)));
    out.close();
    std::ofstream(m_top / "outside.bin") << "secret";
    host::filesSetDataRoot((m_top / "data").c_str());
    host::filesSetWriteRoot((m_top / "write").c_str());
  }
  void TearDown() override {
    m_afs.reset();
    host::filesSetDataRoot(nullptr);
    host::filesSetWriteRoot(nullptr);
    fs::remove_all(m_top);
  }
  AsyncFileSystem& afs() {
    if (!m_afs) m_afs = std::make_unique<AsyncFileSystem>(true);
    return *m_afs;
  }
  void runWorker() {
    for (int steps = 0; eeThreadStep(m_afs->getWorkerThreadId()); ++steps) ASSERT_LT(steps, 100000);
  }
  // Runs fn while another thread keeps stepping the worker (for the calls
  // that wait on the main thread).
  template <class Fn>
  void withWorkerStepping(Fn fn) {
    std::atomic<bool> done{false};
    std::thread stepper([&] {
      while (!done.load()) {
        if (!eeThreadStep(m_afs->getWorkerThreadId())) std::this_thread::yield();
      }
    });
    fn();
    done.store(true);
    stepper.join();
  }
  // Polls f until its operation is no longer pending, stepping the worker.
  SndLibFile::e_SndLibFileStatus complete(SndLibFile& f, long* ret) {
    SndLibFile::e_SndLibFileStatus s = f.getStatus(ret);
    for (int i = 0; s == SndLibFile::SNDLIB_FILE_STATUS_PENDING && i < 100; ++i) {
      runWorker();
      s = f.getStatus(ret);
    }
    return s;
  }

  fs::path m_top;
  std::unique_ptr<AsyncFileSystem> m_afs;
};

TEST_F(SndLibFiles, StdioReadsSeeksAndStaysInsideTheDataRoot) {
  Recording<ZAudio::SndLibFileStdio> f;
  long ret = -5;
  EXPECT_EQ(f.getStatus(&ret), SndLibFile::SNDLIB_FILE_STATUS_NO_OPERATION);
  EXPECT_EQ(ret, 0);
  f.open("sound/data.bin", SndLibFile::SNDLIB_FILE_MODE_READ);
  EXPECT_EQ(f.getStatus(&ret), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
  EXPECT_EQ(ret, 0);
  EXPECT_EQ(f.getLength(), kFileSize);
  f.seekAbsolute(4990);
  EXPECT_EQ(f.getStatus(&ret), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
  EXPECT_EQ(ret, 0);
  uint8_t buffer[32];
  f.read(buffer, 32, SndLibFile::SNDLIB_FILE_BUFFER_TYPE_NORMAL);
  EXPECT_EQ(f.getStatus(&ret), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
  EXPECT_EQ(ret, 10);
  EXPECT_EQ(buffer[0], pattern(4990));
  f.close();
  EXPECT_EQ(f.getStatus(nullptr), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
  // Not open: nothing is recorded.
  f.read(buffer, 4, SndLibFile::SNDLIB_FILE_BUFFER_TYPE_NORMAL);
  EXPECT_EQ(f.getStatus(&ret), SndLibFile::SNDLIB_FILE_STATUS_NO_OPERATION);
  EXPECT_EQ(f.getPosition(), -1);
  for (const char* outside : {"../outside.bin", "host0:/etc/passwd", "missing.bin", "host0:../outside.bin"}) {
    f.open(outside, SndLibFile::SNDLIB_FILE_MODE_READ);
    EXPECT_EQ(f.getStatus(nullptr), SndLibFile::SNDLIB_FILE_STATUS_ERROR) << outside;
  }
  // Two operations at once are reported.
  f.open("sound/data.bin", SndLibFile::SNDLIB_FILE_MODE_READ);
  f.open("sound/data.bin", SndLibFile::SNDLIB_FILE_MODE_READ);
#ifndef ZRELEASE
  ASSERT_FALSE(f.reports.empty());
  EXPECT_EQ(f.reports.back(), "m_fileOp == SNDLIB_FILEOP_NONE");
#endif
}

TEST_F(SndLibFiles, MemoryFileClampsItsPositionAndReadsWhatIsLeft) {
  std::vector<uint8_t> block(100);
  for (int i = 0; i < 100; ++i) block[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  SndLibFileMemory f(block.data(), 100);
  long ret = 0;
  f.open("", SndLibFile::SNDLIB_FILE_MODE_READ);
  EXPECT_EQ(f.getStatus(&ret), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
  const struct {
    long seek;
    bool relative;
    long position;
  } seeks[] = {{150, false, 100}, {-5, false, 0}, {90, false, 90}, {-200, true, 0}, {95, true, 95}};
  for (const auto& s : seeks) {
    if (s.relative)
      f.seekRelative(s.seek);
    else
      f.seekAbsolute(s.seek);
    EXPECT_EQ(f.getStatus(&ret), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
    EXPECT_EQ(ret, 0);
    EXPECT_EQ(f.getPosition(), s.position);
  }
  uint8_t out[10] = {};
  f.read(out, 10, SndLibFile::SNDLIB_FILE_BUFFER_TYPE_NORMAL);
  EXPECT_EQ(f.getStatus(&ret), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
  EXPECT_EQ(ret, 5);
  EXPECT_EQ(out[4], 99);
  f.read(out, 10, SndLibFile::SNDLIB_FILE_BUFFER_TYPE_NORMAL);
  EXPECT_EQ(f.getStatus(&ret), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
  EXPECT_EQ(ret, 0);
  f.read(out, -3, SndLibFile::SNDLIB_FILE_BUFFER_TYPE_NORMAL);
  EXPECT_EQ(f.getStatus(&ret), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
  EXPECT_EQ(ret, 0);
  EXPECT_EQ(f.getLength(), 100);
  SndLibFileMemory negative(block.data(), -10);
  EXPECT_EQ(negative.getLength(), 0);
}

TEST_F(SndLibFiles, AsyncFileOpensUnderSoundReadsSeeksAndCuts) {
  Recording<SndLibFileAFS> f(afs());
  long ret = -5;
  f.setPriority(7);
  f.open("data.bin", SndLibFile::SNDLIB_FILE_MODE_READ);
  EXPECT_EQ(f.getStatus(&ret), SndLibFile::SNDLIB_FILE_STATUS_PENDING);
  EXPECT_EQ(complete(f, &ret), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
  EXPECT_EQ(ret, 0);
  EXPECT_EQ(f.getPosition(), 0);
  // Before the length is known nothing is cut.
  std::vector<uint8_t> buffer(kFileSize + 100);
  f.seekAbsolute(4000);
  EXPECT_EQ(complete(f, &ret), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
  EXPECT_EQ(ret, 4000);
  f.read(buffer.data(), 100, SndLibFile::SNDLIB_FILE_BUFFER_TYPE_NORMAL);
  EXPECT_EQ(complete(f, &ret), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
  EXPECT_EQ(ret, 100);
  EXPECT_EQ(buffer[0], pattern(4000));
  EXPECT_EQ(f.getPosition(), 4100);
  // The length (the one waiting call; the worker runs on its own here).
  f.seekRelative(850);
  EXPECT_EQ(complete(f, &ret), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
  EXPECT_EQ(ret, 4950);
  withWorkerStepping([&] { EXPECT_EQ(f.getLength(), kFileSize); });
  EXPECT_EQ(f.getLength(), kFileSize);  // kept: no second request
  f.read(buffer.data(), 100, SndLibFile::SNDLIB_FILE_BUFFER_TYPE_NORMAL);  // cut to 50
  EXPECT_EQ(complete(f, &ret), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
  EXPECT_EQ(ret, 50);
  // Into IOP memory.
  const uint32_t iop = iopHeapAlloc(64);
  f.seekAbsolute(0);
  complete(f, &ret);
  f.read(reinterpret_cast<void*>(uintptr_t{iop}), 16, SndLibFile::SNDLIB_FILE_BUFFER_TYPE_IOP);
  EXPECT_EQ(complete(f, &ret), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
  EXPECT_EQ(ret, 16);
  EXPECT_EQ(*iopMemoryPointer(iop + 5, 1), pattern(5));
  iopHeapFree(iop);
  f.close();
  EXPECT_EQ(complete(f, &ret), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
  f.read(buffer.data(), 4, SndLibFile::SNDLIB_FILE_BUFFER_TYPE_NORMAL);  // closed: nothing
  EXPECT_EQ(f.getStatus(&ret), SndLibFile::SNDLIB_FILE_STATUS_NO_OPERATION);
  // A missing file and a writing open.
  f.open("missing.bin", SndLibFile::SNDLIB_FILE_MODE_READ);
  EXPECT_EQ(complete(f, &ret), SndLibFile::SNDLIB_FILE_STATUS_ERROR);
  f.reports.clear();
  f.open("data.bin", SndLibFile::SNDLIB_FILE_MODE_WRITE);
#ifndef ZRELEASE
  EXPECT_EQ(f.reports, (std::vector<std::string>{"0"}));
#endif
  EXPECT_EQ(f.getStatus(&ret), SndLibFile::SNDLIB_FILE_STATUS_ERROR);  // no operation handle
}

TEST_F(SndLibFiles, SharedHandleFilesKeepTheirOwnPositions) {
  SndLibFileAFS opener(afs());
  long ret = 0;
  opener.open("data.bin", SndLibFile::SNDLIB_FILE_MODE_READ);
  ASSERT_EQ(complete(opener, &ret), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
  // The speech player's handle is the opener's; borrow it through a second
  // open of the file system.
  const int op = afs().open("host0:Sound/Data.bin", AsyncFileSystem::MODE_READ, 1);
  runWorker();
  const int fd = afs().getReturnValue(op);
  afs().releaseFileOp(op);
  ASSERT_GE(fd, 0);
  SndLibFileAFS_TROV a(afs(), fd), b(afs(), fd);
  a.open("ignored", SndLibFile::SNDLIB_FILE_MODE_READ);
  EXPECT_EQ(a.getStatus(&ret), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);  // nothing sent
  b.open("ignored", SndLibFile::SNDLIB_FILE_MODE_READ);
  EXPECT_EQ(b.getStatus(&ret), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
  a.seekAbsolute(1000);
  complete(a, &ret);
  b.seekAbsolute(2000);
  complete(b, &ret);
  EXPECT_EQ(a.getPosition(), 1000);
  EXPECT_EQ(b.getPosition(), 2000);
  uint8_t x[4];
  a.seekAbsolute(1000);
  complete(a, &ret);
  a.read(x, 4, SndLibFile::SNDLIB_FILE_BUFFER_TYPE_NORMAL);
  complete(a, &ret);
  EXPECT_EQ(x[0], pattern(1000));
  a.close();
  EXPECT_EQ(a.getStatus(&ret), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
  // The handle stays open for b.
  b.seekAbsolute(3000);
  EXPECT_EQ(complete(b, &ret), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
  EXPECT_EQ(ret, 3000);
}

TEST_F(SndLibFiles, DestroyedWithAnOperationPendingWaitsThenReleases) {
  auto f = std::make_unique<SndLibFileAFS>(afs());
  f->open("data.bin", SndLibFile::SNDLIB_FILE_MODE_READ);
  long ret = 0;
  ASSERT_EQ(complete(*f, &ret), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
  uint8_t buffer[64];
  f->read(buffer, 64, SndLibFile::SNDLIB_FILE_BUFFER_TYPE_NORMAL);
  // The worker finishes the read on its own while the destructor waits; the
  // record then goes back, and the handle is closed in the background.
  g_debugText.clear();
  ZCore::setPlatform(&kCapture);
  withWorkerStepping([&] { f.reset(); });
  ZCore::setPlatform(nullptr);
  EXPECT_NE(g_debugText.find("Warning: destroying fop while in use\n"), std::string::npos) << g_debugText;
  runWorker();
  for (int i = 0; i < 8; ++i) {
    // Every operation record is free again: eight opens can be queued.
    EXPECT_NE(afs().open("host0:Sound/Data.bin", AsyncFileSystem::MODE_READ, 1), 0) << i;
  }
}

}  // namespace
