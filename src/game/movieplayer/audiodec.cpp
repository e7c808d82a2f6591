// The movie's sound (see audiodec.h).
//
// Two rings. The main-memory ring (48 KB, in the player's block) takes the
// PCM callback's bytes. The IOP ring (24 KB, allocated once for the run)
// is what the sound processor plays: while preloading (state 1) it is
// filled once from its start; while playing (state 2) the free area is what
// lies behind the play position the driver reports, less one kilobyte, from
// where the last transfer ended. Both sides move in whole kilobytes, so the
// sound processor, which plays blocks of one kilobyte, never meets a block
// half written.
#include "audiodec.h"

#include <algorithm>
#include <cstring>

#include "GameSound.h"
#include "ZBuildVariant.h"
#include "ZCore.h"
#include "eekernel.h"
#include "eesdremote.h"
#include "eesif.h"

AudioDec audioDec;
int g_adIopBuff = 0;
int g_adIopZero = 0;

namespace {

// The driver's commands and terms (the movie sound driver's protocol).
constexpr int kSetParam = 0x8010;
constexpr int kVoiceTrans = 0x80D0;
constexpr int kBlockTrans = 0x80E0;
constexpr int kBlockTransStatus = 0x8100;
constexpr int kInputVolumeLeft = 0x0F80;
constexpr int kInputVolumeRight = 0x1080;
#if defined(QUIMBLES_VARIANT_LATE2)
constexpr int kMasterVolumeLeft = 0x0980;   // | core
constexpr int kMasterVolumeRight = 0x0A80;  // | core
#endif
constexpr int kModeWrite = 0;
constexpr int kModeStop = 2;
constexpr int kModeWriteFromLoop = 0x13;
constexpr int kInputArea = 0x4000;
constexpr int kFullVolume = 0x3FFF;
// Polls of a SIF DMA's status before the wait gives up (it ends at once here).
constexpr int kDmaPolls = 1 << 20;

#if defined(QUIMBLES_VARIANT_LATE2)
// Cleared by every audioDecCreate before it goes to the IOP.
alignas(64) uint8_t g_zeros[AU_IOP_ZERO_SIZE];
#else
alignas(64) const uint8_t g_zeros[AU_IOP_ZERO_SIZE] = {};
#endif

int le32(const uint8_t* p) {
  return static_cast<int>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                          static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

void decodeHeader(AudioDec* ad) {
  const uint8_t* h = ad->hdrBytes;
  std::memcpy(ad->sshd.id, h, 4);
  ad->sshd.size = le32(h + 4);
  ad->sshd.type = le32(h + 8);
  ad->sshd.rate = le32(h + 12);
  ad->sshd.ch = le32(h + 16);
  ad->sshd.interSize = le32(h + 20);
  ad->sshd.loopStart = le32(h + 24);
  ad->sshd.loopEnd = le32(h + 28);
  std::memcpy(ad->ssbd.id, h + 32, 4);
  ad->ssbd.size = le32(h + 36);
}

// A header from a damaged file may hold any bytes: a byte that is no
// printable character is printed as '.'.
char printable(char c) { return c >= 0x20 && c < 0x7F ? c : '.'; }

void printHeader(const AudioDec* ad) {
  const SpuStreamHeader& s = ad->sshd;
  const SpuStreamBody& b = ad->ssbd;
  ZCore::dprintf("-------- audio information --------------------\n");
  ZCore::dprintf(
      "[%c%c%c%c]\n"
      "header size:                            %d\n"
      "type(0:PCM big, 1:PCM little, 2:ADPCM): %d\n"
      "sampling rate:                          %dHz\n"
      "channels:                               %d\n"
      "interleave size:                        %d\n"
      "interleave start block address:         %d\n"
      "interleave end block address:           %d\n",
      printable(s.id[0]), printable(s.id[1]), printable(s.id[2]), printable(s.id[3]), s.size, s.type, s.rate, s.ch,
      s.interSize, s.loopStart, s.loopEnd);
  ZCore::dprintf(
      "[%c%c%c%c]\n"
      "data size:                              %d\n",
      printable(b.id[0]), printable(b.id[1]), printable(b.id[2]), printable(b.id[3]), b.size);
}

// The address the driver reports (low 24 bits) as an offset in the IOP
// ring; -1 when the driver refused or the address lies outside the ring.
int ringOffset(const AudioDec* ad, int answer) {
  if (answer < 0) return -1;
  const int offset = (answer & 0xFFFFFF) - ad->iopBuff;
  return offset >= 0 && offset < ad->iopBuffSize ? offset : -1;
}

}  // namespace

int audioDecCreate(AudioDec* ad, uint8_t* buff, int buffSize, int iopBuffSize) {
  ad->state = AU_STATE_HEADER;
  std::memset(&ad->sshd, 0, sizeof ad->sshd);
  std::memset(&ad->ssbd, 0, sizeof ad->ssbd);
  std::memset(ad->hdrBytes, 0, sizeof ad->hdrBytes);
  ad->hdrCount = 0;
  ad->data = buff;
  ad->put = 0;
  ad->count = 0;
  ad->size = buffSize;
  ad->totalBytes = 0;
  ad->iopBuffSize = iopBuffSize;
  ad->iopLastPos = 0;
  ad->iopPausePos = 0;
  ad->totalBytesSent = 0;
  if (!g_adIopBuff) {
    g_adIopBuff = static_cast<int>(sceSifAllocIopHeap(static_cast<unsigned>(iopBuffSize)));
    if (!g_adIopBuff) {
      ZCore::dprintf("Cannot allocate IOP memory for ad->iopBuff\n");
      return 0;
    }
  }
  ad->iopBuff = g_adIopBuff;
  ZCore::dprintf("IOP memory 0x%08x(size:%d) is allocated\n", ad->iopBuff, iopBuffSize);
  if (!g_adIopZero) {
    g_adIopZero = static_cast<int>(sceSifAllocIopHeap(AU_IOP_ZERO_SIZE));
    if (!g_adIopZero) {
      ZCore::dprintf("Cannot allocate IOP memory ad->iopZero\n");
      return 0;
    }
  }
  ad->iopZero = g_adIopZero;
  ZCore::dprintf("IOP memory 0x%08x(size:%d) is allocated\n", ad->iopZero, AU_IOP_ZERO_SIZE);
#if defined(QUIMBLES_VARIANT_LATE2)
  std::memset(g_zeros, 0, sizeof g_zeros);
  sendToIOP(ad->iopZero, g_zeros, AU_IOP_ZERO_SIZE);
  changeMasterVolume(GameSound::scaleVol(GameSound::SNDTYPE_MOVIE, kFullVolume));
#else
  sendToIOP(ad->iopZero, g_zeros, AU_IOP_ZERO_SIZE);
#endif
  return 1;
}

int audioDecDelete(AudioDec* ad) {
  audioDecPause(ad);
#if defined(QUIMBLES_VARIANT_LATE2)
  changeMasterVolume(kFullVolume);
#endif
  return 1;
}

void audioDecPause(AudioDec* ad) {
  ad->state = AU_STATE_PAUSED;
  changeInputVolume(0);
  const int reached = ringOffset(ad, sceSdRemote(1, kBlockTrans, 0, kModeStop));
  if (reached >= 0) ad->iopPausePos = reached;
  // The processor's input area silent, so it does not go on playing what it
  // last received.
  sceSdRemote(1, kVoiceTrans, 0, kModeWrite, ad->iopZero, kInputArea, AU_IOP_ZERO_SIZE);
}

void audioDecResume(AudioDec* ad) {
  // The concept-art build scales the master volume instead (audioDecCreate).
  if constexpr (ZBuildVariant::kLate2)
    changeInputVolume(kFullVolume);
  else
    changeInputVolume(GameSound::scaleVol(GameSound::SNDTYPE_MOVIE, kFullVolume));
  sceSdRemote(1, kBlockTrans, 0, kModeWriteFromLoop, ad->iopBuff, ad->iopBuffSize / AU_UNIT * AU_UNIT,
              ad->iopBuff + ad->iopPausePos);
  ad->state = AU_STATE_PLAYING;
}

void audioDecStart(AudioDec* ad) { audioDecResume(ad); }

void audioDecReset(AudioDec* ad) {
  audioDecPause(ad);
  ad->state = AU_STATE_HEADER;
  ad->hdrCount = 0;
  ad->put = 0;
  ad->count = 0;
  ad->totalBytes = 0;
  ad->totalBytesSent = 0;
  ad->iopLastPos = 0;
  ad->iopPausePos = 0;
}

int audioDecBeginPut(AudioDec* ad, uint8_t** ptr0, int* len0, uint8_t** ptr1, int* len1) {
  if (ad->state == AU_STATE_HEADER) {
    *ptr0 = ad->hdrBytes + ad->hdrCount;
    *len0 = AU_HEADER_SIZE - ad->hdrCount;
    *ptr1 = ad->data;
    *len1 = ad->size;
    return *len0 + *len1;
  }
  const int free = ad->size - ad->count;
  *ptr0 = ad->data + ad->put;
  if (ad->put + free > ad->size) {
    *len0 = ad->size - ad->put;
    *ptr1 = ad->data;
    *len1 = free - *len0;
  } else {
    *len0 = free;
    *ptr1 = nullptr;
    *len1 = 0;
  }
  return free;
}

int audioDecEndPut(AudioDec* ad, int size) {
  if (size < 0) size = 0;
  if (ad->state == AU_STATE_HEADER) {
    const int header = std::min(AU_HEADER_SIZE - ad->hdrCount, size);
    ad->hdrCount += header;
    size -= header;
    if (ad->hdrCount == AU_HEADER_SIZE) {
      ad->state = AU_STATE_PRESET;
      decodeHeader(ad);
      printHeader(ad);
    }
  }
  size = std::min(size, ad->size - ad->count);
  ad->put = (ad->put + size) % ad->size;
  ad->count += size;
  ad->totalBytes += size;
  return 1;
}

bool audioDecIsPreset(AudioDec* ad) { return ad->totalBytesSent >= ad->iopBuffSize; }

int iopGetArea(AudioDec* ad, int* pd0, int* d0, int* pd1, int* d1) {
  *pd0 = *pd1 = 0;
  *d0 = *d1 = 0;
  if (ad->state == AU_STATE_PRESET) {
    const int room = ad->iopBuffSize - ad->totalBytesSent;
    if (room <= 0) return 0;
    *pd0 = ad->iopBuff + ad->totalBytesSent % ad->iopBuffSize;
    *d0 = room;
    return room;
  }
  const int position = ringOffset(ad, sceSdRemote(1, kBlockTransStatus, 0, 1));
  if (position < 0) return 0;
  // Everything behind the play position but the kilobyte just before it.
  int free = (position + ad->iopBuffSize - ad->iopLastPos - AU_UNIT) % ad->iopBuffSize;
  if (free < 0) return 0;
  free = free / AU_UNIT * AU_UNIT;
  *pd0 = ad->iopBuff + ad->iopLastPos;
  if (ad->iopLastPos + free > ad->iopBuffSize) {
    *d0 = ad->iopBuffSize - ad->iopLastPos;
    *pd1 = ad->iopBuff;
    *d1 = free - *d0;
  } else {
    *d0 = free;
  }
  return free;
}

int sendToIOP2area(int pd0, int d0, int pd1, int d1, const uint8_t* ps0, int s0, const uint8_t* ps1, int s1) {
  if (s0 + s1 > d0 + d1) return 0;
  const int dst[2] = {pd0, pd1};
  const int dlen[2] = {d0, d1};
  const uint8_t* src[2] = {ps0, ps1};
  const int slen[2] = {s0, s1};
  int di = 0, doff = 0, sent = 0;
  for (int si = 0; si < 2; ++si) {
    int soff = 0;
    while (soff < slen[si]) {
      while (doff == dlen[di]) {
        ++di;
        doff = 0;
      }
      const int n = std::min(slen[si] - soff, dlen[di] - doff);
      sent += sendToIOP(dst[di] + doff, src[si] + soff, n);
      soff += n;
      doff += n;
    }
  }
  return sent;
}

int audioDecSendToIOP(AudioDec* ad) {
  if (ad->state != AU_STATE_PRESET && ad->state != AU_STATE_PLAYING) return 0;
  int pd0, d0, pd1, d1;
  const int room = iopGetArea(ad, &pd0, &d0, &pd1, &d1);
  // The source: the whole kilobytes held, oldest first.
  const int held = ad->count / AU_UNIT * AU_UNIT;
  if (room < AU_UNIT || held < AU_UNIT) return 0;
  const int n = std::min(room, held);
  const int start = (ad->put - ad->count + ad->size) % ad->size;
  const int s0 = std::min(n, ad->size - start);
  const int s1 = n - s0;
  const int sent = sendToIOP2area(pd0, d0, pd1, d1, ad->data + start, s0, s1 ? ad->data : nullptr, s1);
  ad->count -= n;
  ad->totalBytesSent += n;
  ad->iopLastPos = (ad->iopLastPos + n) % ad->iopBuffSize;
  return sent;
}

void changeInputVolume(int volume) {
  sceSdRemote(1, kSetParam, kInputVolumeLeft, volume);
  sceSdRemote(1, kSetParam, kInputVolumeRight, volume);
}

#if defined(QUIMBLES_VARIANT_LATE2)
void changeMasterVolume(int volume) {
  for (int core = 0; core < 2; ++core) {
    sceSdRemote(1, kSetParam, kMasterVolumeLeft | core, volume);
    sceSdRemote(1, kSetParam, kMasterVolumeRight | core, volume);
  }
}
#endif

int sendToIOP(int dst, const uint8_t* src, int size) {
  if (size <= 0) return 0;
  FlushCache(0);
  SifDmaTransfer_t transfer;
  transfer.src = src;
  transfer.dest = static_cast<uint32_t>(dst);
  transfer.size = size;
  transfer.attr = 0;
  const unsigned int id = sceSifSetDma(&transfer, 1);
  for (int polls = 0; polls < kDmaPolls && sceSifDmaStat(id) >= 0; ++polls) {
  }
  return size;
}
