// Card calls failing one after another while saved games are created,
// written, read and deleted, and runs killed in the middle of a save: no
// saved game but the one addressed ever changes, the in-memory progress is
// never lost, and the answer says what happened.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "HostFault.h"
#include "HostTrace.h"
#include "MemcardFixture.h"
#include "eemc.h"

namespace {

using namespace mcfixture;

class MemcardFaults : public MemcardTest {
 protected:
  enum Op { kCreate, kWrite, kRead, kDelete };

  // The card before the operation: other games, "ZED" and, except for the
  // create, "ABC" (index 1), whose data file holds 11 coins on level 2 while
  // memory holds 22.
  void prepare(Op op) {
    mc->reset();
    ASSERT_TRUE(eeMcInsertNewCard(0));
    populateBusyCard();
    if (op != kCreate) {
      ASSERT_EQ(makeSavedGame("ABC"), 1);
      quietly([&] {
        mc->getSavedGameData()->level[2].coins = 11;
        ASSERT_TRUE(mc->write());
        mc->getSavedGameData()->level[2].coins = 22;
      });
    }
  }

  bool run(Op op) {
    bool ok = false;
    quietly([&] {
      switch (op) {
        case kCreate:
          ok = mc->createSavedGame(0, "ABC") == 1;
          break;
        case kWrite:
          ok = mc->write();
          break;
        case kRead:
          ok = mc->read();
          break;
        case kDelete:
          ok = mc->deleteSavedGame(0, 1);
          break;
      }
    });
    return ok;
  }

  // The card-library calls the operation makes, in order (waits left out).
  std::vector<std::string> callsOf(Op op) {
    prepare(op);
    host::traceClear();
    host::traceEnable(true);
    EXPECT_TRUE(run(op));
    host::traceEnable(false);
    std::vector<std::string> calls;
    for (const std::string& line : host::traceLines()) {
      const std::string name = line.substr(0, line.find('('));
      if (name.rfind("sceMc", 0) == 0 && name != "sceMcSync") calls.push_back(name);
    }
    host::traceClear();
    return calls;
  }

  void failEachCallInTurn(Op op) {
    const std::vector<std::string> calls = callsOf(op);
    ASSERT_GE(calls.size(), 4u);
    for (size_t k = 0; k < calls.size(); ++k) {
      int skip = 0;
      for (size_t j = 0; j < k; ++j) skip += calls[j] == calls[k];
      for (const bool noCard : {false, true}) {
        const std::string fault = calls[k] + (noCard ? ":nocard" : "");
        SCOPED_TRACE(fault + " #" + std::to_string(skip + 1) + " (call " + std::to_string(k + 1) + ")");
        prepare(op);
        const Snapshot before = cardSnapshot(0);
        const Bytes record = recordBytes(*mc);
        ASSERT_TRUE(host::faultArm(fault.c_str(), 1, skip));
        const bool ok = run(op);
        EXPECT_EQ(host::faultFailedCount(fault.c_str()), 1);
        host::faultClear();
        EXPECT_FALSE(ok);
        EXPECT_EQ(mc->getLastResult(), noCard ? SRBMemcard::eNoCard : SRBMemcard::eCardFailed)
            << SRBMemcard::resultText(mc->getLastResult());
        const Snapshot after = cardSnapshot(0);
        switch (op) {
          case kCreate:  // taken back whole; memory keeps the old progress
          case kWrite:   // the old data file stays; memory stays dirty
          case kRead:    // memory keeps its progress
            EXPECT_EQ(after, before);
            EXPECT_EQ(recordBytes(*mc), record);
            if (op == kWrite) quietly([&] { EXPECT_TRUE(mc->isDataDirty()); });
            break;
          case kDelete:  // the addressed saved game may be half gone; a retry finishes it
            EXPECT_EQ(without(after, dirOf("ABC")), without(before, dirOf("ABC")));
            EXPECT_TRUE(run(kDelete));
            EXPECT_EQ(cardSnapshot(0), without(before, dirOf("ABC")));
            break;
        }
      }
    }
  }
};

TEST_F(MemcardFaults, EachCardCallFailingDuringCreate) { failEachCallInTurn(kCreate); }
TEST_F(MemcardFaults, EachCardCallFailingDuringWrite) { failEachCallInTurn(kWrite); }
TEST_F(MemcardFaults, EachCardCallFailingDuringRead) { failEachCallInTurn(kRead); }
TEST_F(MemcardFaults, EachCardCallFailingDuringDelete) { failEachCallInTurn(kDelete); }

// The record written for step n: every field that changes is tied to n, so a
// record mixed from two steps is seen even where the checksum would not.
void fillStep(savedgamedata& d, uint32_t n) {
  d.lives = n;
  for (int l = 0; l < kSavedLevelCount; ++l) {
    d.level[l].coins = n + static_cast<uint32_t>(l);
    d.level[l].fastesttime = n * 3 + static_cast<uint32_t>(l);
  }
}

bool isStep(const savedgamedata& d) {
  const uint32_t n = d.lives;
  for (int l = 0; l < kSavedLevelCount; ++l)
    if (d.level[l].coins != n + static_cast<uint32_t>(l) || d.level[l].fastesttime != n * 3 + static_cast<uint32_t>(l))
      return false;
  return true;
}

// A child process saves step after step and is killed at a random moment;
// the card then holds one whole saved game: the one before or a later one.
TEST_F(MemcardFaults, KilledWhileSavingLeavesAWholeSave) {
  const int index = makeSavedGame("ABC");
  // The kills are spread over a few saves' time as this machine takes it
  // now (a loaded or sanitized run saves much more slowly), so that some land
  // between saves and some in the middle of one.
  const auto timed = std::chrono::steady_clock::now();
  quietly([&] {
    for (uint32_t n = 96; n <= 100; ++n) {
      fillStep(*mc->getSavedGameData(), n);
      ASSERT_TRUE(mc->write());
    }
  });
  const double saveUs =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - timed).count() / 5;
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> delayUs(0, std::max(800, static_cast<int>(4 * saveUs)));
  uint32_t last = 100;
  int advanced = 0;
  int cutShort = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    std::fflush(stdout);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int devNull = open("/dev/null", O_WRONLY);
      dup2(devNull, 1);
      const char go = 1;
      if (::write(ready[1], &go, 1) != 1) _exit(4);
      for (uint32_t n = last + 1; n < last + 100000; ++n) {
        fillStep(*mc->getSavedGameData(), n);
        if (!mc->write()) _exit(3);
      }
      _exit(0);
    }
    // The kill lands at a random moment after the child began saving.
    close(ready[1]);
    char go = 0;
    ASSERT_EQ(::read(ready[0], &go, 1), 1);
    close(ready[0]);
    usleep(static_cast<useconds_t>(delayUs(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);

    // A write cut short leaves its aside copy ("#...") beside the data file
    // until the card library starts again.
    char hostDir[4096];
    ASSERT_TRUE(eeMcHostPath(0, ("/" + dirOf("ABC")).c_str(), hostDir, sizeof(hostDir)));
    for (const auto& entry : std::filesystem::directory_iterator(hostDir)) {
      if (entry.path().filename().string()[0] == '#') {
        ++cutShort;
        break;
      }
    }

    // A new run of the program starts the card library afresh.
    eeMcResetForTest();
    ASSERT_EQ(sceMcInit(), 0);
    mc->reset();
    bool read = false;
    quietly([&] {
      ASSERT_TRUE(mc->setSelection(0, index));
      read = mc->read();
    });
    ASSERT_TRUE(read) << SRBMemcard::resultText(mc->getLastResult());
    const savedgamedata& d = *mc->getSavedGameData();
    ASSERT_TRUE(isStep(d));
    ASSERT_GE(d.lives, last);
    if (d.lives > last) ++advanced;
    last = d.lives;
    quietly([&] { EXPECT_EQ(mc->getNumSavedGames(0), 1); });
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("200 kills: %d advanced the save, %d cut a write short, %.2f s\n", advanced, cutShort, seconds);
  // The kills did land while the child was saving, some in the middle of a
  // write.
  EXPECT_GT(advanced, 0);
  EXPECT_GT(cutShort, 0);
}

}  // namespace
