// The console address map, the SIF remote calls, module loading, the IOP heap
// and DMA into IOP memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "HostFault.h"
#include "HostTrace.h"
#include "eememory.h"
#include "eesif.h"
#include "iopfileserver.h"
#include "iopmemory.h"
#include "iopserver.h"

namespace {

alignas(64) uint8_t g_arena[64 * 1024];

// ---- console addresses ----------------------------------------------------

TEST(EeMemory, AddressKeepsLowBitsAndResolvesBothViews) {
  for (size_t offset : {size_t{0}, size_t{16}, size_t{63}}) {
    uint8_t* p = g_arena + offset;
    const uint32_t a = eeAddress(p, 1000);
    ASSERT_NE(a, 0u);
    EXPECT_EQ(a & 63u, offset);
    EXPECT_GE(a, kEeMainMemoryBase);
    EXPECT_LE(a + 1000, kEeMainMemoryEnd);
    EXPECT_EQ(eeHostPointer(a, 1000), p);
    EXPECT_EQ(eeHostPointer(a + 100, 900), p + 100);
    EXPECT_EQ(eeHostPointer(eeUncached(a) + 10, 4), p + 10);
    EXPECT_EQ(eeHostPointer(a | kEeUncachedAcceleratedSegment, 4), p);
    EXPECT_EQ(eeCached(eeUncached(a)), a);
    // Outside the window, or through a segment that is not main memory.
    EXPECT_EQ(eeHostPointer(a + 100, 901), nullptr);
    EXPECT_EQ(eeHostPointer(a - 1, 1), nullptr);
    EXPECT_EQ(eeHostPointer(a | 0x10000000, 1), nullptr);
    EXPECT_TRUE(eeAddressRelease(a));
    EXPECT_EQ(eeHostPointer(a, 1), nullptr);
  }
  EXPECT_EQ(eeAddressWindowsInUse(), 0);
  EXPECT_FALSE(eeAddressRelease(0x00123456));
}

TEST(EeMemory, RangeInsideAWindowSharesItUntilTheLastRelease) {
  const uint32_t outer = eeAddress(g_arena, sizeof g_arena);
  const uint32_t inner = eeAddress(g_arena + 4096, 128);
  EXPECT_EQ(inner, outer + 4096);
  EXPECT_EQ(eeAddressWindowsInUse(), 1);
  EXPECT_TRUE(eeAddressRelease(outer));
  EXPECT_EQ(eeHostPointer(inner, 128), g_arena + 4096);  // still in use once
  EXPECT_TRUE(eeAddressRelease(inner));
  EXPECT_EQ(eeAddressWindowsInUse(), 0);
}

// A console address given up and handed to another buffer resolves to the
// new buffer's bytes at once, in the thread that resolved the old one and in
// another; a range that was never mapped again stays unresolved.
TEST(EeMemory, AnAddressMappedAgainResolvesToItsNewBuffer) {
  alignas(64) static uint8_t first[256], second[256];
  const uint32_t a = eeAddress(first, sizeof first);
  ASSERT_NE(a, 0u);
  EXPECT_EQ(eeHostPointer(a + 16, 16), first + 16);
  EXPECT_EQ(eeHostPointer(a + 32, 16), first + 32);  // inside the one resolved last
  EXPECT_TRUE(eeAddressRelease(a));
  EXPECT_EQ(eeHostPointer(a + 32, 16), nullptr);
  const uint32_t b = eeAddress(second, 128);
  ASSERT_EQ(b, a) << "the freed range is handed out again";
  EXPECT_EQ(eeHostPointer(b + 32, 16), second + 32);
  EXPECT_EQ(eeHostPointer(b + 128, 16), nullptr) << "past the new, shorter window";
  void* seen = nullptr;
  std::thread([&] { seen = eeHostPointer(b + 32, 16); }).join();
  EXPECT_EQ(seen, second + 32);
  EXPECT_TRUE(eeAddressRelease(b));
  EXPECT_EQ(eeHostPointer(b + 32, 16), nullptr);
  EXPECT_EQ(eeAddressWindowsInUse(), 0);
}

TEST(EeMemory, FreedGapsAreReusedAndTheSpaceIsBounded) {
  alignas(64) static uint8_t a[100], b[100], c[100], d[90];
  const uint32_t wa = eeAddress(a, sizeof a), wb = eeAddress(b, sizeof b), wc = eeAddress(c, sizeof c);
  ASSERT_TRUE(wa && wb && wc);
  EXPECT_LT(wa, wb);
  EXPECT_LT(wb, wc);
  eeAddressRelease(wb);
  const uint32_t wd = eeAddress(d, sizeof d);
  EXPECT_LT(wd, wc);  // fits the gap b left
  EXPECT_EQ(eeHostPointer(wd, sizeof d), d);
  EXPECT_EQ(eeHostPointer(wc, sizeof c), c);
  for (uint32_t w : {wa, wc, wd}) eeAddressRelease(w);

  // Larger than the simulated main memory, or a null pointer: no address.
  std::vector<uint8_t> big(kEeMainMemoryEnd - kEeMainMemoryBase + 1);
  EXPECT_EQ(eeAddress(big.data(), big.size()), 0u);
  EXPECT_EQ(eeAddress(nullptr, 4), 0u);
  // Two ranges that together overflow the space.
  const uint32_t first = eeAddress(big.data(), 20u << 20);
  ASSERT_NE(first, 0u);
  EXPECT_EQ(eeAddress(big.data() + (21u << 20), 20u << 20), 0u);
  eeAddressRelease(first);
  EXPECT_EQ(eeAddressWindowsInUse(), 0);
}

TEST(EeMemory, FullTableRefusesThenRecovers) {
  static uint8_t cells[kEeAddressWindows + 1][128];
  std::vector<uint32_t> mapped;
  for (auto& cell : cells) {
    const uint32_t a = eeAddress(cell, 16);
    if (a) mapped.push_back(a);
  }
  EXPECT_EQ(mapped.size(), static_cast<size_t>(kEeAddressWindows));
  EXPECT_EQ(eeAddress(cells[kEeAddressWindows], 16), 0u);
  eeAddressRelease(mapped.back());
  mapped.pop_back();
  const uint32_t again = eeAddress(cells[kEeAddressWindows], 16);
  EXPECT_NE(again, 0u);
  mapped.push_back(again);
  for (uint32_t a : mapped) eeAddressRelease(a);
  EXPECT_EQ(eeAddressWindowsInUse(), 0);
}

TEST(EeMemory, ThreadsMapAndResolveTheirOwnRanges) {
  constexpr int kThreads = 8;
  std::vector<std::thread> threads;
  std::vector<int> wrong(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &wrong] {
      uint8_t* mine = g_arena + t * 4096 + t;  // distinct, differently misaligned
      for (int i = 0; i < 2000; ++i) {
        const size_t n = 64 + static_cast<size_t>(i % 200);
        const uint32_t a = eeAddress(mine, n);
        if (!a || eeHostPointer(a + 1, n - 1) != mine + 1 || (a & 63u) != ((t * 4096u + t) & 63u)) ++wrong[t];
        eeAddressRelease(a);
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
  EXPECT_EQ(eeAddressWindowsInUse(), 0);
}

// ---- remote calls and modules ----------------------------------------------

struct SifTest : ::testing::Test {
  void SetUp() override {
    iopResetForTest();
    host::faultClear();
    host::traceClear();
    host::traceEnable(true);
    s_calls = 0;
  }
  void TearDown() override {
    host::traceEnable(false);
    host::faultClear();
    iopResetForTest();
  }

  // A server that echoes the request's first word plus fno into the reply.
  static int echo(unsigned fno, const uint8_t* request, int requestSize, uint8_t* reply, int replySize) {
    ++s_calls;
    if (replySize < 4) return -1;
    int32_t v = 0;
    if (requestSize >= 4) std::memcpy(&v, request, 4);
    v += static_cast<int32_t>(fno);
    std::memcpy(reply, &v, 4);
    return 4;
  }
  static void ended(void* param) { ++*static_cast<int*>(param); }
  static int s_calls;
};
int SifTest::s_calls = 0;

TEST_F(SifTest, LoadingZFileioStartsTheFileServerByName) {
  SifRpcClientData_t client{};
  EXPECT_EQ(sceSifBindRpc(&client, kZFileioServerId, 0), 0);
  EXPECT_EQ(client.server, nullptr);  // not loaded yet

  const int id = sceSifLoadModule("host0:iop/modules/ZFileio.irx", 0, nullptr);
  EXPECT_GT(id, 0);
  EXPECT_GT(sceSifLoadModule("cdrom0:\\IOP\\MODULES\\ZFILEIO.IRX;1", 0, nullptr), id);  // disc form, any case
  EXPECT_GT(sceSifLoadModule("host0:iop/modules/sio2man.irx", 0, nullptr), 0);         // loads, starts nothing
  ASSERT_EQ(sceSifBindRpc(&client, kZFileioServerId, 0), 0);
  ASSERT_NE(client.server, nullptr);
  EXPECT_EQ(client.rpcNumber, kZFileioServerId);

  alignas(64) uint8_t reply[64] = {};
  ASSERT_EQ(sceSifCallRpc(&client, ZFILEIO_VERSION, 0, nullptr, 0, reply, 4, nullptr, nullptr), 0);
  int32_t version;
  std::memcpy(&version, reply, 4);
  EXPECT_EQ(version, kZFileioVersion);

  const auto lines = host::traceLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "sceSifLoadModule(host0:iop/modules/ZFileio.irx, 0)"),
            lines.end());
}

TEST_F(SifTest, ModuleLoadFailsAsOftenAsArmed) {
  ASSERT_TRUE(host::faultArm("sceSifLoadModule", 3));
  int failures = 0;
  while (sceSifLoadModule("host0:iop/modules/ZFileio.irx", 0, nullptr) < 0) ASSERT_LE(++failures, 3);
  EXPECT_EQ(failures, 3);
  EXPECT_NE(iopFindServer(kZFileioServerId), nullptr);
  EXPECT_LT(sceSifLoadModule(nullptr, 0, nullptr), 0);
}

TEST_F(SifTest, CallChecksBindingAndBufferAlignment) {
  ASSERT_NE(iopRegisterServer(0x777, "test", echo), nullptr);
  SifRpcClientData_t unbound{};
  alignas(64) uint8_t buffers[256] = {};
  uint8_t* send = buffers;
  uint8_t* receive = buffers + 64;
  EXPECT_LT(sceSifCallRpc(&unbound, 1, 0, send, 16, receive, 4, nullptr, nullptr), 0);

  SifRpcClientData_t client{};
  ASSERT_EQ(sceSifBindRpc(&client, 0x777, 0), 0);
  const int32_t word = 40;
  std::memcpy(send, &word, 4);
  int endCalls = 0;
  ASSERT_EQ(sceSifCallRpc(&client, 2, SIF_RPC_M_NOWAIT, send, 16, receive, 4, ended, &endCalls), 0);
  int32_t got;
  std::memcpy(&got, receive, 4);
  EXPECT_EQ(got, 42);
  EXPECT_EQ(endCalls, 1);
  EXPECT_EQ(sceSifCheckStatRpc(&client), 0);

  // Misaligned buffers, negative sizes and a reply the server cannot write
  // are refused before (or by) the server; nothing is stored.
  std::memset(receive, 0xEE, 4);
  const int before = s_calls;
  EXPECT_LT(sceSifCallRpc(&client, 2, 0, send + 16, 16, receive, 4, nullptr, nullptr), 0);
  EXPECT_LT(sceSifCallRpc(&client, 2, 0, send, 16, receive + 4, 4, nullptr, nullptr), 0);
  EXPECT_LT(sceSifCallRpc(&client, 2, 0, send, -1, receive, 4, nullptr, nullptr), 0);
  EXPECT_LT(sceSifCallRpc(&client, 2, 0, nullptr, 16, receive, 4, nullptr, nullptr), 0);
  EXPECT_EQ(s_calls, before);
  EXPECT_LT(sceSifCallRpc(&client, 2, 0, send, 16, receive, 2, nullptr, nullptr), 0);
  EXPECT_EQ(receive[0], 0xEE);

  ASSERT_TRUE(host::faultArm("sceSifCallRpc", 1));
  EXPECT_LT(sceSifCallRpc(&client, 2, 0, send, 16, receive, 4, nullptr, nullptr), 0);
  EXPECT_EQ(sceSifCallRpc(&client, 2, 0, send, 16, receive, 4, nullptr, nullptr), 0);

  ASSERT_TRUE(host::faultArm("sceSifBindRpc", 1));
  SifRpcClientData_t other{};
  EXPECT_LT(sceSifBindRpc(&other, 0x777, 0), 0);
}

// A handler runs on the caller's thread, and the IOP's code is told apart
// only while it runs: for a direct call, a held call served by a poll, a
// held call released, and a handler that refuses its call.
TEST_F(SifTest, OnlyTheHandlerRunsAsTheIopsCode) {
  static int s_inside = 0, s_outside = 0;
  const IopRpcHandler noting = [](unsigned fno, const uint8_t*, int, uint8_t*, int) {
    (iopRunningOnThisThread() ? s_inside : s_outside) += 1;
    return fno == 9 ? -1 : 0;
  };
  ASSERT_NE(iopRegisterServer(0x778, "test", noting), nullptr);
  SifRpcClientData_t client{};
  ASSERT_EQ(sceSifBindRpc(&client, 0x778, 0), 0);
  EXPECT_FALSE(iopRunningOnThisThread());
  ASSERT_EQ(sceSifCallRpc(&client, 1, 0, nullptr, 0, nullptr, 0, nullptr, nullptr), 0);
  EXPECT_FALSE(iopRunningOnThisThread());
  EXPECT_LT(sceSifCallRpc(&client, 9, 0, nullptr, 0, nullptr, 0, nullptr, nullptr), 0);
  EXPECT_FALSE(iopRunningOnThisThread());
  eeSifHoldCalls(0x778, 2);
  ASSERT_EQ(sceSifCallRpc(&client, 1, SIF_RPC_M_NOWAIT, nullptr, 0, nullptr, 0, nullptr, nullptr), 0);
  for (int polls = 0; sceSifCheckStatRpc(&client) != 0 && polls < 10; ++polls) EXPECT_FALSE(iopRunningOnThisThread());
  eeSifHoldCalls(0x778, kSifHoldUntilReleased);
  ASSERT_EQ(sceSifCallRpc(&client, 1, SIF_RPC_M_NOWAIT, nullptr, 0, nullptr, 0, nullptr, nullptr), 0);
  EXPECT_EQ(eeSifReleaseHeld(0x778), 1);
  EXPECT_EQ(sceSifCheckStatRpc(&client), 0);  // served by this poll
  EXPECT_FALSE(iopRunningOnThisThread());
  EXPECT_EQ(s_inside, 4);
  EXPECT_EQ(s_outside, 0);
  // Another thread is not in the IOP's code while this one is.
  const IopRpcHandler asking = [](unsigned, const uint8_t*, int, uint8_t* reply, int) {
    bool seen = true;
    std::thread([&] { seen = iopRunningOnThisThread(); }).join();
    reply[0] = seen ? 1 : 0;
    return 1;
  };
  ASSERT_NE(iopRegisterServer(0x779, "test", asking), nullptr);
  SifRpcClientData_t other{};
  ASSERT_EQ(sceSifBindRpc(&other, 0x779, 0), 0);
  alignas(64) uint8_t reply[64] = {0xEE};
  ASSERT_EQ(sceSifCallRpc(&other, 0, 0, nullptr, 0, reply, 1, nullptr, nullptr), 0);
  EXPECT_EQ(reply[0], 0);
}

// ---- IOP heap and DMA --------------------------------------------------------

TEST_F(SifTest, IopHeapHandsOutAlignedBlocksAndReusesFreedOnes) {
  EXPECT_EQ(sceSifInitIopHeap(), 0);
  const uint32_t a = sceSifAllocIopHeap(100);
  const uint32_t b = sceSifAllocIopHeap(64);
  const uint32_t c = sceSifAllocIopHeap(1);
  ASSERT_TRUE(a && b && c);
  for (uint32_t x : {a, b, c}) {
    EXPECT_EQ(x % 64, 0u);
    EXPECT_GE(x, kIopHeapBase);
    EXPECT_LT(x, kIopMemorySize);
  }
  EXPECT_EQ(b, a + 128);  // 100 rounded up to 128
  EXPECT_EQ(c, b + 64);
  EXPECT_EQ(sceSifAllocIopHeap(0), 0u);
  EXPECT_EQ(sceSifAllocIopHeap(kIopMemorySize), 0u);

  EXPECT_EQ(sceSifFreeIopHeap(b), 0);
  EXPECT_LT(sceSifFreeIopHeap(b), 0);  // twice
  EXPECT_LT(sceSifFreeIopHeap(a + 64), 0);
  EXPECT_EQ(sceSifAllocIopHeap(64), b);  // first fit

  // Everything that is left, in one block; then nothing.
  const uint32_t rest = iopHeapLargestFree();
  const uint32_t all = sceSifAllocIopHeap(rest);
  ASSERT_NE(all, 0u);
  EXPECT_EQ(all + rest, kIopMemorySize);
  EXPECT_EQ(sceSifAllocIopHeap(64), 0u);
  EXPECT_EQ(sceSifFreeIopHeap(all), 0);

  ASSERT_TRUE(host::faultArm("sceSifAllocIopHeap", 1));
  EXPECT_EQ(sceSifAllocIopHeap(64), 0u);
  EXPECT_NE(sceSifAllocIopHeap(64), 0u);
}

TEST_F(SifTest, DmaCopiesIntoIopMemoryOrNothing) {
  const uint32_t block = sceSifAllocIopHeap(256);
  ASSERT_NE(block, 0u);
  alignas(64) uint8_t source[256];
  for (int i = 0; i < 256; ++i) source[i] = static_cast<uint8_t>(i * 3 + 1);
  SifDmaTransfer_t transfers[2] = {{source, block, 128, 0}, {source + 128, block + 128, 128, 0}};
  const unsigned id = sceSifSetDma(transfers, 2);
  EXPECT_NE(id, 0u);
  EXPECT_LT(sceSifDmaStat(id), 0);
  uint8_t back[256];
  ASSERT_TRUE(iopMemoryRead(block, back, 256));
  EXPECT_EQ(std::memcmp(back, source, 256), 0);

  // One bad transfer in the list: nothing at all is copied.
  std::memset(source, 0x5A, sizeof source);
  SifDmaTransfer_t bad[2] = {{source, block, 64, 0}, {source, kIopMemorySize - 32, 64, 0}};
  EXPECT_EQ(sceSifSetDma(bad, 2), 0u);
  ASSERT_TRUE(iopMemoryRead(block, back, 64));
  EXPECT_NE(back[0], 0x5A);
  SifDmaTransfer_t empty = {source, block, 0, 0};
  EXPECT_EQ(sceSifSetDma(&empty, 1), 0u);

  // Bounds of the accessors themselves.
  EXPECT_NE(iopMemoryPointer(kIopMemorySize - 1, 1), nullptr);
  EXPECT_EQ(iopMemoryPointer(kIopMemorySize - 1, 2), nullptr);
  EXPECT_EQ(iopMemoryPointer(0xFFFFFFF0u, 32), nullptr);
}

// A scripted transfer answers "running" to its first polls, each transfer
// counting its own; the oldest of too many is counted completed.
TEST_F(SifTest, DmaRunsForTheScriptedPolls) {
  const uint32_t block = sceSifAllocIopHeap(64);
  ASSERT_NE(block, 0u);
  alignas(64) uint8_t source[64] = {1, 2, 3};
  SifDmaTransfer_t t = {source, block, 64, 0};
  eeSifScriptDmaPolls(2);
  const unsigned first = sceSifSetDma(&t, 1);
  const unsigned second = sceSifSetDma(&t, 1);
  EXPECT_GE(sceSifDmaStat(first), 0);
  EXPECT_GE(sceSifDmaStat(second), 0);
  EXPECT_GE(sceSifDmaStat(first), 0);
  EXPECT_LT(sceSifDmaStat(first), 0);
  EXPECT_LT(sceSifDmaStat(first), 0);
  EXPECT_GE(sceSifDmaStat(second), 0);
  EXPECT_LT(sceSifDmaStat(second), 0);
  EXPECT_LT(sceSifDmaStat(0), 0);

  unsigned ids[kSifMaxRunningDma + 1];
  for (unsigned& id : ids) id = sceSifSetDma(&t, 1);
  EXPECT_LT(sceSifDmaStat(ids[0]), 0);  // pushed out by the last one
  EXPECT_GE(sceSifDmaStat(ids[kSifMaxRunningDma]), 0);
  eeSifResetHeldForTest();
  EXPECT_LT(sceSifDmaStat(ids[kSifMaxRunningDma]), 0);
  EXPECT_LT(sceSifDmaStat(sceSifSetDma(&t, 1)), 0);  // the script is back to none
}

}  // namespace
