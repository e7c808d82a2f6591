// The in-process ZFileio file server, called over the SIF as a client would.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HostFault.h"
#include "HostFiles.h"
#include "HostTrace.h"
#include "eefileio.h"
#include "eememory.h"
#include "eesif.h"
#include "iopfileserver.h"
#include "iopmemory.h"
#include "iopserver.h"

namespace fs = std::filesystem;

namespace {

// Calls a file server by remote procedure call: the fixture writes a patterned file, loads the
// server module and binds a client, and the tests then pack request words into a send buffer and
// read back a one-word reply. That word is a descriptor, count, position, size or version, or a
// negative error. The server keeps each descriptor's file position between calls, so the order of
// reads and seeks matters.
constexpr int kFileSize = 20000;

// The product alone repeats every 256 bytes; mixing in i >> 8 makes neighbouring blocks differ, so
// data read from 256 bytes too far on is noticed. Byte 0 is 0, byte 256 is 1.
uint8_t patternByte(int i) { return static_cast<uint8_t>((i * 7) ^ (i >> 8)); }

class IopFileServer : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/iopfileserver-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_top = pattern;
    fs::create_directories(m_top / "data" / "Sound");
    std::ofstream out(m_top / "data" / "Sound" / "Stream.bin", std::ios::binary);
    for (int i = 0; i < kFileSize; ++i) out.put(static_cast<char>(patternByte(i)));
    // Flushes the file before the server opens it, so all 20000 bytes are there.
    out.close();
    host::filesSetDataRoot((m_top / "data").c_str());
    host::filesSetWriteRoot((m_top / "write").c_str());
    eeFileIoResetForTest();
    iopResetForTest();
    host::faultClear();
    ASSERT_GT(sceSifLoadModule("host0:iop/modules/ZFileio.irx", 0, nullptr), 0);
    ASSERT_EQ(sceSifBindRpc(&m_client, kZFileioServerId, 0), 0);
    ASSERT_NE(m_client.server, nullptr);
    // Gives the reply buffer a console address, through which call() and open() read the reply.
    // The mapping is held for the whole test and released in TearDown.
    m_rcvAddress = eeAddress(m_rcv, 64);
    ASSERT_NE(m_rcvAddress, 0u);
  }
  void TearDown() override {
    eeAddressRelease(m_rcvAddress);
    eeFileIoResetForTest();
    iopResetForTest();
    host::faultClear();
    host::traceEnable(false);
    host::traceClear();
    host::filesSetDataRoot(nullptr);
    host::filesSetWriteRoot(nullptr);
    fs::remove_all(m_top);
  }

  // Calls fno with up to four words; the reply word.
  int32_t call(unsigned fno, std::vector<int32_t> words, int ssize = kZFileioRequestSize) {
    // Clears words left by an earlier call, so arguments not passed go out as 0.
    std::memset(m_xmit, 0, sizeof m_xmit);
    for (size_t i = 0; i < words.size(); ++i) std::memcpy(m_xmit + 4 * i, &words[i], 4);
    // The return value covers only the transport; a request the server turns down still returns 0
    // here and reports its error in the reply word.
    EXPECT_EQ(sceSifCallRpc(&m_client, fno, 0, m_xmit, ssize, m_rcv, 4, nullptr, nullptr), 0);
    return *eeUncachedPointer<int32_t>(m_rcvAddress);
  }
  int32_t open(const char* path, int ssize = kZFileioOpenRequestSize) {
    std::memset(m_xmit, 0, sizeof m_xmit);
    // A path of 127 characters fits with its terminator. A longer one is cut at 128 bytes and goes
    // out unterminated, which is how the over-long case is made.
    std::memcpy(m_xmit, path, std::strlen(path) + 1 > sizeof m_xmit ? sizeof m_xmit : std::strlen(path) + 1);
    EXPECT_EQ(sceSifCallRpc(&m_client, ZFILEIO_OPEN, 0, m_xmit, ssize, m_rcv, 4, nullptr, nullptr), 0);
    return *eeUncachedPointer<int32_t>(m_rcvAddress);
  }

  fs::path m_top;
  SifRpcClientData_t m_client{};
  alignas(64) uint8_t m_xmit[128];
  alignas(64) uint8_t m_rcv[64];
  uint32_t m_rcvAddress = 0;
};

TEST_F(IopFileServer, ReadsIntoMainMemoryByTheTransferRules) {
  const int32_t fd = open("host0:sound/stream.bin");
  ASSERT_GE(fd, 0);
  alignas(64) static uint8_t buffer[16384];
  const uint32_t base = eeAddress(buffer, sizeof buffer);
  ASSERT_NE(base, 0u);

  struct Case {
    uint32_t offset;  // into buffer
    int32_t count;
    bool accepted;
  };
  // The rows fit one rule: the destination is a multiple of 64, and the count is either 1 to 63 or
  // a multiple of 64 up to 8192. So 100 is refused as neither, and 8256 as one block too many.
  const Case cases[] = {
      {0, 64, true},     {64, 8192, true},  {0, 1, true},     {0, 63, true},
      {16, 64, false},   {32, 48, false},   {0, 100, false},  {0, 8256, false},
      {0, 0, false},     {0, -64, false},   {0, 16384, false},
  };
  // Tracks where the server's file position should be. Refused reads must not move it, or the
  // pattern check of the next accepted read would fail.
  int32_t position = 0;
  for (const Case& c : cases) {
    std::memset(buffer, 0xCD, sizeof buffer);
    const int32_t r = call(ZFILEIO_READ_EE, {fd, static_cast<int32_t>(base + c.offset), c.count});
    if (!c.accepted) {
      EXPECT_EQ(r, kZFileioBadRequest) << c.offset << " " << c.count;
      EXPECT_EQ(buffer[c.offset], 0xCD);
      continue;
    }
    ASSERT_EQ(r, c.count) << c.offset << " " << c.count;
    for (int i = 0; i < c.count; ++i) ASSERT_EQ(buffer[c.offset + i], patternByte(position + i));
    EXPECT_EQ(buffer[c.offset + c.count], 0xCD);  // nothing past the count
    position += c.count;
  }
  // The uncached view of the destination is accepted; an unmapped one is not.
  EXPECT_EQ(call(ZFILEIO_READ_EE, {fd, static_cast<int32_t>(eeUncached(base)), 64}), 64);
  // base + 16384 is the first byte past the mapped buffer.
  EXPECT_EQ(call(ZFILEIO_READ_EE, {fd, static_cast<int32_t>(base + 16384), 64}), kZFileioBadRequest);
  eeAddressRelease(base);
  // The buffer itself still exists, but its address was released, so the server must refuse it.
  EXPECT_EQ(call(ZFILEIO_READ_EE, {fd, static_cast<int32_t>(base), 64}), kZFileioBadRequest);
  // The end of the file: a short count, then 0.
  EXPECT_EQ(call(ZFILEIO_SEEK, {fd, kFileSize - 10, 0}), kFileSize - 10);
  const uint32_t again = eeAddress(buffer, 64);
  // The position is 19990 of 20000, so only 10 of the 64 bytes asked for remain.
  EXPECT_EQ(call(ZFILEIO_READ_EE, {fd, static_cast<int32_t>(again), 64}), 10);
  EXPECT_EQ(call(ZFILEIO_READ_EE, {fd, static_cast<int32_t>(again), 64}), 0);
  eeAddressRelease(again);
  EXPECT_EQ(call(ZFILEIO_CLOSE, {fd}), 0);
  EXPECT_LT(call(ZFILEIO_CLOSE, {fd}), 0);
}

TEST_F(IopFileServer, ReadsIntoIopMemorySeeksAndSizes) {
  const int32_t fd = open("host0:Sound/STREAM.BIN");
  ASSERT_GE(fd, 0);
  // The third word picks the origin: 0 the start, 1 the current position, 2 the end. From 100, a
  // further 50 gives 150; origin 3 is refused.
  EXPECT_EQ(call(ZFILEIO_SEEK, {fd, 100, 0}), 100);
  EXPECT_EQ(call(ZFILEIO_SEEK, {fd, 50, 1}), 150);
  EXPECT_EQ(call(ZFILEIO_SIZE, {fd}), kFileSize);
  EXPECT_EQ(call(ZFILEIO_SEEK, {fd, 0, 1}), 150);  // the size query kept the position
  EXPECT_EQ(call(ZFILEIO_SEEK, {fd, 0, 3}), kZFileioBadRequest);

  const uint32_t block = sceSifAllocIopHeap(1000);
  ASSERT_NE(block, 0u);
  // Reads into this memory take an odd address and count, unlike those into main memory. 3 + 997
  // ends exactly at the block's 1000 bytes.
  EXPECT_EQ(call(ZFILEIO_READ_IOP, {fd, static_cast<int32_t>(block + 3), 997}), 997);
  const uint8_t* iop = iopMemoryPointer(block + 3, 997);
  for (int i = 0; i < 997; ++i) ASSERT_EQ(iop[i], patternByte(150 + i));
  // Starts inside the memory but would run 10 bytes past its end.
  EXPECT_EQ(call(ZFILEIO_READ_IOP, {fd, static_cast<int32_t>(kIopMemorySize - 10), 20}), kZFileioBadRequest);
  EXPECT_EQ(call(ZFILEIO_SEEK, {fd, -10, 2}), kFileSize - 10);
  EXPECT_EQ(call(ZFILEIO_READ_IOP, {fd, static_cast<int32_t>(block), 100}), 10);

  EXPECT_EQ(call(ZFILEIO_SIZE, {99}), -9);  // a bad descriptor
  EXPECT_EQ(call(ZFILEIO_VERSION, {}, 0), kZFileioVersion);
}

TEST_F(IopFileServer, RejectsMalformedRequests) {
  // The path must end within 127 bytes of the 128-byte request.
  const std::string longest = "host0:" + std::string(kZFileioMaxPathLength - 6, 'a');
  // The prefix and filler make 127 characters; -2 shows that the path passed the length check and
  // was looked up.
  EXPECT_EQ(open(longest.c_str()), -2);  // well formed, no such file
  const std::string tooLong = longest + "a";
  EXPECT_EQ(open(tooLong.c_str()), kZFileioBadRequest);
  // The path in the buffer is whole; only the request size passed with it is wrong.
  EXPECT_EQ(open("host0:sound/stream.bin", 16), kZFileioBadRequest);
  EXPECT_EQ(open("host0:nothing.bin"), -2);
  EXPECT_EQ(open("host0:../outside.bin"), -13);

  const int32_t fd = open("host0:sound/stream.bin");
  ASSERT_GE(fd, 0);
  EXPECT_EQ(call(ZFILEIO_SIZE, {fd}, 8), kZFileioBadRequest);
  EXPECT_EQ(call(7, {fd}), kZFileioBadRequest);

  host::traceClear();
  host::traceEnable(true);
  call(ZFILEIO_SIZE, {fd});
  const auto lines = host::traceLines();
  host::traceEnable(false);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "ZFileio.size(" + std::to_string(fd) + ")"), lines.end());

  // One failed sceRead must reach the client as a negative reply, not as a count.
  ASSERT_TRUE(host::faultArm("sceRead", 1));
  const uint32_t block = sceSifAllocIopHeap(64);
  EXPECT_LT(call(ZFILEIO_READ_IOP, {fd, static_cast<int32_t>(block), 64}), 0);
}

}  // namespace
