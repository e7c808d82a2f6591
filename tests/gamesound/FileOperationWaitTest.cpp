// The wait for the disc thread's operations (waitForFileOperations) while a
// movie's threads share the processor: the disc thread is held until the
// movie ends, so a wait on a movie thread (a vertical blank of the movie)
// gives up at once instead of sitting out its polls blank after blank; once
// the movie's threads are gone the operation ends and the wait sees it end.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "AsyncFileSystem.h"
#include "HostFiles.h"
#include "QuimblesGameSound.h"
#include "eefileio.h"
#include "eekernel.h"

namespace {

namespace fs = std::filesystem;
using AFS = AsyncFileSystem;

std::atomic<bool> g_stop{false};

// A movie's idle thread: hands the processor on for ever.
void rotating(void*) {
  while (!g_stop) RotateThreadReadyQueue(1);
}

double secondsOf(void (*wait)()) {
  const auto from = std::chrono::steady_clock::now();
  wait();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

TEST(FileOperationWait, AnOperationAMovieHoldsUpDoesNotHoldUpTheWait) {
  char pattern[] = "/tmp/filewait-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path top = pattern;
  fs::create_directories(top / "data");
  std::ofstream(top / "data" / "one.bin", std::ios::binary) << std::string(4096, 'q');
  host::filesSetDataRoot((top / "data").c_str());
  host::filesSetWriteRoot((top / "write").c_str());
  eeFileIoResetForTest();
  eeKernelSetWaitLimit(20000);
  g_stop = false;

  AFS& afs = AFS::instance();
  // The movie: the main thread and an idle thread of priority 1 take turns
  // from the first rotation; the disc thread (63) is held from then on.
  ThreadParam param = {};
  param.entry = rotating;
  param.initPriority = 1;
  const int idle = CreateThread(&param);
  ASSERT_GT(idle, 0);
  StartThread(idle, nullptr);
  RotateThreadReadyQueue(1);
  ASSERT_TRUE(eeThreadHeldByTurn(afs.getWorkerThreadId()));

  const int op = afs.open("host0:one.bin", AFS::MODE_READ, 10);
  ASSERT_NE(op, 0);
  // A poll of the whole bound would take at least a second.
  EXPECT_LT(secondsOf(QuimblesGameSound::waitForFileOperations), 0.5);
  EXPECT_EQ(afs.getStatus(op), AFS::FILEOP_STATUS_BUSY) << "the disc thread ran during the movie";

  // The movie ends: its idle thread goes, the rule with it, and the wait
  // lets the operation finish.
  g_stop = true;
  TerminateThread(idle);
  DeleteThread(idle);
  EXPECT_FALSE(eeThreadHeldByTurn(afs.getWorkerThreadId()));
  QuimblesGameSound::waitForFileOperations();
  ASSERT_EQ(afs.getStatus(op), AFS::FILEOP_STATUS_COMPLETE);
  const int fd = afs.getReturnValue(op);
  afs.releaseFileOp(op);
  EXPECT_GE(fd, 0);
  if (fd >= 0) afs.close(fd, 0, true);
  QuimblesGameSound::waitForFileOperations();
  AFS::destroyInstanceForTest();

  eeKernelSetWaitLimit(0);
  eeFileIoResetForTest();
  host::filesSetDataRoot(nullptr);
  host::filesSetWriteRoot(nullptr);
  fs::remove_all(top);
}

}  // namespace
