// The console's bank memory and transfers: the bank's data block is not
// parsed on the EE but handed whole to the module (code 8), every chunk of
// sample data goes through one IOP transfer buffer (code 9), and the EE
// keeps only the bank's handle and active flag.
//
// resolveBankData and transferAsyncData are small machines (state 0: start
// the DMA; 1: when it has completed, append the record; 2: when the module
// has set ZAUDIO_PS2_STATUS_FLAGS_BANK_DMA_COMPLETE, take it and finish),
// returning 0 until they are done. They share the DMA flag; the loader runs
// one of them at a time.
//
// attachBank is one too (0: append code 10; 1: read the reply of the batch
// that carried it). The module refuses an attach whose bank is not whole, and
// says so only through the batch's ZAUDIO_PS2_STATUS_FLAGS_IOP_ASSERT_FAILED:
// a bank becomes active only when that reply carries no failure. Otherwise
// the load is abandoned, which tells the module to drop the bank (code 11),
// so the module's slot and sound memory are free again and the handle
// answers SNDLIB_InvalidHandle. The flag belongs to the whole batch: should
// another record of it have failed, a bank the module did attach is dropped
// as well, and the two sides still agree.
#include <cstring>

#include "SRBMemory.h"
#include "SndInterface.h"
#include "ZAudioIOP.h"
#include "eesif.h"

namespace ZAudio {

namespace {

uint32_t l_iopAsyncBuffer = 0;
uint32_t l_iopAsyncBufferSize = 0;
uint8_t* l_eeAsyncAlloc = nullptr;
bool l_bankDmaInUse = false;
int l_resolveState = 0;
unsigned l_resolveId = 0;
int l_transferState = 0;
unsigned l_transferId = 0;
int l_attachState = 0;
unsigned l_attachBatch = 0;
// The bank whose data block the module has been sent (code 8), until it is
// attached; an abandoned load tells the module to drop it.
int l_bankSentToModule = 0;

uint8_t* alignUp64(uint8_t* p) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(p);
  return p + ((64 - (v & 63)) & 63);
}

bool moduleTookData() {
  if (!(statusWord(ZAUDIO_PS2_STATUS_FLAGS) & ZAUDIO_PS2_STATUS_FLAGS_BANK_DMA_COMPLETE)) return false;
  clearStatusFlags(ZAUDIO_PS2_STATUS_FLAGS_BANK_DMA_COMPLETE);
  return true;
}

bool appendDataLoad(SndInterface* si, uint32_t code, int handle, int32_t size, uint32_t buffer) {
  ZAudioRecord rec(16, code);
  rec.put32(4, static_cast<uint32_t>(handle));
  rec.put32(8, static_cast<uint32_t>(size));
  rec.put32(12, buffer);
  return appendRecord(si, rec, "t_dataLoadCmdData");
}

}  // namespace

void zaudioBankTransferReset() {
  l_bankDmaInUse = false;
  l_resolveState = 0;
  l_resolveId = 0;
  l_transferState = 0;
  l_transferId = 0;
  l_attachState = 0;
  l_attachBatch = 0;
}

uint8_t* SndInterface::allocateAsyncBuffer(u32 size) {
  l_iopAsyncBuffer = sceSifAllocIopHeap(size);
  l_iopAsyncBufferSize = l_iopAsyncBuffer ? size : 0;
  if (!l_iopAsyncBuffer) ZAUDIO_REPORT(this, "l_iopAsyncBuffer", nullptr);
  delete[] l_eeAsyncAlloc;
  l_eeAsyncAlloc = SRB_NEW uint8_t[size + 80];
  return alignUp64(l_eeAsyncAlloc);
}

void SndInterface::deallocateAsyncBuffer(uint8_t* buffer) {
  if (l_iopAsyncBuffer) sceSifFreeIopHeap(l_iopAsyncBuffer);
  l_iopAsyncBuffer = 0;
  l_iopAsyncBufferSize = 0;
  if (buffer) {
    if (!(buffer >= l_eeAsyncAlloc && buffer - l_eeAsyncAlloc < 64))
      ZAUDIO_REPORT(this, "buffer - l_eeAsyncAlloc < 64", nullptr);
    delete[] l_eeAsyncAlloc;
    l_eeAsyncAlloc = nullptr;
  }
  // A load ends here, finished or abandoned: the machines start afresh.
  zaudioBankTransferReset();
}

uint8_t* SndInterface::allocateSampleMemory(u32) { return nullptr; }
void SndInterface::deallocateSampleMemory(uint8_t*) {}

int SndInterface::resolveBankData(_AsyncLoadParms* p) {
  switch (l_resolveState) {
    case 0: {
      if (statusWord(ZAUDIO_PS2_STATUS_FLAGS) & ZAUDIO_PS2_STATUS_FLAGS_BANK_DMA_COMPLETE) {
        ZAUDIO_REPORT(this, "!(g_voiceStat[ZAUDIO_PS2_STATUS_FLAGS] & ZAUDIO_PS2_STATUS_FLAGS_BANK_DMA_COMPLETE)", nullptr);
        return 0;
      }
      if (l_bankDmaInUse) {
        ZAUDIO_REPORT(this, "!l_bankDmaInUse", nullptr);
        return 0;
      }
      if (!recordFits(16)) {
        ZAUDIO_REPORT(this, "g_xferbufDataCount + sizeof(t_dataLoadCmdData) < ZAUDIO_RPC_ARG_BUFFER_SIZE", nullptr);
        return 0;
      }
      const u32 unrounded = static_cast<u32>(p->shdr.sampleOffset) + 8 + 4 * p->shdr.numSamples;
      const u32 size = (unrounded + 15) & ~15u;
      if (!p->pBuffer || !l_iopAsyncBuffer || size > static_cast<u32>(p->bufferSize)) {
        ZAUDIO_REPORT(this, "size <= pAsyncParms->bufferSize", "Bank data larger than the transfer buffer\n");
        return -1;
      }
      uint8_t* source = p->pBank->m_bankDataPtr;
      // The module takes the sample chunk's size and no more: bytes after it
      // in the file are not sent.
      const uint8_t* samp = source + p->shdr.sampleOffset;
      const u32 chunkSize = static_cast<u32>(samp[4]) | static_cast<u32>(samp[5]) << 8 |
                            static_cast<u32>(samp[6]) << 16 | static_cast<u32>(samp[7]) << 24;
      // A chunk larger than the file's sample bytes could never be filled:
      // the module would keep the slot and its sound memory and refuse the
      // attach. Nothing has been sent yet, so the load simply ends here.
      if (p->sampleBytesRemainingToXfer < 0 || chunkSize > static_cast<u32>(p->sampleBytesRemainingToXfer)) {
        ZAUDIO_REPORT(this, "pSampleChunk->size <= sample bytes in the file", nullptr);
        return -1;
      }
      p->sampleBytesRemainingToXfer = static_cast<int>(chunkSize);
      if (reinterpret_cast<uintptr_t>(source) & 63) {
        std::memcpy(p->pBuffer, source, size);
        source = p->pBuffer;
      }
      l_bankDmaInUse = true;
      l_resolveId = transToIOP(source, l_iopAsyncBuffer, size, 0);
      if (!l_resolveId) {
        // Nothing reached the IOP: the module must not be told it did.
        ZAUDIO_REPORT(this, "0", "transToIOP failed\n");
        l_bankDmaInUse = false;
        return -1;
      }
      l_resolveState = 1;
      return 0;
    }
    case 1:
      if (isDMAComplete(l_resolveId)) {
        const u32 unrounded = static_cast<u32>(p->shdr.sampleOffset) + 8 + 4 * p->shdr.numSamples;
        // A record that does not fit is tried again at the next step.
        if (appendDataLoad(this, ZAUDIO_CMD_BANK_DATA, p->bankHandle, static_cast<int32_t>(unrounded), l_iopAsyncBuffer)) {
          l_bankSentToModule = p->bankHandle;
          l_resolveState = 2;
        }
      }
      return 0;
    case 2:
      if (!moduleTookData()) return 0;
      l_bankDmaInUse = false;
      l_resolveState = 0;
      return 1;
  }
  l_resolveState = 0;
  return 0;
}

int SndInterface::transferAsyncData(_AsyncLoadParms* p, u32 size) {
  if (!p->pBuffer || !l_iopAsyncBuffer) {
    ZAUDIO_REPORT(this, "pAsyncParms->pBuffer && l_iopAsyncBuffer", nullptr);
    return 1;
  }
  // An empty read (a bank without sample data) has nothing to send.
  if (size == 0) return 1;
  switch (l_transferState) {
    case 0: {
      if (statusWord(ZAUDIO_PS2_STATUS_FLAGS) & ZAUDIO_PS2_STATUS_FLAGS_BANK_DMA_COMPLETE) {
        ZAUDIO_REPORT(this, "!(g_voiceStat[ZAUDIO_PS2_STATUS_FLAGS] & ZAUDIO_PS2_STATUS_FLAGS_BANK_DMA_COMPLETE)", nullptr);
        return 0;
      }
      if (l_bankDmaInUse) {
        ZAUDIO_REPORT(this, "!l_bankDmaInUse", nullptr);
        return 0;
      }
      if (!recordFits(16)) {
        ZAUDIO_REPORT(this, "g_xferbufDataCount + sizeof(t_dataLoadCmdData) < ZAUDIO_RPC_ARG_BUFFER_SIZE", nullptr);
        return 0;
      }
      const u32 rounded = (size + 15) & ~15u;
      if (rounded > l_iopAsyncBufferSize) return -1;
      l_bankDmaInUse = true;
      l_transferId = transToIOP(p->pBuffer, l_iopAsyncBuffer, rounded, 0);
      if (!l_transferId) {
        ZAUDIO_REPORT(this, "0", "transToIOP failed\n");
        l_bankDmaInUse = false;
        return -1;
      }
      l_transferState = 1;
      return 0;
    }
    case 1:
      if (isDMAComplete(l_transferId) &&
          appendDataLoad(this, ZAUDIO_CMD_BANK_SAMPLES, p->bankHandle, static_cast<int32_t>(size), l_iopAsyncBuffer))
        l_transferState = 2;
      return 0;
    case 2:
      if (!moduleTookData()) return 0;
      l_bankDmaInUse = false;
      l_transferState = 0;
      return 1;
  }
  l_transferState = 0;
  return 0;
}

void SndInterface::attachBank(_AsyncLoadParms* p) {
  if (!p->pBank) return;
  // Until the verdict is in, the bank stays inactive and the loader asks
  // again at the next frame step.
  if (l_attachState == 0) {
    if (!appendDataLoad(this, ZAUDIO_CMD_BANK_ATTACH, p->bankHandle, 0, 0)) return;
    l_attachBatch = batchesSent();
    l_attachState = 1;
    return;
  }
  // The batch that carries code 10 has not been sent, or not answered.
  if (batchesSent() == l_attachBatch || batchInFlight()) return;
  l_attachState = 0;
  const uint32_t flags = statusWord(ZAUDIO_PS2_STATUS_FLAGS);
  // No answer: the batch's records were lost, so code 10 goes again.
  if (!(flags & ZAUDIO_PS2_STATUS_BATCH_COMPLETE)) return;
  if (flags & ZAUDIO_PS2_STATUS_FLAGS_IOP_ASSERT_FAILED) {
    audioPrintf("Bank load of %s failed: the module did not attach it\n", p->path);
    abandonBankLoad(p);
    return;
  }
  l_bankSentToModule = 0;
  delete[] p->pBank->m_bankDataPtr;
  p->pBank->m_bankDataPtr = nullptr;
  p->pBank->m_active = 1;
}

int SndInterface::removeBank(int handle) {
  const _AsyncLoadParms& p = asyncParms();
  if (handle != 0 && p.state != ASYNC_BANKLOAD_STATE_INACTIVE && p.bankHandle == handle)
    return SNDLIB_ErrorLoadInProgress;
  _SndBank* bank = handle ? findBank(handle) : nullptr;
  if (!bank) return SNDLIB_InvalidHandle;
  if (!appendDataLoad(this, ZAUDIO_CMD_BANK_REMOVE, handle, 0, 0)) return SNDLIB_OperationFailed;
  bank->m_handle = 0;
  bank->m_active = 0;
  delete[] bank->m_bankDataPtr;
  bank->m_bankDataPtr = nullptr;
  return SNDLIB_ErrOK;
}

void SndInterface::onBankLoadAbandoned(int bankHandle) {
  if (l_bankSentToModule && l_bankSentToModule == bankHandle) {
    appendDataLoad(this, ZAUDIO_CMD_BANK_REMOVE, bankHandle, 0, 0);
    l_bankSentToModule = 0;
  }
}

}  // namespace ZAudio
