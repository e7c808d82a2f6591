// The harness's teardown against the process-wide file system: the kernel
// reset at a session's end frees every semaphore but leaves a running thread
// alone, so a file system kept across it would share its queues with its
// worker unguarded, or lock them with a semaphore made later for something
// else.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "AsyncFileSystem.h"
#include "eekernel.h"
#include "support/LevelHarness.h"

namespace {

TEST(HarnessTeardown, NoFileSystemWorkerOutlivesASessionAndTheNextLocksItsOwnQueues) {
  harness::DemoData demo;
  ASSERT_TRUE(demo.available()) << demo.why();
  harness::Options options = harness::demoOptions(demo);
  for (int session = 0; session < 2; ++session) {
    int worker = -1;
    {
      harness::LevelHarness level(options);
      // As the application's start-up of sound makes it.
      worker = AsyncFileSystem::instance().getWorkerThreadId();
      ASSERT_GT(worker, 0);
      ASSERT_GE(ReferThreadPriority(worker), 0) << "the worker runs during the session";
    }
    EXPECT_EQ(ReferThreadPriority(worker), EE_UNKNOWN_ID) << "session " << session << ": the worker is left running";
  }

  // The file system made now, then every other semaphore the kernel has,
  // each without a unit: a file system locking with one of them would wait
  // on it and leave a unit behind.
  AsyncFileSystem& afs = AsyncFileSystem::instance();
  std::vector<int> others;
  SemaParam empty = {};
  empty.initCount = 0;
  empty.maxCount = 1;
  for (int id; (id = CreateSema(&empty)) > 0;) others.push_back(id);
  ASSERT_FALSE(others.empty());
  eeKernelSetWaitLimit(500);  // a wait on an empty semaphore gives up instead of hanging

  const int op = afs.open("host0:no-such-file.bin", AsyncFileSystem::MODE_READ, 0);
  ASSERT_NE(op, AsyncFileSystem::INVALID_FILE_OP);
  for (int i = 0; i < 20000 && afs.getStatus(op) != AsyncFileSystem::FILEOP_STATUS_COMPLETE; ++i)
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  ASSERT_EQ(afs.getStatus(op), AsyncFileSystem::FILEOP_STATUS_COMPLETE);
  EXPECT_LT(afs.getReturnValue(op), 0);
  afs.releaseFileOp(op);
  for (int id : others) EXPECT_EQ(PollSema(id), EE_SEMA_ZERO) << "semaphore " << id << " was used by the file system";

  for (int id : others) DeleteSema(id);
  AsyncFileSystem::destroyInstanceForTest();
  eeKernelResetForTest();
}

}  // namespace
