/*
 * Gathers sound command records in one of two buffers and sends them in batches over SIF RPC, with
 * the reply landing in the status block. ZAudioIOPInit has to succeed first, since it binds the
 * client that the batches go through. Then appendRecord fills the current buffer, and
 * sendBatchCommands closes it, sends it without waiting and switches to the other. The caller must
 * see batchInFlight answer false before sending again or reading the status words. transToIOP
 * moves bulk data by DMA, outside the batches.
 */
#include "ZAudioIOP.h"

#include <cstdio>
#include <cstring>

#include "SndInterface.h"
#include "eekernel.h"

namespace ZAudio {

namespace {

// The module may not have registered its server right after its load: bind
// again after a short pause, this many times, then give up (bind error).
constexpr int kBindPauseIterations = 10000;
constexpr int kBindAttempts = 600;
// transToIOP's wait in mode 1 polls at most this often.
constexpr int kDmaWaitPolls = 1000000;

SifRpcClientData_t l_Cd;
alignas(64) uint8_t l_xferbufA[ZAUDIO_RPC_ARG_BUFFER_SIZE];
alignas(64) uint8_t l_xferbufB[ZAUDIO_RPC_ARG_BUFFER_SIZE];
uint8_t* g_currentXferbuf = l_xferbufA;
int32_t g_xferbufDataCount = 0;
unsigned g_batchesSent = 0;
SifDmaTransfer_t l_dmaDescriptor;

uint32_t get32(const uint8_t* in) {
  return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 | static_cast<uint32_t>(in[2]) << 16 |
         static_cast<uint32_t>(in[3]) << 24;
}
void put32(uint8_t* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
}

[[maybe_unused]] ZAudio_Base* reporter() { return SndInterface::instance(); }

}  // namespace

alignas(64) uint8_t _g_voiceStatBuffer[ZAUDIO_STATUS_AREA_BYTES];
// The host has no uncached alias of EE memory: the module's reply lands in
// the buffer itself, so the status is read through its plain address.
uint8_t* const g_voiceStat = _g_voiceStatBuffer;

// The bytes start as zeros, so a field left unset goes out as 0. The command takes bytes 0 to 3; n
// must not exceed the array's 40 bytes, because appendRecord copies that many.
ZAudioRecord::ZAudioRecord(int n, uint32_t command) : bytes(), size(n) { put32(0, command); }

void ZAudioRecord::put16(int offset, uint16_t v) {
  bytes[offset] = static_cast<uint8_t>(v);
  bytes[offset + 1] = static_cast<uint8_t>(v >> 8);
}

void ZAudioRecord::put32(int offset, uint32_t v) { ZAudio::put32(bytes + offset, v); }

// The strict comparison keeps room for the end marker: with 2,000 bytes used, a 44-byte record is
// taken (2,044, then the marker up to 2,048) and a 48-byte one is refused.
bool recordFits(int n) { return g_xferbufDataCount + n < ZAUDIO_RPC_ARG_BUFFER_SIZE; }

bool appendRecord(ZAudio_Base* who, const ZAudioRecord& rec, const char* typeName) {
  if (!recordFits(rec.size)) {
#if !defined(ZRELEASE)
    char text[128];
    std::snprintf(text, sizeof text, "g_xferbufDataCount + sizeof(%s) < ZAUDIO_RPC_ARG_BUFFER_SIZE", typeName);
    if (who) ZAUDIO_REPORT(who, text, nullptr);
#else
    (void)who;
    (void)typeName;
#endif
    return false;
  }
  std::memcpy(g_currentXferbuf + g_xferbufDataCount, rec.bytes, static_cast<size_t>(rec.size));
  g_xferbufDataCount += rec.size;
  return true;
}

int ZAudioIOPInit() {
  for (int attempt = 1;; ++attempt) {
    if (sceSifBindRpc(&l_Cd, ZAUDIO_SERVER_ID, 0) < 0) {
      ZAUDIO_REPORT(reporter(), "0", "error: sceSifBindRpc on ZAudioIOP\n");
      return 0;
    }
    for (volatile int i = 0; i < kBindPauseIterations; i = i + 1) {
    }
    // A bind can succeed as a call before the server exists; the pointer stays null until it is
    // found, so the pointer decides whether to retry.
    if (l_Cd.server) break;
    if (attempt >= kBindAttempts) {
      ZAUDIO_REPORT(reporter(), "0", "error: sceSifBindRpc on ZAudioIOP\n");
      return 0;
    }
  }
  SndInterface_Base* si = SndInterface::instance();
  const _SndOptions* o = si->getOptions();
  // Written at the buffer's start without moving the fill count, so records appended earlier would
  // be overwritten. The call below waits for its answer, which leaves the buffer free again on
  // return.
  std::memset(g_currentXferbuf, 0, 16);
  put32(g_currentXferbuf, ZAUDIO_CMD_INIT);
  g_currentXferbuf[4] = static_cast<uint8_t>(o->maxBanks);
  g_currentXferbuf[5] = static_cast<uint8_t>(o->maxBanks >> 8);
  g_currentXferbuf[6] = o->maxXFaders;
  g_currentXferbuf[7] = o->maxActiveEffects;
  put32(g_currentXferbuf + 8, ZAUDIO_MODULE_VERSION);
  if (sceSifCallRpc(&l_Cd, ZAUDIO_INIT_FUNCTION, 0, g_currentXferbuf, 16, nullptr, 0, nullptr, nullptr) < 0) {
    ZAUDIO_REPORT(reporter(), "0", "error: ZAudioIOP initialisation call\n");
    return 0;
  }
  return 1;
}

bool batchInFlight() { return sceSifCheckStatRpc(&l_Cd) != 0; }

void sendBatchCommands() {
  // Cleared before the call, because the reply lands in this same memory: clearing afterwards
  // could wipe the flag of a reply that has just arrived.
  clearStatusFlags(ZAUDIO_PS2_STATUS_BATCH_COMPLETE);
  put32(g_currentXferbuf + g_xferbufDataCount, ZAUDIO_END_MARKER);
  g_xferbufDataCount += 4;
  // Rounds up to 16: 20 bytes of records plus the marker make 24, sent as 32. The padding is
  // whatever the buffer already held.
  const int rounded = (g_xferbufDataCount + ZAUDIO_BATCH_ALIGNMENT - 1) & ~(ZAUDIO_BATCH_ALIGNMENT - 1);
  // A call that fails leaves the flag clear: the next frame step says so and
  // goes on, the records of this batch lost.
  sceSifCallRpc(&l_Cd, ZAUDIO_BATCH_FUNCTION, SIF_RPC_M_NOWAIT, g_currentXferbuf, rounded, g_voiceStat,
                ZAUDIO_STATUS_BLOCK_BYTES, nullptr, nullptr);
  g_currentXferbuf = g_currentXferbuf == l_xferbufA ? l_xferbufB : l_xferbufA;
  g_xferbufDataCount = 0;
  ++g_batchesSent;
}

unsigned batchesSent() { return g_batchesSent; }

unsigned transToIOP(void* buff, unsigned dest, unsigned size, unsigned mode) {
  l_dmaDescriptor.src = buff;
  l_dmaDescriptor.dest = dest;
  l_dmaDescriptor.size = static_cast<int>(size);
  l_dmaDescriptor.attr = 0;
  // DMA reads main memory, so data still in the cache must be written back before the transfer is
  // queued.
  FlushCache(0);
  if ((reinterpret_cast<uintptr_t>(buff) & 0x3F) != 0) ZAUDIO_REPORT(reporter(), "((int)buff & 0x3F) == 0", nullptr);
  if ((size & 0x0F) != 0) ZAUDIO_REPORT(reporter(), "(size & 0x0F)==0", nullptr);
  const unsigned id = sceSifSetDma(&l_dmaDescriptor, 1);
  if (mode == 0) return id;
  if (mode == 1 && id) {
    // A negative status means the transfer has finished.
    for (int polls = 0; polls < kDmaWaitPolls && sceSifDmaStat(id) >= 0; ++polls) {
    }
  }
  return id ? 1u : 0u;
}

bool isDMAComplete(unsigned id) { return id == 0 || sceSifDmaStat(id) < 0; }

uint32_t statusWord(int n) { return get32(g_voiceStat + 4 * n); }
void setStatusWord(int n, uint32_t v) { put32(g_voiceStat + 4 * n, v); }
void clearStatusFlags(uint32_t bits) {
  setStatusWord(ZAUDIO_PS2_STATUS_FLAGS, statusWord(ZAUDIO_PS2_STATUS_FLAGS) & ~bits);
}

void resetStatusBlock() {
  std::memset(g_voiceStat, 0, 85 * 4);
  // Set so that the first frame step, with no batch sent yet, does not take a clear flag for a
  // failed call.
  setStatusWord(ZAUDIO_PS2_STATUS_FLAGS, ZAUDIO_PS2_STATUS_BATCH_COMPLETE);
}

int xferbufDataCount() { return g_xferbufDataCount; }
int currentXferbufIndex() { return g_currentXferbuf == l_xferbufA ? 0 : 1; }
const uint8_t* currentXferbuf() { return g_currentXferbuf; }

void zaudioLinkResetForTest() {
  std::memset(&l_Cd, 0, sizeof l_Cd);
  g_currentXferbuf = l_xferbufA;
  g_xferbufDataCount = 0;
  g_batchesSent = 0;
  std::memset(l_xferbufA, 0, sizeof l_xferbufA);
  std::memset(l_xferbufB, 0, sizeof l_xferbufB);
  std::memset(g_voiceStat, 0, ZAUDIO_STATUS_AREA_BYTES);
}

}  // namespace ZAudio
