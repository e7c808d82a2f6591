// The older builds' sound-library file over the console's no-wait file I/O:
// the ticket queue shared by every file, short reads, reads into IOP memory
// by DMA, and what destruction does to the queue.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Game_SndInterface.h"
#include "HostFault.h"
#include "HostFiles.h"
#include "HostTrace.h"
#include "SndLibFileSonyPS2.h"
#include "ZCore.h"
#include "ZDebugPrintf.h"
#include "eefileio.h"
#include "eesif.h"
#include "iopmemory.h"
#include "iopserver.h"

namespace fs = std::filesystem;

namespace {

using ZAudio::SndLibFile;
using Status = SndLibFile::e_SndLibFileStatus;

std::string g_debugText;
void captureDebug(const char* text) { g_debugText += text ? text : ""; }
const ZCore::Platform kCapture = {nullptr, captureDebug};

constexpr int kBankSize = 1000;
uint8_t pattern(int i) { return static_cast<uint8_t>(i * 7 + 3); }

class SonyFile : public testing::Test {
 protected:
  void SetUp() override {
    char top[] = "/tmp/sonyfile-XXXXXX";
    ASSERT_NE(mkdtemp(top), nullptr);
    m_top = top;
    fs::create_directories(m_top / "data" / "Sound");
    std::ofstream bank(m_top / "data" / "Sound" / "Bank.bnk", std::ios::binary);
    for (int i = 0; i < kBankSize; ++i) bank.put(static_cast<char>(pattern(i)));
    bank.close();
    std::ofstream(m_top / "data" / "Sound" / "Other.bnk", std::ios::binary) << "0123456789";
    host::filesSetDataRoot((m_top / "data").c_str());
    host::filesSetWriteRoot((m_top / "write").c_str());
    eeFileIoResetForTest();
    iopResetForTest();
    host::faultClear();
    SndLibFileSonyPS2::resetQueueForTest();
    g_debugText.clear();
    ZCore::setPlatform(&kCapture);
  }
  void TearDown() override {
    ZCore::setPlatform(nullptr);
    host::traceEnable(false);
    host::traceClear();
    host::faultClear();
    eeSifResetHeldForTest();
    eeFileIoResetForTest();
    SndLibFileSonyPS2::resetQueueForTest();
    host::filesSetDataRoot(nullptr);
    host::filesSetWriteRoot(nullptr);
    fs::remove_all(m_top);
  }

  // Polls until the operation is no longer pending (at most 100 polls).
  static Status finish(SndLibFile& f, long* ret = nullptr, int* polls = nullptr) {
    Status s = SndLibFile::SNDLIB_FILE_STATUS_PENDING;
    int n = 0;
    while (s == SndLibFile::SNDLIB_FILE_STATUS_PENDING && n < 100) {
      s = f.getStatus(ret);
      ++n;
    }
    if (polls) *polls = n;
    return s;
  }
  static void openBank(SndLibFile& f, const char* name = "bank.bnk") {
    f.open(name, SndLibFile::SNDLIB_FILE_MODE_READ);
    ASSERT_EQ(finish(f), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
  }
  static int count(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const std::string& l : lines) n += l.compare(0, prefix.size(), prefix) == 0;
    return n;
  }

  fs::path m_top;
};

TEST_F(SonyFile, OpenReadSeekAndCloseThroughTheConsole) {
  EXPECT_EQ(SndLibFileSonyPS2::_fsHack("host0:SOUND/bank.bnk"), kBankSize);
  EXPECT_EQ(SndLibFileSonyPS2::_fsHack("host0:SOUND/none.bnk"), -1);

  SndLibFileSonyPS2 f;
  EXPECT_EQ(f.getPosition(), -1);
  EXPECT_EQ(f.getLength(), -1);
  host::traceClear();
  host::traceEnable(true);
  f.open("bank.bnk", SndLibFile::SNDLIB_FILE_MODE_READ);
  const std::vector<std::string> opened = {
      "sceOpen(\"host0:SOUND/bank.bnk\", 1)", "sceLseek(0, 0, 2)", "sceClose(0)",
      "sceOpen(\"host0:SOUND/bank.bnk\", 32769)"};
  EXPECT_EQ(host::traceLines(), opened);
  host::traceEnable(false);
  long ret = 99;
  int polls = 0;
  EXPECT_EQ(finish(f, &ret, &polls), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
  EXPECT_EQ(polls, 2);  // the open executes for the console's two polls
  EXPECT_EQ(f.getLength(), kBankSize);
  EXPECT_EQ(f.getPosition(), 0);

  uint8_t buffer[16];
  f.seekAbsolute(100);
  EXPECT_EQ(finish(f, &ret), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
  EXPECT_EQ(ret, 0);
  f.seekRelative(-40);
  EXPECT_EQ(finish(f), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
  EXPECT_EQ(f.getPosition(), 60);
  f.read(buffer, 16, SndLibFile::SNDLIB_FILE_BUFFER_TYPE_NORMAL);
  EXPECT_EQ(finish(f, &ret), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
  EXPECT_EQ(ret, 16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(buffer[i], pattern(60 + i)) << i;
  EXPECT_EQ(f.getPosition(), 76);

  f.close();
  EXPECT_EQ(finish(f), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
  EXPECT_EQ(f.getPosition(), -1);
  EXPECT_EQ(_fsLast, _fsProcessing);  // every ticket done
  EXPECT_EQ(_fsLast, 5u);
  EXPECT_FALSE(eeFileIoRequestExecuting());
}

TEST_F(SonyFile, FailuresCompleteWithAnErrorAndTakeNoTicket) {
  struct Case {
    const char* what;
    std::string name;
    SndLibFile::e_SndLibFileMode mode;
  };
  const std::vector<Case> cases = {
      {"missing file", "none.bnk", SndLibFile::SNDLIB_FILE_MODE_READ},
      {"unknown mode", "bank.bnk", static_cast<SndLibFile::e_SndLibFileMode>(3)},
      {"1024 characters", std::string(1024, 'a'), SndLibFile::SNDLIB_FILE_MODE_READ},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SndLibFileSonyPS2 f;
    f.open(c.name.c_str(), c.mode);
    long ret = 0;
    EXPECT_EQ(finish(f, &ret), SndLibFile::SNDLIB_FILE_STATUS_ERROR);
    EXPECT_EQ(f.getPosition(), -1);
    EXPECT_EQ(_fsLast, 0u);
  }
  // Operations without a file answer -1 and leave the queue alone.
  SndLibFileSonyPS2 f;
  uint8_t buffer[4];
  long ret = 0;
  f.read(buffer, 4, SndLibFile::SNDLIB_FILE_BUFFER_TYPE_NORMAL);
  EXPECT_EQ(f.isComplete(ret, SndLibFile::SNDLIB_FILEOP_READ), 1);
  EXPECT_EQ(ret, -1);
  f.seekAbsolute(3);
  f.isComplete(ret, SndLibFile::SNDLIB_FILEOP_SEEK);
  EXPECT_EQ(ret, -1);
  f.close();
  f.isComplete(ret, SndLibFile::SNDLIB_FILEOP_CLOSE);
  EXPECT_EQ(ret, -1);
  EXPECT_EQ(_fsLast, 0u);

  // A read whose console request fails to start reports the failure.
  SndLibFileSonyPS2 g;
  openBank(g);
  ASSERT_TRUE(host::faultArm("sceRead", 1));
  g.read(buffer, 4, SndLibFile::SNDLIB_FILE_BUFFER_TYPE_NORMAL);
  EXPECT_EQ(finish(g, &ret), SndLibFile::SNDLIB_FILE_STATUS_ERROR);
  EXPECT_EQ(ret, -1);
  EXPECT_EQ(_fsLast, _fsProcessing);
}

TEST_F(SonyFile, ASecondFilesReadParksSilentlyAndStartsAtItsOwnersPollAfterTheFirst) {
  SndLibFileSonyPS2 a, b;
  openBank(a);
  openBank(b, "other.bnk");
  uint8_t bufA[8], bufB[8];
  host::traceClear();
  host::traceEnable(true);
  g_debugText.clear();
  a.read(bufA, 8, SndLibFile::SNDLIB_FILE_BUFFER_TYPE_NORMAL);
  b.read(bufB, 8, SndLibFile::SNDLIB_FILE_BUFFER_TYPE_NORMAL);
  EXPECT_EQ(g_debugText, "");
  EXPECT_EQ(count(host::traceLines(), "sceRead"), 1);  // only a's
  // b's polls wait for a's ticket; a completes after the console's polls.
  EXPECT_EQ(b.getStatus(nullptr), SndLibFile::SNDLIB_FILE_STATUS_PENDING);
  EXPECT_EQ(a.getStatus(nullptr), SndLibFile::SNDLIB_FILE_STATUS_PENDING);
  EXPECT_EQ(b.getStatus(nullptr), SndLibFile::SNDLIB_FILE_STATUS_PENDING);
  long ret = 0;
  EXPECT_EQ(a.getStatus(&ret), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
  EXPECT_EQ(ret, 8);
  EXPECT_EQ(count(host::traceLines(), "sceRead"), 1);
  // b's first poll after that starts its read, which then runs its course.
  EXPECT_EQ(b.getStatus(nullptr), SndLibFile::SNDLIB_FILE_STATUS_PENDING);
  EXPECT_EQ(count(host::traceLines(), "sceRead"), 2);
  int polls = 0;
  EXPECT_EQ(finish(b, &ret, &polls), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
  EXPECT_EQ(polls, 2);
  EXPECT_EQ(ret, 8);
  EXPECT_EQ(std::memcmp(bufB, "01234567", 8), 0);
  EXPECT_EQ(bufA[0], pattern(0));
  EXPECT_EQ(g_debugText, "");
}

TEST_F(SonyFile, AParkedOpenPrintsOnceAndAShortReadReportsWhatIsLeft) {
  SndLibFileSonyPS2 a, b;
  a.open("bank.bnk", SndLibFile::SNDLIB_FILE_MODE_READ);
  g_debugText.clear();
  b.open("other.bnk", SndLibFile::SNDLIB_FILE_MODE_READ);
  for (int i = 0; i < 3; ++i) b.getStatus(nullptr);
  EXPECT_EQ(finish(a), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
  EXPECT_EQ(finish(b), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
  EXPECT_EQ(g_debugText, "<(null)> Queued open\n");
  EXPECT_EQ(b.getLength(), 10);

  // Position 990 of 1000: a read of 64 reports 10 bytes.
  a.seekAbsolute(990);
  ASSERT_EQ(finish(a), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
  uint8_t buffer[64];
  g_debugText.clear();
  a.read(buffer, 64, SndLibFile::SNDLIB_FILE_BUFFER_TYPE_NORMAL);
  long ret = 0;
  EXPECT_EQ(finish(a, &ret), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
  EXPECT_EQ(ret, 10);
  EXPECT_EQ(a.getPosition(), kBankSize);
  EXPECT_EQ(buffer[9], pattern(999));
  EXPECT_EQ(g_debugText, "<(null)> QVJ: Short read\n");
  // At the end, and past it, a read reports nothing.
  a.read(buffer, 4, SndLibFile::SNDLIB_FILE_BUFFER_TYPE_NORMAL);
  EXPECT_EQ(finish(a, &ret), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
  EXPECT_EQ(ret, 0);
  a.seekRelative(50);
  ASSERT_EQ(finish(a), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
  a.read(buffer, 4, SndLibFile::SNDLIB_FILE_BUFFER_TYPE_NORMAL);
  EXPECT_EQ(finish(a, &ret), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
  EXPECT_EQ(ret, 0);
}

// The bytes reach IOP memory by DMA after the console read: the read is
// complete two polls after its data arrived at the earliest, more while the
// transfer runs; a refused transfer is asked for again.
TEST_F(SonyFile, AReadIntoIopMemoryCompletesAfterItsDma) {
  struct Case {
    int dmaPolls;        // polls the transfer answers "running"
    int refusals;        // transfers refused first
    int pollsAfterData;  // polls from the one that finds the data there
  };
  for (const Case c : {Case{0, 0, 2}, Case{3, 0, 5}, Case{0, 2, 4}}) {
    SCOPED_TRACE(c.dmaPolls * 10 + c.refusals);
    iopResetForTest();
    eeSifScriptDmaPolls(c.dmaPolls);
    const uint32_t dest = iopHeapAlloc(256);
    ASSERT_NE(dest, 0u);
    SndLibFileSonyPS2 f;
    openBank(f);
    f.seekAbsolute(3);
    ASSERT_EQ(finish(f), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
    void* iop = reinterpret_cast<void*>(static_cast<uintptr_t>(dest));
    f.read(iop, 100, SndLibFile::SNDLIB_FILE_BUFFER_TYPE_IOP);
    // The console read executes for one poll; the second finds the data.
    EXPECT_EQ(f.getStatus(nullptr), SndLibFile::SNDLIB_FILE_STATUS_PENDING);
    if (c.refusals) {
      ASSERT_TRUE(host::faultArm("sceSifSetDma", c.refusals));
    }
    int polls = 0;
    long ret = 0;
    EXPECT_EQ(finish(f, &ret, &polls), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
    EXPECT_EQ(polls, c.pollsAfterData);
    EXPECT_EQ(ret, 100);
    EXPECT_EQ(f.getPosition(), 103);
    uint8_t back[100];
    ASSERT_TRUE(iopMemoryRead(dest, back, 100));
    for (int i = 0; i < 100; ++i) EXPECT_EQ(back[i], pattern(3 + i)) << i;
    eeSifResetHeldForTest();
  }
  // A destination outside IOP memory fails the read instead of retrying.
  SndLibFileSonyPS2 f;
  openBank(f);
  f.read(reinterpret_cast<void*>(uintptr_t{0xFFFFFF00u}), 64, SndLibFile::SNDLIB_FILE_BUFFER_TYPE_IOP);
  long ret = 0;
  EXPECT_EQ(finish(f, &ret), SndLibFile::SNDLIB_FILE_STATUS_ERROR);
  EXPECT_EQ(ret, -1);
  EXPECT_EQ(_fsLast, _fsProcessing);
}

TEST_F(SonyFile, DestroyingAnOpenFileWarnsAndClosesIt) {
  {
    SndLibFileSonyPS2 closed;
    openBank(closed);
    closed.close();
    ASSERT_EQ(finish(closed), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
    g_debugText.clear();
  }
  EXPECT_EQ(g_debugText, "");
  {
    SndLibFileSonyPS2 open;
    openBank(open);
    uint8_t buffer[8];
    open.read(buffer, 8, SndLibFile::SNDLIB_FILE_BUFFER_TYPE_NORMAL);  // still executing
  }
  EXPECT_EQ(g_debugText, "<WARNING> SndLibFileSonyPS2 destroying instance whith open file...\n");
  // The console and the queue are free again: descriptor 0 is handed out anew.
  EXPECT_FALSE(eeFileIoRequestExecuting());
  EXPECT_EQ(_fsLast, _fsProcessing);
  EXPECT_EQ(sceOpen("host0:SOUND/bank.bnk", SCE_RDONLY), 0);
}

// A holder destroyed while its ticket runs or waits gives the ticket up, and
// the queue goes on to the next one.
TEST_F(SonyFile, AHolderDestroyedMidQueueLetsTheNextTicketRun) {
  for (const int destroyed : {0, 1}) {  // the running holder, a parked one
    SCOPED_TRACE(destroyed);
    auto first = std::make_unique<SndLibFileSonyPS2>();
    auto second = std::make_unique<SndLibFileSonyPS2>();
    SndLibFileSonyPS2 last;
    openBank(*first);
    openBank(*second);
    openBank(last);
    uint8_t a[4], b[4], c[4];
    first->read(a, 4, SndLibFile::SNDLIB_FILE_BUFFER_TYPE_NORMAL);
    second->read(b, 4, SndLibFile::SNDLIB_FILE_BUFFER_TYPE_NORMAL);
    last.read(c, 4, SndLibFile::SNDLIB_FILE_BUFFER_TYPE_NORMAL);
    if (destroyed == 0) {
      first.reset();
      EXPECT_EQ(finish(*second), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
    } else {
      second.reset();
      EXPECT_EQ(finish(*first), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
    }
    long ret = 0;
    EXPECT_EQ(finish(last, &ret), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
    EXPECT_EQ(ret, 4);
    EXPECT_EQ(_fsLast, _fsProcessing);
    first.reset();
    second.reset();
    last.close();
    ASSERT_EQ(finish(last), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
  }
}

TEST_F(SonyFile, TicketsWrapRoundHarmlessly) {
  _fsLast = _fsProcessing = UINT_MAX;
  SndLibFileSonyPS2 a, b;
  a.open("bank.bnk", SndLibFile::SNDLIB_FILE_MODE_READ);  // ticket UINT_MAX
  b.open("other.bnk", SndLibFile::SNDLIB_FILE_MODE_READ);  // parked with ticket 0
  EXPECT_EQ(_fsLast, 1u);
  EXPECT_EQ(finish(a), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
  EXPECT_EQ(finish(b), SndLibFile::SNDLIB_FILE_STATUS_COMPLETE);
  EXPECT_EQ(_fsProcessing, 1u);
  EXPECT_EQ(b.getLength(), 10);
}

TEST_F(SonyFile, TheGamesSoundInterfaceHandsOutConsoleFiles) {
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  ASSERT_NE(si, nullptr);
  std::unique_ptr<SndLibFile> f(si->allocateFileHandle());
  EXPECT_NE(dynamic_cast<SndLibFileSonyPS2*>(f.get()), nullptr);
  openBank(*f);
  EXPECT_EQ(f->getLength(), kBankSize);
}

}  // namespace
