// The asynchronous file system over the in-process IOP file server.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AsyncFileSystem.h"
#include "HostClock.h"
#include "HostFatal.h"
#include "HostFault.h"
#include "HostFiles.h"
#include "HostTrace.h"
#include "eefileio.h"
#include "eekernel.h"
#include "eesif.h"
#include "iopmemory.h"

namespace fs = std::filesystem;

namespace {

using AFS = AsyncFileSystem;

constexpr int kFileSize = 65536;
// SetUp writes this file under the data root, which is where host0: names are looked up.
constexpr const char* kFile = "host0:Sound/Stream.bin";

// The low byte of i * 7 repeats every 256 bytes; the second term changes with each 256-byte block,
// so data from the wrong block is noticed. Byte 0 is 0, while byte 256 is 0 ^ 1 = 1.
uint8_t patternByte(int i) { return static_cast<uint8_t>((i * 7) ^ (i >> 8)); }

// A 64-byte aligned buffer of `size` bytes at `misalignment` past a
// boundary, with guard bytes on both sides.
class GuardedBuffer {
 public:
  // The storage is 256 bytes larger than the buffer, which leaves room for the alignment step, the
  // misalignment and a guard at each end. Misalignments below 64 keep more than 64 guard bytes
  // behind the data.
  GuardedBuffer(size_t size, size_t misalignment) : m_size(size), m_storage(size + 256, 0xAB) {
    const uintptr_t raw = reinterpret_cast<uintptr_t>(m_storage.data()) + 64;
    // The masked term is the distance to the next 64-byte boundary, or 0 if already on one. The
    // extra 64 keeps a front guard even then. With storage 16 past a boundary the data starts at
    // 48 + 64 + misalignment.
    m_data = m_storage.data() + ((64 - (raw & 63)) & 63) + 64 + misalignment;
  }
  unsigned char* data() { return m_data; }
  bool guardsIntact() const {
    for (const unsigned char* p = m_storage.data(); p < m_data; ++p)
      if (*p != 0xAB) return false;
    for (const unsigned char* p = m_data + m_size; p < m_storage.data() + m_storage.size(); ++p)
      if (*p != 0xAB) return false;
    return true;
  }
  // Index of the first byte that differs from the file at `filePosition`, or -1.
  long firstWrongByte(int filePosition) const {
    // The expected value depends on the position in the file, not in the buffer, so a read that
    // starts at the wrong offset fails even when its length is right.
    for (size_t i = 0; i < m_size; ++i)
      if (m_data[i] != patternByte(filePosition + static_cast<int>(i))) return static_cast<long>(i);
    return -1;
  }

 private:
  size_t m_size;
  std::vector<unsigned char> m_storage;
  // Points into m_storage, which must therefore not be resized after construction.
  unsigned char* m_data;
};

// One main-memory read call the server saw.
struct Chunk {
  int bytes;
  bool bounce;  // through the uncached bounce buffer
  bool operator==(const Chunk& o) const { return bytes == o.bytes && bounce == o.bounce; }
};
// Lets a failed comparison print chunks readably: 48b is 48 bytes bounced, 8192d is 8192 bytes
// direct.
std::ostream& operator<<(std::ostream& os, const Chunk& c) {
  return os << c.bytes << (c.bounce ? "b" : "d");
}

// Gives each test a temporary directory with a patterned file, and clears faults and trace around
// it. Tests build the file system with make. In single-step mode the worker advances only through
// eeThreadStep, so the order of service can be checked exactly; otherwise it runs on its own and
// finish polls it.
class AsyncFileSystemTest : public testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/asyncfs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_top = pattern;
    fs::create_directories(m_top / "data" / "Sound");
    std::ofstream out(m_top / "data" / "Sound" / "Stream.bin", std::ios::binary);
    for (int i = 0; i < kFileSize; ++i) out.put(static_cast<char>(patternByte(i)));
    // Flushes the file to disk before the server can open it.
    out.close();
    host::filesSetDataRoot((m_top / "data").c_str());
    host::filesSetWriteRoot((m_top / "write").c_str());
    eeFileIoResetForTest();
    host::faultClear();
    host::traceClear();
    host::traceEnable(true);
  }
  void TearDown() override {
    // The file system goes first, while the kernel state and directories it uses still exist. The
    // directory tree goes last, after the roots no longer name it.
    m_fs.reset();
    host::traceEnable(false);
    host::traceClear();
    host::faultClear();
    eeFileIoResetForTest();
    host::filesSetDataRoot(nullptr);
    host::filesSetWriteRoot(nullptr);
    fs::remove_all(m_top);
  }

  AFS& make(bool singleStep) {
    m_fs = std::make_unique<AFS>(singleStep);
    // finish relies on this to choose between stepping the worker and waiting for it.
    m_singleStep = singleStep;
    return *m_fs;
  }

  // Single step: runs the worker until it waits with nothing to do.
  void runWorker() {
    // The limit turns a worker that never becomes idle into a test failure instead of an endless
    // loop.
    for (int steps = 0; eeThreadStep(m_fs->getWorkerThreadId()); ++steps) ASSERT_LT(steps, 100000);
  }
  // Steps the worker until `done` holds (at most `limit` steps).
  template <class Done>
  bool stepUntil(Done done, int limit = 100) {
    // The condition is tested before each step, so one that already holds runs nothing. If the
    // worker goes idle early, the last check decides the result.
    for (int i = 0; i < limit && !done(); ++i)
      if (!eeThreadStep(m_fs->getWorkerThreadId())) return done();
    return done();
  }

  // Waits for op to complete and returns its result, releasing it.
  int finish(int op) {
    EXPECT_NE(op, 0);
    if (m_singleStep) {
      // Runs the worker until it is idle, so other queued operations are completed as well, not
      // just this one.
      runWorker();
    } else {
      // The deadline keeps a lost completion from hanging the run; the status check below then
      // reports it.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (m_fs->getStatus(op) == AFS::FILEOP_STATUS_BUSY && std::chrono::steady_clock::now() < deadline) {
      }
    }
    EXPECT_EQ(m_fs->getStatus(op), AFS::FILEOP_STATUS_COMPLETE);
    // The value has to be read before the release, which gives the record back for reuse.
    const int value = m_fs->getReturnValue(op);
    m_fs->releaseFileOp(op);
    return value;
  }

  int openFile() { return finish(m_fs->open(kFile, AFS::MODE_READ, 10)); }

  // The server-side lines, "ZFileio." cut off.
  static std::vector<std::string> serverCalls() {
    // Lines from other parts of the trace are skipped. The prefix is 8 characters long, so
    // ZFileio.close(3) becomes close(3).
    std::vector<std::string> calls;
    for (const std::string& line : host::traceLines())
      if (line.rfind("ZFileio.", 0) == 0) calls.push_back(line.substr(8));
    return calls;
  }
  static std::vector<Chunk> readChunks() {
    std::vector<Chunk> chunks;
    for (const std::string& call : serverCalls()) {
      int fd, bytes;
      unsigned address;
      // Calls that do not match all three fields, such as open or seek, are not main-memory reads
      // and are passed over.
      if (std::sscanf(call.c_str(), "readEe(%d, 0x%x, %d)", &fd, &address, &bytes) != 3) continue;
      // This address bit marks the uncached view, which is how the bounce buffer is told apart
      // from the caller's memory.
      const bool bounce = (address & 0x20000000u) != 0;
      // Every destination must start on a 64-byte boundary, whether it is the bounce buffer or the
      // caller's.
      EXPECT_EQ(address & 63u, 0u) << call;
      chunks.push_back({bytes, bounce});
    }
    return chunks;
  }
  static int count(const std::vector<std::string>& calls, const std::string& prefix) {
    int n = 0;
    // rfind with position 0 matches only at the start of the string; a match adds 1.
    for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0;
    return n;
  }

  fs::path m_top;
  std::unique_ptr<AFS> m_fs;
  bool m_singleStep = false;
};

// ---- reads ---------------------------------------------------------------

TEST_F(AsyncFileSystemTest, ReadsComeBackByteExactInTheChunksTheServerAllows) {
  struct Case {
    unsigned size;
    size_t misalignment;
    int filePosition;
    std::vector<Chunk> chunks;
  };
  // Bytes up to the first 64-byte boundary are bounced, whole 64-byte blocks go direct in pieces
  // of at most 8192, and the remainder is bounced. For 20000 bytes at +16: 48 bounced, 2 * 8192
  // direct, then 3568 left, of which 3520 (55 * 64) go direct and 48 are bounced. The file
  // position does not affect the split.
  const Case cases[] = {
      {100, 16, 0, {{48, true}, {52, true}}},
      {20000, 0, 0, {{8192, false}, {8192, false}, {3584, false}, {32, true}}},
      {100, 0, 7, {{64, false}, {36, true}}},
      {20000, 16, 333, {{48, true}, {8192, false}, {8192, false}, {3520, false}, {48, true}}},
      {63, 1, 0, {{63, true}}},
      {8192, 0, 0, {{8192, false}}},
  };
  AFS& afs = make(false);
  const int fd = openFile();
  ASSERT_GE(fd, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " bytes at +" << c.misalignment);
    ASSERT_EQ(finish(afs.seek(fd, c.filePosition, AFS::AFS_SEEK_SET, 10)), c.filePosition);
    GuardedBuffer buffer(c.size, c.misalignment);
    // Drops the calls of earlier cases, so readChunks sees this read alone.
    host::traceClear();
    EXPECT_EQ(finish(afs.read(fd, buffer.data(), c.size, AFS::BUFFER_TYPE_EE, 10)), static_cast<int>(c.size));
    EXPECT_EQ(buffer.firstWrongByte(c.filePosition), -1);
    EXPECT_TRUE(buffer.guardsIntact());
    EXPECT_EQ(readChunks(), c.chunks);
  }
  EXPECT_EQ(finish(afs.getSize(fd, 10)), kFileSize);
  // Not auto-released, because finish still needs the record to read the result.
  EXPECT_EQ(finish(afs.close(fd, 10, false)), 0);
}

TEST_F(AsyncFileSystemTest, FailedReadsCompleteWithMinusOne) {
  AFS& afs = make(false);
  const int fd = openFile();
  ASSERT_GE(fd, 0);
  GuardedBuffer buffer(20000, 0);

  // Past the end of the file: the short chunk ends the read.
  ASSERT_EQ(finish(afs.seek(fd, -50, AFS::AFS_SEEK_END, 10)), kFileSize - 50);
  // Only 50 bytes remain, so the first 64-byte chunk comes back short. The result is -1, not the
  // 50 bytes that were read.
  EXPECT_EQ(finish(afs.read(fd, buffer.data(), 100, AFS::BUFFER_TYPE_EE, 10)), -1);
  // A remote call that fails between chunks.
  ASSERT_EQ(finish(afs.seek(fd, 0, AFS::AFS_SEEK_SET, 10)), 0);
  // The fault spares the first remote call, so one chunk of 8192 bytes is read before the failure.
  ASSERT_TRUE(host::faultArm("sceSifCallRpc", 1, 1));
  host::traceClear();
  EXPECT_EQ(finish(afs.read(fd, buffer.data(), 20000, AFS::BUFFER_TYPE_EE, 10)), -1);
  EXPECT_EQ(readChunks().size(), 1u);  // nothing after the failed call
  // A bad handle, no buffer, nothing to read.
  EXPECT_EQ(finish(afs.read(1234, buffer.data(), 100, AFS::BUFFER_TYPE_EE, 10)), -1);
  EXPECT_EQ(finish(afs.read(fd, nullptr, 100, AFS::BUFFER_TYPE_EE, 10)), -1);
  host::traceClear();
  // An empty read succeeds with 0 and never reaches the server.
  EXPECT_EQ(finish(afs.read(fd, buffer.data(), 0, AFS::BUFFER_TYPE_EE, 10)), 0);
  EXPECT_TRUE(readChunks().empty());
  // Opening a file that is not there gives the server's negative handle.
  EXPECT_LT(finish(afs.open("host0:Sound/Missing.bin", AFS::MODE_READ, 10)), 0);
  // None of the failed reads above may have written outside the buffer either.
  EXPECT_TRUE(buffer.guardsIntact());
}

TEST_F(AsyncFileSystemTest, ReadsIntoIopMemory) {
  AFS& afs = make(false);
  const int fd = openFile();
  ASSERT_GE(fd, 0);
  const uint32_t block = sceSifAllocIopHeap(1024);
  ASSERT_NE(block, 0u);
  // The pointer merely carries an IOP address through the interface. The host cannot dereference
  // it; iopMemoryPointer below gives the bytes behind it.
  auto* iopBuffer = reinterpret_cast<unsigned char*>(static_cast<uintptr_t>(block));
  ASSERT_EQ(finish(afs.seek(fd, 5, AFS::AFS_SEEK_SET, 10)), 5);
  EXPECT_EQ(finish(afs.read(fd, iopBuffer, 1000, AFS::BUFFER_TYPE_IOP, 10)), 1000);
  const uint8_t* bytes = iopMemoryPointer(block, 1000);
  ASSERT_NE(bytes, nullptr);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(bytes[i], patternByte(5 + i)) << i;
  // One call only: at the end of the file it answers the short count.
  ASSERT_EQ(finish(afs.seek(fd, -10, AFS::AFS_SEEK_END, 10)), kFileSize - 10);
  // Unlike a main-memory read, a short read into IOP memory is reported as its byte count and not
  // as -1.
  EXPECT_EQ(finish(afs.read(fd, iopBuffer, 100, AFS::BUFFER_TYPE_IOP, 10)), 10);
  sceSifFreeIopHeap(block);
}

// ---- order of service ------------------------------------------------------

TEST_F(AsyncFileSystemTest, QueueIsServedByPriorityAndUrgentWorkCutsIntoALongRead) {
  // Single-step mode lets the seeks be queued at a known point, between two chunks of the read.
  AFS& afs = make(true);
  const int readFd = openFile();
  const int seekFd = openFile();
  ASSERT_GE(readFd, 0);
  ASSERT_GE(seekFd, 0);
  GuardedBuffer buffer(20000, 0);
  host::traceClear();
  const int read = afs.read(readFd, buffer.data(), 20000, AFS::BUFFER_TYPE_EE, 4);
  ASSERT_TRUE(stepUntil([] { return readChunks().size() == 1; }));
  // While an operation is busy its return value is -1, so the status has to be consulted to tell
  // this from a failure.
  EXPECT_EQ(afs.getReturnValue(read), -1);
  EXPECT_EQ(afs.getStatus(read), AFS::FILEOP_STATUS_BUSY);

  // Queued while the read is in progress: priorities 10, 3, 5 and two of 7.
  int seeks[5];
  const int priorities[5] = {10, 3, 5, 7, 7};
  // Each offset doubles as a label in the trace; 71 and 72 tell the two requests of equal priority
  // apart.
  const int offsets[5] = {10, 3, 5, 71, 72};
  for (int i = 0; i < 5; ++i) seeks[i] = afs.seek(seekFd, offsets[i], AFS::AFS_SEEK_SET, priorities[i]);
  runWorker();

  std::vector<std::string> order;
  for (const std::string& call : serverCalls()) {
    int fd, a, b;
    if (std::sscanf(call.c_str(), "seek(%d, %d, %d)", &fd, &a, &b) == 3) order.push_back("seek " + std::to_string(a));
    if (std::sscanf(call.c_str(), "readEe(%d, %x, %d)", &fd, &a, &b) == 3) order.push_back("read " + std::to_string(b));
  }
  // Lower numbers are served first. Only priority 3 beats the read's 4, so it alone cuts in, and
  // not before the current chunk is done. The read then finishes, followed by 5, the two 7s in the
  // order they were queued, and 10.
  const std::vector<std::string> expected = {"read 8192", "seek 3",  "read 8192", "read 3584", "read 32",
                                             "seek 5",    "seek 71", "seek 72",   "seek 10"};
  EXPECT_EQ(order, expected);
  EXPECT_EQ(finish(read), 20000);
  EXPECT_EQ(buffer.firstWrongByte(0), -1);
  // A seek returns the new position, so each request must get back its own offset.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(finish(seeks[i]), offsets[i]);
}

TEST_F(AsyncFileSystemTest, PriorityZeroRequestIsServedAfterTheCurrentChunk) {
  AFS& afs = make(true);
  const int fd = openFile();
  ASSERT_GE(fd, 0);
  GuardedBuffer buffer(30000, 0);
  host::traceClear();
  const int read = afs.read(fd, buffer.data(), 30000, AFS::BUFFER_TYPE_EE, 50);
  ASSERT_TRUE(stepUntil([] { return readChunks().size() == 2; }));
  const int size = afs.getSize(fd, 0);
  runWorker();
  std::vector<std::string> calls = serverCalls();
  // 30000 bytes take three chunks of 8192, one of 5376 and a bounced 48. Those five reads and the
  // size request make six calls.
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(count({calls[0], calls[1]}, "readEe("), 2);
  EXPECT_EQ(calls[2], "size(" + std::to_string(fd) + ")");
  EXPECT_EQ(count({calls[3], calls[4], calls[5]}, "readEe("), 3);
  EXPECT_EQ(finish(size), kFileSize);
  EXPECT_EQ(finish(read), 30000);
  EXPECT_EQ(buffer.firstWrongByte(0), -1);
}

TEST_F(AsyncFileSystemTest, ModifyPriorityRequeuesOnlyQueuedOperations) {
  AFS& afs = make(true);
  const int fd = openFile();
  ASSERT_GE(fd, 0);
  host::traceClear();
  // The worker has not been stepped since these were queued, so all three are still waiting and
  // can be reordered.
  const int first = afs.seek(fd, 1, AFS::AFS_SEEK_SET, 10);
  const int second = afs.seek(fd, 2, AFS::AFS_SEEK_SET, 10);
  const int third = afs.seek(fd, 3, AFS::AFS_SEEK_SET, 10);
  // Moving the third to 0 and the first to 20 leaves the second at 10 between them, giving 3, 2,
  // 1.
  afs.modifyPriority(third, 0);
  afs.modifyPriority(first, 20);
  runWorker();
  const std::vector<std::string> expected = {"seek(" + std::to_string(fd) + ", 3, 0)",
                                             "seek(" + std::to_string(fd) + ", 2, 0)",
                                             "seek(" + std::to_string(fd) + ", 1, 0)"};
  EXPECT_EQ(serverCalls(), expected);
  afs.modifyPriority(second, 1);  // complete: nothing changes
  EXPECT_EQ(afs.getStatus(second), AFS::FILEOP_STATUS_COMPLETE);
  for (int op : {first, second, third}) finish(op);
}

// ---- records and handles ----------------------------------------------------

TEST_F(AsyncFileSystemTest, RecordsRunOutAndTheInvalidHandleIsHarmless) {
  AFS& afs = make(true);
  int ops[AFS::NUM_FILE_OPS];
  for (int i = 0; i < AFS::NUM_FILE_OPS; ++i) {
    // Descriptor 0 is not open, but a request takes up a record all the same; the error appears
    // once the worker serves it.
    ops[i] = afs.getSize(0, i);
    ASSERT_NE(ops[i], AFS::INVALID_FILE_OP);
    EXPECT_EQ(afs.getStatus(ops[i]), AFS::FILEOP_STATUS_BUSY);
    EXPECT_EQ(afs.getReturnValue(ops[i]), -1);
  }
  testing::internal::CaptureStdout();
  const int none = afs.open(kFile, AFS::MODE_READ, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "No free fileOps available\n");
  EXPECT_EQ(none, AFS::INVALID_FILE_OP);
  // Valid handles run from 1 to NUM_FILE_OPS, so these lie just outside either end. Each call must
  // tolerate them.
  for (int bad : {none, -1, AFS::NUM_FILE_OPS + 1}) {
    EXPECT_EQ(afs.getStatus(bad), AFS::FILEOP_STATUS_INVALID);
    EXPECT_EQ(afs.getReturnValue(bad), -1);
    afs.releaseFileOp(bad);
    afs.modifyPriority(bad, 0);
  }
  runWorker();
  for (int op : ops) EXPECT_EQ(finish(op), -9);  // descriptor 0 is not open
  // Released records are handed out again.
  const int again = afs.getSize(0, 0);
  EXPECT_NE(again, AFS::INVALID_FILE_OP);
  EXPECT_EQ(afs.getStatus(again), AFS::FILEOP_STATUS_BUSY);
  runWorker();
  finish(again);
}

TEST_F(AsyncFileSystemTest, AutoReleasedCloseFreesItsRecordByItself) {
  AFS& afs = make(true);
  const int fd = openFile();
  ASSERT_GE(fd, 0);
  // With auto-release the caller must not release the handle; it serves only to watch the status
  // until the close is done.
  const int close = afs.close(fd, 0, true);
  EXPECT_EQ(afs.getStatus(close), AFS::FILEOP_STATUS_BUSY);
  host::traceClear();
  runWorker();
  EXPECT_EQ(serverCalls(), std::vector<std::string>{"close(" + std::to_string(fd) + ")"});
  // Invalid rather than complete: the record was already given back when the close finished.
  EXPECT_EQ(afs.getStatus(close), AFS::FILEOP_STATUS_INVALID);
  // All eight records are free again.
  std::vector<int> ops;
  for (int i = 0; i < AFS::NUM_FILE_OPS; ++i) ops.push_back(afs.getSize(fd, 0));
  for (int op : ops) EXPECT_NE(op, AFS::INVALID_FILE_OP);
  runWorker();
  // The results are ignored, since fd is closed by now; finishing merely returns the records.
  for (int op : ops) finish(op);
}

TEST_F(AsyncFileSystemTest, NamesTooLongForTheRequestAreRefusedAtOnce) {
  AFS& afs = make(true);
  // The prefix host0: takes 6 characters, so this name is exactly MAX_OPEN_NAME_LENGTH long and
  // the next one is a single character over.
  const std::string longest = "host0:" + std::string(AFS::MAX_OPEN_NAME_LENGTH - 6, 'n');
  const std::string tooLong = longest + "n";
  testing::internal::CaptureStdout();
  EXPECT_EQ(afs.open(tooLong.c_str(), AFS::MODE_READ, 0), AFS::INVALID_FILE_OP);
  // A null name is turned away with the same invalid handle.
  EXPECT_EQ(afs.open(nullptr, AFS::MODE_READ, 0), AFS::INVALID_FILE_OP);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("too long"), std::string::npos);
  host::traceClear();
  runWorker();
  EXPECT_TRUE(serverCalls().empty());  // nothing was queued
  // The longest name that fits is sent whole.
  EXPECT_EQ(finish(afs.open(longest.c_str(), AFS::MODE_READ, 0)), -2);
  // The trace shows the name as the server received it, so a cut-off name would differ here. The
  // open itself fails because no such file exists.
  EXPECT_EQ(serverCalls(), std::vector<std::string>{"open(\"" + longest + "\")"});
}

#if !defined(ZRELEASE)
TEST_F(AsyncFileSystemTest, ReleasingAnUnfinishedOperationIsAnAssertion) {
  // This style starts the test binary afresh for the child process, which avoids forking while
  // other threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        AFS& afs = make(true);
        afs.releaseFileOp(afs.getSize(0, 0));
      },
      testing::KilledBySignal(SIGTRAP), "Failed to find release item in finished list");
}
#else
// Without assertions, releasing an operation that has not finished moves
// nothing: it still completes and is released afterwards.
TEST_F(AsyncFileSystemTest, ReleasingAnUnfinishedOperationMovesNothing) {
  AFS& afs = make(true);
  const int fd = openFile();
  ASSERT_GE(fd, 0);
  const int op = afs.getSize(fd, 0);
  // The worker has not been stepped, so the operation is still queued at this point.
  afs.releaseFileOp(op);
  EXPECT_EQ(afs.getStatus(op), AFS::FILEOP_STATUS_BUSY);
  EXPECT_EQ(finish(op), kFileSize);
}
#endif

// ---- start-up ------------------------------------------------------------------

TEST_F(AsyncFileSystemTest, ModuleLoadIsRetriedAfterAVerticalBlank) {
  // The first three loads fail and the fourth succeeds.
  ASSERT_TRUE(host::faultArm("sceSifLoadModule", 3));
  const uint64_t blanks = host::clockVBlankCount();
  AFS& afs = make(false);
  EXPECT_EQ(host::faultFailedCount("sceSifLoadModule"), 3);
  // One vertical blank passes per failed load. The retries happen inside the constructor, so the
  // counts are final when make returns.
  EXPECT_EQ(host::clockVBlankCount(), blanks + 3);
#if defined(ZRELEASE)
  const std::string load = "sceSifLoadModule(cdrom0:\\IOP\\MODULES\\ZFILEIO.IRX;1, 0)";
#else
  const std::string load = "sceSifLoadModule(host0:iop/modules/ZFileio.irx, 0)";
#endif
  int loads = 0;
  for (const std::string& line : host::traceLines()) loads += line == load;
  // Three failed attempts and the successful one, all with the same path.
  EXPECT_EQ(loads, 4);
  // A working open shows that the server really came up after the retries.
  EXPECT_GE(openFile(), 0);
  (void)afs;
}

TEST_F(AsyncFileSystemTest, ModuleThatNeverLoadsStopsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A count of -1 makes every load fail, so start-up gives up and ends the process with the hang
  // exit code.
  EXPECT_EXIT(
      {
        host::faultArm("sceSifLoadModule", -1);
        make(false);
      },
      testing::ExitedWithCode(host::kExitHang), "can't load iop/modules/ZFileio.irx");
}

#if !defined(ZRELEASE)
TEST_F(AsyncFileSystemTest, ServerWithoutTheExpectedVersionIsAnAssertion) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        host::faultArm("sceSifCallRpc", 1);  // the version call gets no answer
        make(false);
      },
      testing::KilledBySignal(SIGTRAP), "ZASSERT\\( l_rpcRcv\\[0\\] == ZFILEIO_VERSION \\).*ZFileio version mismatch");
}
#endif

TEST_F(AsyncFileSystemTest, TheSingletonServesRequests) {
  // The singleton is not held in m_fs, which finish works on, so this test waits for and releases
  // its operations by hand.
  AFS& afs = AFS::instance();
  EXPECT_EQ(&afs, &AFS::instance());
  const int open = afs.open(kFile, AFS::MODE_READ, 10);
  while (afs.getStatus(open) == AFS::FILEOP_STATUS_BUSY) {
  }
  const int fd = afs.getReturnValue(open);
  afs.releaseFileOp(open);
  ASSERT_GE(fd, 0);
  // 5000 bytes at +3 use every part of the split: 61 bounced, 4928 direct and 11 bounced.
  GuardedBuffer buffer(5000, 3);
  const int read = afs.read(fd, buffer.data(), 5000, AFS::BUFFER_TYPE_EE, 10);
  while (afs.getStatus(read) == AFS::FILEOP_STATUS_BUSY) {
  }
  EXPECT_EQ(afs.getReturnValue(read), 5000);
  afs.releaseFileOp(read);
  EXPECT_EQ(buffer.firstWrongByte(0), -1);
  afs.close(fd, 0, true);
  // The close frees its record by itself; once no record is busy the single
  // file system goes, before a later test resets the kernel under it.
  for (int op = 1; op <= AFS::NUM_FILE_OPS; ++op)
    while (afs.getStatus(op) == AFS::FILEOP_STATUS_BUSY) {
    }
  AFS::destroyInstanceForTest();
}

// ---- the record list -------------------------------------------------------------

TEST(AsyncFileSystemList, InsertsAndRemovesAtEitherEnd) {
  // Zeroed, so all links start out null. The list links these records in place and does not own
  // them.
  AFS::t_fileOperation items[4] = {};
  AFS::fileOperationList list;
  EXPECT_TRUE(list.isEmpty());
  list.insertItemAtTail(&items[1]);
  list.insertItemBefore(&items[1], &items[0]);  // before the head: the new head
  list.insertItemAtTail(&items[3]);
  list.insertItemBefore(&items[3], &items[2]);
  EXPECT_EQ(list.numItems, 4);
  // Walking both ways checks that every insertion set pNext as well as pPrev.
  std::vector<AFS::t_fileOperation*> forward, backward;
  for (auto* p = list.pHead; p; p = p->pNext) forward.push_back(p);
  for (auto* p = list.pTail; p; p = p->pPrev) backward.push_back(p);
  EXPECT_EQ(forward, (std::vector<AFS::t_fileOperation*>{&items[0], &items[1], &items[2], &items[3]}));
  EXPECT_EQ(backward, (std::vector<AFS::t_fileOperation*>{&items[3], &items[2], &items[1], &items[0]}));

  AFS::t_fileOperation* out = nullptr;
  // The removed item is returned and also stored through the argument; both must agree.
  EXPECT_EQ(list.removeFromTail(&out), &items[3]);
  EXPECT_EQ(out, &items[3]);
  // Takes an item out of the middle. With the tail already gone and the head removed next,
  // items[2] is left as both head and tail.
  list.remove(&items[1]);
  EXPECT_EQ(list.removeFromHead(), &items[0]);
  EXPECT_EQ(list.pHead, &items[2]);
  EXPECT_EQ(list.pTail, &items[2]);
  EXPECT_EQ(list.numItems, 1);
  // Here empty() clears the list; isEmpty() is the query.
  list.empty();
  EXPECT_TRUE(list.isEmpty());
  EXPECT_EQ(list.pHead, nullptr);

#if !defined(ZRELEASE)
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(list.removeFromHead(), testing::KilledBySignal(SIGTRAP),
              "Trying to remove an item from the head of the list when it is empty!");
#else
  EXPECT_EQ(list.removeFromHead(), nullptr);  // without assertions: nothing to remove
  EXPECT_TRUE(list.isEmpty());
#endif
}

}  // namespace
