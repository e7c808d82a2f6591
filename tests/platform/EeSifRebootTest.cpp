// Booting the IOP: repeated starts of its services, reboot requests refused
// and accepted, the synchronisation polls, what a reboot forgets and the
// re-initialisation that brings each service back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "HostFault.h"
#include "HostTrace.h"
#include "eesif.h"
#include "iopfileserver.h"
#include "iopmemory.h"
#include "iopserver.h"

namespace {

constexpr const char* kImage = "cdrom0:\\IOP\\MODULES\\IOPRP23.IMG;1";
constexpr const char* kRebootLine = "sceSifRebootIop(cdrom0:\\IOP\\MODULES\\IOPRP23.IMG;1)";
constexpr unsigned kEcho = 0x7B001;

int g_served = 0;
int echo(unsigned int, const uint8_t* request, int size, uint8_t* reply, int replySize) {
  ++g_served;
  if (!reply || replySize < 4 || size < 4) return -1;
  std::memcpy(reply, request, 4);
  return 4;
}
void ended(void* count) { ++*static_cast<int*>(count); }

long countOf(const std::vector<std::string>& lines, const std::string& line) {
  return std::count(lines.begin(), lines.end(), line);
}

class SifReboot : public testing::Test {
 protected:
  void SetUp() override {
    iopResetForTest();
    host::faultClear();
    host::traceClear();
    host::traceEnable(true);
    g_served = 0;
  }
  void TearDown() override {
    host::traceEnable(false);
    host::traceClear();
    host::faultClear();
    iopResetForTest();
  }

  // Reboots with the scripted answers: how many requests were refused and
  // how many polls answered "not yet" (each loop bounded).
  struct Reboot {
    int refused = 0;
    int notYet = 0;
  };
  static Reboot reboot() {
    Reboot r;
    while (sceSifRebootIop(kImage) == 0 && r.refused < 100) ++r.refused;
    while (sceSifSyncIop() == 0 && r.notYet < 100) ++r.notYet;
    return r;
  }

  alignas(64) uint8_t send[64] = {};
  alignas(64) uint8_t reply[64] = {};
};

// ---- repeated starts ----------------------------------------------------------

TEST_F(SifReboot, StartingARunningServiceAgainChangesNothing) {
  ASSERT_NE(iopRegisterServer(kEcho, "echo.irx", echo), nullptr);
  SifRpcClientData_t client{};
  ASSERT_EQ(sceSifBindRpc(&client, kEcho, 0), 0);
  ASSERT_GT(sceSifLoadModule("host0:iop/modules/sio2man.irx", 0, nullptr), 0);
  const uint32_t block = sceSifAllocIopHeap(100);
  ASSERT_EQ(block, kIopHeapBase);  // the first block of an empty heap
  eeSifHoldCalls(kEcho, kSifHoldUntilReleased);
  int ends = 0;
  send[0] = 7;
  ASSERT_EQ(sceSifCallRpc(&client, 0, SIF_RPC_M_NOWAIT, send, 16, reply, 16, ended, &ends), 0);

  host::traceClear();
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(sceSifInitRpc(0), 0);
    EXPECT_EQ(sceSifInitIopHeap(), 0);
    EXPECT_EQ(sceSifLoadFileReset(), 0);
  }
  EXPECT_EQ(host::traceLines(), (std::vector<std::string>{"sceSifInitRpc(0)", "sceSifInitIopHeap()",
                                                          "sceSifLoadFileReset()", "sceSifInitRpc(0)",
                                                          "sceSifInitIopHeap()", "sceSifLoadFileReset()"}));

  // The call in flight completes, the binding still calls, the module is
  // still loaded and the block still allocated: the next one follows it.
  EXPECT_EQ(eeSifReleaseHeld(kEcho), 1);
  EXPECT_EQ(sceSifCheckStatRpc(&client), 0);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(reply[0], 7);
  eeSifHoldCalls(kEcho, 0);
  EXPECT_EQ(sceSifCallRpc(&client, 0, 0, send, 16, reply, 16, nullptr, nullptr), 0);
  EXPECT_EQ(g_served, 2);
  EXPECT_TRUE(iopModuleLoaded("SIO2MAN.IRX"));
  EXPECT_EQ(iopModulesLoaded(), 1);
  EXPECT_EQ(sceSifAllocIopHeap(64), kIopHeapBase + 128);  // 100 rounded up to 128
}

TEST_F(SifReboot, AFailedHeapStartChangesNothing) {
  const uint32_t block = sceSifAllocIopHeap(64);
  ASSERT_NE(block, 0u);
  ASSERT_TRUE(host::faultArm("sceSifInitIopHeap"));
  EXPECT_LT(sceSifInitIopHeap(), 0);
  EXPECT_TRUE(iopHeapBlockOf(block, nullptr, nullptr));
  EXPECT_NE(sceSifAllocIopHeap(64), 0u);  // the heap was running and still is
  EXPECT_EQ(sceSifInitIopHeap(), 0);
}

// ---- requests and polls ---------------------------------------------------------

TEST_F(SifReboot, RequestsAreRefusedAsScriptedThenTheSyncPollsRunOut) {
  struct Case {
    int refusals;   // eeSifScriptRebootRefusals
    int faults;     // "sceSifRebootIop" armed this many times
    int syncPolls;  // eeSifScriptSyncPolls
    int refused;    // requests answered 0
    int notYet;     // polls answered 0
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0},   // accepted at once, done at the first poll
      {2, 0, 3, 2, 3},   // the release start-up's script
      {1, 2, 1, 3, 1},   // injected refusals come after the scripted one
      {-4, 0, -1, 0, 0}, // negative counts as none
      {0, 0, 40, 0, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "refusals " << c.refusals << ", faults " << c.faults << ", polls "
                                    << c.syncPolls);
    iopResetForTest();
    host::faultClear();
    host::traceClear();
    ASSERT_NE(iopRegisterServer(kEcho, "echo.irx", echo), nullptr);
    eeSifScriptRebootRefusals(c.refusals);
    eeSifScriptSyncPolls(c.syncPolls);
    if (c.faults) {
      ASSERT_TRUE(host::faultArm("sceSifRebootIop", c.faults));
    }

    int refused = 0;
    while (sceSifRebootIop(kImage) == 0 && refused < 100) {
      ++refused;
      EXPECT_NE(iopFindServer(kEcho), nullptr) << "a refused request changes nothing";
    }
    EXPECT_EQ(refused, c.refused);
    EXPECT_EQ(iopFindServer(kEcho), nullptr);
    int notYet = 0;
    while (sceSifSyncIop() == 0 && notYet < 100) ++notYet;
    EXPECT_EQ(notYet, c.notYet);
    EXPECT_EQ(sceSifSyncIop(), 1);  // done stays done

    const auto lines = host::traceLines();
    EXPECT_EQ(countOf(lines, kRebootLine), c.refused + 1);
    EXPECT_EQ(countOf(lines, "sceSifSyncIop()"), c.notYet + 2);
    EXPECT_EQ(lines.size(), static_cast<size_t>(c.refused + 1 + c.notYet + 2));
  }
}

TEST_F(SifReboot, TheSyncPollsHoldForEveryRebootAndRefusalsAreUsedUp) {
  eeSifScriptRebootRefusals(1);
  eeSifScriptSyncPolls(2);
  const Reboot first = reboot();
  EXPECT_EQ(first.refused, 1);
  EXPECT_EQ(first.notYet, 2);
  ASSERT_EQ(sceSifInitRpc(0), 0);
  const Reboot second = reboot();
  EXPECT_EQ(second.refused, 0);
  EXPECT_EQ(second.notYet, 2);
}

TEST_F(SifReboot, WithoutARebootTheIopIsInSync) {
  EXPECT_EQ(sceSifSyncIop(), 1);
  EXPECT_EQ(sceSifSyncIop(), 1);
}

TEST_F(SifReboot, RequestsThatCannotBeAcceptedAreRefusedWithoutUsingTheScript) {
  eeSifScriptSyncPolls(1);
  EXPECT_EQ(sceSifRebootIop(nullptr), 0);
  ASSERT_EQ(sceSifRebootIop(kImage), 1);
  EXPECT_EQ(sceSifRebootIop(kImage), 0);  // one in progress
  EXPECT_EQ(sceSifSyncIop(), 0);
  EXPECT_EQ(sceSifSyncIop(), 1);
  eeSifScriptRebootRefusals(1);
  EXPECT_EQ(sceSifRebootIop(kImage), 0);  // remote calls are down since the reboot
  ASSERT_EQ(sceSifInitRpc(0), 0);
  EXPECT_EQ(sceSifRebootIop(kImage), 0);  // the scripted refusal, still unused
  EXPECT_EQ(sceSifRebootIop(kImage), 1);
  EXPECT_EQ(host::traceLines().front(), "sceSifRebootIop((null))");
}

// ---- what a reboot forgets ------------------------------------------------------

TEST_F(SifReboot, ARebootForgetsModulesServersHeapAndCallsInFlight) {
  ASSERT_GT(sceSifLoadModule("host0:iop/modules/ZFileio.irx", 0, nullptr), 0);
  ASSERT_GT(sceSifLoadModule("host0:iop/modules/sio2man.irx", 0, nullptr), 0);
  ASSERT_NE(iopRegisterServer(kEcho, "echo.irx", echo), nullptr);
  SifRpcClientData_t client{};
  ASSERT_EQ(sceSifBindRpc(&client, kEcho, 0), 0);
  ASSERT_NE(sceSifAllocIopHeap(1000), 0u);
  const uint32_t second = sceSifAllocIopHeap(64);
  ASSERT_NE(second, 0u);
  eeSifHoldCalls(kEcho, kSifHoldUntilReleased);
  int ends = 0;
  ASSERT_EQ(sceSifCallRpc(&client, 0, SIF_RPC_M_NOWAIT, send, 16, reply, 16, ended, &ends), 0);
  ASSERT_EQ(eeSifHeldCount(), 1);

  ASSERT_EQ(sceSifRebootIop(kImage), 1);
  EXPECT_EQ(iopFindServer(kZFileioServerId), nullptr);
  EXPECT_EQ(iopFindServer(kEcho), nullptr);
  EXPECT_FALSE(iopModuleLoaded("ZFileio.irx"));
  EXPECT_FALSE(iopModuleLoaded("sio2man.irx"));
  EXPECT_EQ(iopModulesLoaded(), 0);
  EXPECT_FALSE(iopHeapBlockOf(second, nullptr, nullptr));
  EXPECT_EQ(iopHeapLargestFree(), kIopMemorySize - kIopHeapBase);
  // The call in flight is dropped: never served, its end never called.
  EXPECT_EQ(eeSifHeldCount(), 0);
  EXPECT_EQ(sceSifCheckStatRpc(&client), 0);
  EXPECT_EQ(g_served, 0);
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(eeSifReleaseHeld(kEcho), 0);
}

// The services after an accepted reboot, probed after each step of the
// re-initialisation in the release start-up's order (and two steps out of
// it that must not bring anything back).
TEST_F(SifReboot, EachServiceComesBackWithItsOwnStart) {
  struct Services {
    bool bind, call, load, heap;
    bool operator==(const Services& o) const {
      return bind == o.bind && call == o.call && load == o.load && heap == o.heap;
    }
  };
  SifRpcClientData_t before{};
  ASSERT_NE(iopRegisterServer(kEcho, "echo.irx", echo), nullptr);
  ASSERT_EQ(sceSifBindRpc(&before, kEcho, 0), 0);
  // Probes each service: a fresh binding to the echo server (registered
  // again whenever the reboot removed it, as its module would), a call on
  // it, a module load, a heap block (freed again).
  auto probe = [this] {
    if (!iopFindServer(kEcho)) iopRegisterServer(kEcho, "echo.irx", echo);
    Services s{};
    SifRpcClientData_t fresh{};
    s.bind = sceSifBindRpc(&fresh, kEcho, 0) == 0 && fresh.server;
    s.call = s.bind && sceSifCallRpc(&fresh, 0, 0, send, 16, reply, 16, nullptr, nullptr) == 0;
    s.load = sceSifLoadModule("host0:iop/modules/sio2man.irx", 0, nullptr) > 0;
    const uint32_t block = sceSifAllocIopHeap(64);
    s.heap = block != 0 && sceSifFreeIopHeap(block) == 0;
    return s;
  };
  struct Step {
    const char* what;
    int (*run)();
    int result;
    Services after;
  };
  const Step steps[] = {
      {"reboot accepted", [] { return sceSifRebootIop(kImage); }, 1, {false, false, false, false}},
      {"start remote calls too early", [] { return sceSifInitRpc(0); }, -1, {false, false, false, false}},
      {"start the heap too early", sceSifInitIopHeap, -1, {false, false, false, false}},
      {"first poll", sceSifSyncIop, 0, {false, false, false, false}},
      {"reboot done", sceSifSyncIop, 1, {false, false, false, false}},
      {"heap before remote calls", sceSifInitIopHeap, -1, {false, false, false, false}},
      {"remote calls", [] { return sceSifInitRpc(0); }, 0, {true, true, false, false}},
      {"heap", sceSifInitIopHeap, 0, {true, true, false, true}},
      {"loader", sceSifLoadFileReset, 0, {true, true, true, true}},
  };
  eeSifScriptSyncPolls(1);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    EXPECT_EQ(step.run(), step.result);
    EXPECT_TRUE(probe() == step.after);
  }
  // A binding made before the reboot stays stale until bound again.
  EXPECT_LT(sceSifCallRpc(&before, 0, 0, send, 16, reply, 16, nullptr, nullptr), 0);
  ASSERT_EQ(sceSifBindRpc(&before, kEcho, 0), 0);
  EXPECT_EQ(sceSifCallRpc(&before, 0, 0, send, 16, reply, 16, nullptr, nullptr), 0);
}

// After a reboot and the start-up's re-initialisation, a module loads and
// serves again and the heap hands out its blocks from the start.
TEST_F(SifReboot, AFullRestartAfterARebootWorks) {
  ASSERT_GT(sceSifLoadModule("host0:iop/modules/ZFileio.irx", 0, nullptr), 0);
  ASSERT_EQ(sceSifAllocIopHeap(4096), kIopHeapBase);
  eeSifScriptRebootRefusals(2);
  eeSifScriptSyncPolls(3);
  const Reboot r = reboot();
  ASSERT_EQ(r.refused, 2);
  ASSERT_EQ(r.notYet, 3);
  EXPECT_EQ(sceSifInitRpc(0), 0);
  EXPECT_EQ(sceSifInitIopHeap(), 0);
  EXPECT_EQ(sceSifLoadFileReset(), 0);

  EXPECT_GT(sceSifLoadModule("cdrom0:\\IOP\\MODULES\\ZFILEIO.IRX;1", 0, nullptr), 0);
  EXPECT_TRUE(iopModuleLoaded("zfileio.irx"));
  SifRpcClientData_t client{};
  ASSERT_EQ(sceSifBindRpc(&client, kZFileioServerId, 0), 0);
  ASSERT_NE(client.server, nullptr);
  ASSERT_EQ(sceSifCallRpc(&client, ZFILEIO_VERSION, 0, nullptr, 0, reply, 4, nullptr, nullptr), 0);
  int32_t version;
  std::memcpy(&version, reply, 4);
  EXPECT_EQ(version, kZFileioVersion);
  EXPECT_EQ(sceSifAllocIopHeap(100), kIopHeapBase);  // the heap is empty again
  alignas(64) uint8_t bytes[64];
  std::memset(bytes, 0x3C, sizeof bytes);
  SifDmaTransfer_t transfer = {bytes, kIopHeapBase, 64, 0};
  EXPECT_NE(sceSifSetDma(&transfer, 1), 0u);
}

TEST_F(SifReboot, DmaWaitsForTheRebootToEnd) {
  eeSifScriptSyncPolls(1);
  alignas(64) uint8_t bytes[64] = {};
  SifDmaTransfer_t transfer = {bytes, kIopHeapBase, 64, 0};
  ASSERT_EQ(sceSifRebootIop(kImage), 1);
  EXPECT_EQ(sceSifSetDma(&transfer, 1), 0u);
  EXPECT_EQ(sceSifSyncIop(), 0);
  EXPECT_EQ(sceSifSetDma(&transfer, 1), 0u);
  EXPECT_EQ(sceSifSyncIop(), 1);
  EXPECT_NE(sceSifSetDma(&transfer, 1), 0u);
}

// ---- test resets --------------------------------------------------------------

TEST_F(SifReboot, TheTestResetsBringTheBootedIopBack) {
  void (*const resets[])() = {eeSifResetHeldForTest, iopResetForTest};
  for (auto reset : resets) {
    eeSifScriptRebootRefusals(0);
    eeSifScriptSyncPolls(5);
    ASSERT_EQ(sceSifRebootIop(kImage), 1);  // in progress, every service down
    eeSifScriptRebootRefusals(3);
    reset();
    EXPECT_EQ(sceSifSyncIop(), 1);
    const uint32_t block = sceSifAllocIopHeap(64);
    EXPECT_NE(block, 0u);
    sceSifFreeIopHeap(block);
    EXPECT_GT(sceSifLoadModule("host0:iop/modules/sio2man.irx", 0, nullptr), 0);
    EXPECT_EQ(sceSifRebootIop(kImage), 1);  // no refusal left
    EXPECT_EQ(sceSifSyncIop(), 1);          // no polls scripted
    reset();
  }
}

}  // namespace
