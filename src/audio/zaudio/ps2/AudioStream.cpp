#include "AudioStream.h"

#include <cstring>
#include <initializer_list>

#include "SRBMemory.h"
#include "SndInterface_Base.h"
#include "SndLibFile.h"
#include "ZAudioIOP.h"
#include "eesif.h"

namespace ZAudio {

namespace {

constexpr uint32_t kStreamFormatByte = 316;
constexpr uint32_t kStreamMarkerByte = 324;
constexpr u8 kMarkerReported = 0x04;

uint8_t statusByte(int n) { return static_cast<uint8_t>(statusWord(n / 4) >> (8 * (n % 4))); }

int slotOf(int handle) { return ((handle % ZAUDIO_PS2_MAX_STREAM) + ZAUDIO_PS2_MAX_STREAM) % ZAUDIO_PS2_MAX_STREAM; }

QueueItem* headOf(ZDList<QueueItem*>& list) {
  if (list.isEmpty()) return nullptr;
  ZDListIterator<QueueItem*> it(list);
  it.first();
  return it.currentItem();
}

QueueItem* tailOf(ZDList<QueueItem*>& list) {
  if (list.isEmpty()) return nullptr;
  ZDListIterator<QueueItem*> it(list);
  it.last();
  return it.currentItem();
}

// Removes item (by identity) from list; false when it is not there.
bool removeItem(ZDList<QueueItem*>& list, QueueItem* item) {
  ZDListIterator<QueueItem*> it(list);
  for (it.first(); !it.isDone(); it.next())
    if (it.currentItem() == item) return it.removeCurrent();
  return false;
}

void* iopPointer(uint32_t address) { return reinterpret_cast<void*>(static_cast<uintptr_t>(address)); }
uint32_t iopAddress(const uint8_t* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// Ring distance from a to b in a ring of n units.
u32 ringDistance(u32 a, u32 b, u32 n) { return b >= a ? b - a : b + (n - a); }

}  // namespace

AudioStream::AudioStream() {}

AudioStream::~AudioStream() {
  while (!m_Streams.isEmpty()) {
    ZDListIterator<Stream*> it(m_Streams);
    it.first();
    releaseItems(it.currentItem());
    it.removeCurrent();
  }
}

// ---- creation and destruction ----------------------------------------------

int AudioStream::create(u32 chunkSize, u32 numChunks, _PlayOptions* po) {
  if (m_Streams.getNumItems() >= ZAUDIO_PS2_MAX_STREAM) {
    ZAUDIO_REPORT(reporter(), "0", "PS2 Max Streams exceeded\n");
    return 0;
  }
  if (!recordFits(40)) {
    ZAUDIO_REPORT(reporter(), "g_xferbufDataCount + sizeof(pcd) < ZAUDIO_RPC_ARG_BUFFER_SIZE", nullptr);
    return 0;
  }
  int slot = 0;
  for (; slot < ZAUDIO_PS2_MAX_STREAM; ++slot) {
    bool used = false;
    ZDListIterator<Stream*> it(m_Streams);
    for (it.first(); !it.isDone(); it.next())
      if (slotOf(it.currentItem()->streamID) == slot) used = true;
    if (!used) break;
  }
  // The geometry: each violation is reported, and any of them refuses the
  // stream (a chunk size of 0 would divide by zero below, fewer than two
  // chunks would leave no ring).
  const uint64_t ring = numChunks >= 2 ? uint64_t{chunkSize} * ((numChunks - 2) / 2) : 0;
  const uint64_t total = uint64_t{chunkSize} * numChunks;
  bool ok = true;
  if (!(chunkSize >= 2048 && (chunkSize % 32) == 0)) {
    ZAUDIO_REPORT(reporter(), "chunkSize >= 2048 && (chunkSize % 32) == 0x00",
                  "Chunk size must be a minumum of 2048 and multiple of 32 bytes\n");
    ok = false;
  }
  if ((numChunks & 0x01) != 0) {
    ZAUDIO_REPORT(reporter(), "(numChunks & 0x01) == 0x00", "Stream must be a even number of chunks\n");
    ok = false;
  }
  if (chunkSize == 0 || ring % chunkSize != 0) {
    ZAUDIO_REPORT(reporter(), "(stream->size % stream->blocksize)==0", nullptr);
    ok = false;
  }
  if (chunkSize == 0 || ring / chunkSize >= 128) {
    ZAUDIO_REPORT(reporter(), "stream->size / stream->blocksize < 128", "Stream buffer too large!\n");
    ok = false;
  }
  if (chunkSize == 0 || ring / chunkSize < 2) {
    ZAUDIO_REPORT(reporter(), "stream->size / stream->blocksize >= 2", "Stream buffer too small!\n");
    ok = false;
  }
  if (total > 0xFFFFFFFFull) ok = false;
  if (!ok) return 0;

  Stream* s = SRB_NEW Stream;
  s->blocksize = chunkSize;
  s->numChunks = numChunks;
  s->size = static_cast<u32>(ring);
  s->m_needyFreeSpaceTrigger = static_cast<u32>(uint64_t{s->size} * 66 / 100);
  if (po) s->m_playOptions = *po;
  s->streamID = m_nextStreamID * ZAUDIO_PS2_MAX_STREAM + slot;
  s->m_platformHandle = sceSifAllocIopHeap(static_cast<unsigned>(total));
  if (!s->m_platformHandle) {
    ZAUDIO_REPORT(reporter(), "stream->m_platformHandle", nullptr);
    delete s;
    return 0;
  }
  s->IOPdiskTransferBuffer[1] = s->m_platformHandle + chunkSize * (numChunks - 1);
  s->IOPdiskTransferBuffer[0] = s->IOPdiskTransferBuffer[1] - chunkSize;
  s->IOPFillBufferIndex = 0;
  m_Streams.insertItemAtTail(s);
  ++m_nextStreamID;

  ZAudioRecord rec(40, ZAUDIO_CMD_STREAM_CREATE);
  rec.put32(4, static_cast<uint32_t>(s->streamID));
  rec.put32(8, s->m_platformHandle);
  rec.put32(12, chunkSize);
  rec.put32(16, numChunks);
  writePlayOptions(rec.bytes + 20, s->m_playOptions);
  appendRecord(reporter(), rec, "pcd");
  s->m_mostRecentMarkerData.flags = 0;
  s->m_awaitingCreate = 1;
  return s->streamID;
}

void AudioStream::releaseItems(Stream* s) {
  for (ZDList<QueueItem*>* list : {&s->m_buffered, &s->m_request}) {
    while (!list->isEmpty()) {
      QueueItem* item = nullptr;
      list->removeFromHead(&item);
      if (item->file) {
        // A cancelling item's read may still be landing in the stream's
        // transfer chunk: its operation ends before the IOP buffer goes.
        for (int polls = 0; item->file->pendingOperation() != SndLibFile::SNDLIB_FILEOP_NONE; ++polls) {
          if (polls >= kCancelWaitPolls) {
            ZAUDIO_REPORT(reporter(), "0", "Stream file operation did not end; its IOP buffer is kept\n");
            s->m_platformHandle = 0;
            break;
          }
          item->file->getStatus(nullptr);
        }
      }
      delete item;
    }
  }
}

int AudioStream::destroy(int handle) {
  if (purgeAll(handle) == SNDLIB_InvalidHandle) return SNDLIB_InvalidHandle;
  bool first = true;
  for (;;) {
    ZDListIterator<Stream*> it(m_Streams);
    Stream* s = findStream(handle, it);
    if (!s) break;
    if (first) {
      first = false;
      if (!sendStreamRecord(ZAUDIO_CMD_STREAM_DESTROY, handle, false, 0)) return SNDLIB_OperationFailed;
    }
    releaseItems(s);
    it.removeCurrent();
  }
  return SNDLIB_ErrOK;
}

// ---- queues ------------------------------------------------------------------

#if defined(QUIMBLES_VARIANT_EARLY)
int AudioStream::queueFile(const char* fileName, int handle, int startSize, u32 offset, SndLibFile* file) {
  // The whole file from the offset: its length is learnt when it opens.
  const u32 dataSize = 0;
#else
int AudioStream::queueFile(const char* fileName, int handle, int startSize, u32 offset, u32 dataSize,
                           SndLibFile* file) {
#endif
  if (handle == -1) return 0;
  Stream* s = findStream(handle);
  if (!s) return 0;
  if (!fileName || std::strlen(fileName) >= static_cast<size_t>(QueueItem::kFileNameSize)) {
    ZAUDIO_REPORT(reporter(), "strlen(fileName) < 256", "Stream file name too long\n");
    return 0;
  }
  QueueItem* item = SRB_NEW QueueItem;
  item->startSize = static_cast<u32>(startSize);
  item->requestID = m_nextRequestID++;
  std::strcpy(item->fileName, fileName);
  item->offset = offset;
  item->dataSize = dataSize;
  if (file) {
    item->file = file;
    item->usingUsersFileInstance = 1;
  } else {
    SndInterface_Base* si = SndInterface_Base::instance();
    item->file = si ? si->allocateFileHandle() : allocateFileHandle();
  }
  if (item->file) item->file->setPriority(s->m_normalFilePriority);
  item->state = QueueItem::STATE_WAITING_IN_QUEUE;
  s->m_request.insertItemAtTail(item);
  return item->requestID;
}

int AudioStream::queueMemory(uint8_t* source, int handle, int startSize, int dataSize) {
  if (handle == -1) return 0;
  Stream* s = findStream(handle);
  if (!s) return 0;
  QueueItem* item = SRB_NEW QueueItem;
  item->startSize = static_cast<u32>(startSize);
  item->requestID = m_nextRequestID++;
  item->pSource = source;
  item->dataSize = static_cast<u32>(dataSize < 0 ? 0 : dataSize);
  item->state = QueueItem::STATE_WAITING_IN_QUEUE;
  s->m_request.insertItemAtTail(item);
  return item->requestID;
}

int AudioStream::purgeAll(int handle) {
  ZDListIterator<Stream*> it(m_Streams);
  bool first = true;
  for (Stream* s = findStream(handle, it); s; s = findNextStream(handle, it)) {
    while (!s->m_buffered.isEmpty()) {
      QueueItem* item = nullptr;
      s->m_buffered.removeFromHead(&item);
      delete item;
    }
    ZDList<QueueItem*> keep;
    while (!s->m_request.isEmpty()) {
      QueueItem* item = nullptr;
      s->m_request.removeFromHead(&item);
      switch (item->state) {
        case QueueItem::STATE_UNUSED:
        case QueueItem::STATE_WAITING_IN_QUEUE:
        case QueueItem::STATE_PROCESSING_IDLE:
          delete item;
          continue;
        case QueueItem::STATE_PROCESSING_OPEN:
        case QueueItem::STATE_PROCESSING_READ:
        case QueueItem::STATE_PROCESSING_SEEK:
        case QueueItem::STATE_PROCESSING_LOOP:
          item->state = QueueItem::STATE_PROCESSING_CANCEL;
          break;
        case QueueItem::STATE_PROCESSING_CLOSE:
          item->state = QueueItem::STATE_PROCESSING_CANCEL_CLOSE;
          break;
        case QueueItem::STATE_PROCESSING_CANCEL:
        case QueueItem::STATE_PROCESSING_CANCEL_CLOSE:
          break;
        case QueueItem::STATE_BUFFERING_COMPLETE:
          ZAUDIO_REPORT(reporter(), "0", nullptr);
          break;
      }
      keep.insertItemAtTail(item);
    }
    while (!keep.isEmpty()) {
      QueueItem* item = nullptr;
      keep.removeFromHead(&item);
      s->m_request.insertItemAtTail(item);
    }
    if (first) {
      first = false;
      ZAudioRecord rec(8, ZAUDIO_CMD_STREAM_PURGE);
      rec.put32(4, static_cast<uint32_t>(handle));
      if (!appendRecord(reporter(), rec, "pcd")) return SNDLIB_OperationFailed;
    }
    s->m_waitingForStopToComplete = 1;
  }
  return first ? SNDLIB_InvalidHandle : SNDLIB_ErrOK;
}

// ---- controls ------------------------------------------------------------------

bool AudioStream::sendStreamRecord(uint32_t code, int handle, bool withValue, int32_t value) {
  ZAudioRecord rec(withValue ? 12 : 8, code);
  rec.put32(4, static_cast<uint32_t>(handle));
  if (withValue) rec.put32(8, static_cast<uint32_t>(value));
  return appendRecord(reporter(), rec, withValue ? "t_controllerCmdData" : "t_stopCmdData");
}

int AudioStream::pause(int handle) {
  ZDListIterator<Stream*> it(m_Streams);
  bool any = false, sent = false;
  for (Stream* s = findStream(handle, it); s; s = findNextStream(handle, it)) {
    any = true;
    if (s->m_isPaused) {
      reporter()->audioPrintf("Attempt to pause an already paused stream\n");
      continue;
    }
    s->m_isPaused = 1;
    if (!sent) {
      sent = true;
      if (!sendStreamRecord(ZAUDIO_CMD_STREAM_PAUSE, handle, false, 0)) return SNDLIB_OperationFailed;
    }
  }
  return any ? SNDLIB_ErrOK : SNDLIB_InvalidHandle;
}

int AudioStream::resume(int handle) {
  ZDListIterator<Stream*> it(m_Streams);
  bool any = false, sent = false;
  for (Stream* s = findStream(handle, it); s; s = findNextStream(handle, it)) {
    any = true;
    if (!s->m_isPaused) {
      reporter()->audioPrintf("Attempt to resume a stream that is not paused\n");
      continue;
    }
    s->m_isPaused = 0;
    if (!sent) {
      sent = true;
      if (!sendStreamRecord(ZAUDIO_CMD_STREAM_RESUME, handle, false, 0)) return SNDLIB_OperationFailed;
    }
  }
  return any ? SNDLIB_ErrOK : SNDLIB_InvalidHandle;
}

int AudioStream::setVolume(int handle, u8 vol) {
  if (vol > SNDLIB_MAX_VOL) {
    ZAUDIO_REPORT(reporter(), "vol >= 0 && vol <= SNDLIB_MAX_VOL", nullptr);
    vol = SNDLIB_MAX_VOL;
  }
  ZDListIterator<Stream*> it(m_Streams);
  bool any = false;
  for (Stream* s = findStream(handle, it); s; s = findNextStream(handle, it)) {
    s->m_playOptions.m_vol = static_cast<s8>(vol);
    any = true;
  }
  if (!any) return SNDLIB_InvalidHandle;
  return sendStreamRecord(ZAUDIO_CMD_STREAM_VOLUME, handle, true, vol) ? SNDLIB_ErrOK : SNDLIB_OperationFailed;
}

int AudioStream::setPitchBend(int handle, s16 bend) {
  int b = bend;
  if (b < SNDLIB_MIN_PITCHBEND || b > SNDLIB_MAX_PITCHBEND) {
    ZAUDIO_REPORT(reporter(), "bend >= SNDLIB_MIN_PITCHBEND && bend <= SNDLIB_MAX_PITCHBEND", nullptr);
    b = b < SNDLIB_MIN_PITCHBEND ? SNDLIB_MIN_PITCHBEND : SNDLIB_MAX_PITCHBEND;
  }
  ZDListIterator<Stream*> it(m_Streams);
  bool any = false;
  for (Stream* s = findStream(handle, it); s; s = findNextStream(handle, it)) {
    s->m_playOptions.m_bend = static_cast<s16>(b);
    any = true;
  }
  if (!any) return SNDLIB_InvalidHandle;
  return sendStreamRecord(ZAUDIO_CMD_STREAM_PITCHBEND, handle, true, b) ? SNDLIB_ErrOK : SNDLIB_OperationFailed;
}

int AudioStream::setAzimuth(int handle, s16 azimuth) {
  int a = azimuth;
  if (a < 0 || a >= 360) {
    ZAUDIO_REPORT(reporter(), "azimuth >= 0 && azimuth < 360", nullptr);
    a = a < 0 ? 0 : 359;
  }
  ZDListIterator<Stream*> it(m_Streams);
  bool any = false;
  for (Stream* s = findStream(handle, it); s; s = findNextStream(handle, it)) {
    s->m_playOptions.m_azimuth = static_cast<u16>(a);
    any = true;
  }
  if (!any) return SNDLIB_InvalidHandle;
  return sendStreamRecord(ZAUDIO_CMD_STREAM_AZIMUTH, handle, true, a) ? SNDLIB_ErrOK : SNDLIB_OperationFailed;
}

int AudioStream::setPan(int handle, s8 pan) {
  ZDListIterator<Stream*> it(m_Streams);
  bool any = false;
  for (Stream* s = findStream(handle, it); s; s = findNextStream(handle, it)) {
    s->m_playOptions.m_pan = pan;
    any = true;
  }
  if (!any) return SNDLIB_InvalidHandle;
  return sendStreamRecord(ZAUDIO_CMD_STREAM_PAN, handle, true, pan) ? SNDLIB_ErrOK : SNDLIB_OperationFailed;
}

// ---- the frame step ----------------------------------------------------------------

void AudioStream::readStatus(Stream* s) {
  const int slot = slotOf(s->streamID);
  const uint32_t word = statusWord(ZAUDIO_PS2_STATUS_STREAM_WORDS + slot);
  const s8 play = static_cast<s8>(word & 0xFF);
  const uint32_t address = word >> 8;
  const u32 blocks = s->blocksize ? s->size / s->blocksize : 0;
  s->m_lastPlayBlock = s->m_currentPlayBlock;
  const bool addressInRing = address >= s->m_platformHandle && address - s->m_platformHandle < s->size;
  const bool playInRing = play == -1 || (play >= 0 && static_cast<u32>(play) < blocks);
  if (addressInRing && playInRing) {
    s->m_statusValid = 1;
    s->m_currentPlayBlock = play;
    s->m_writeOffset = address - s->m_platformHandle;
  } else {
    // Outside the ring: the stream counts as stopped this frame.
    if (!s->m_reportedBadStatus) {
      s->m_reportedBadStatus = 1;
      ZAUDIO_REPORT(reporter(), "streamStatusInRing", "Stream status outside its ring\n");
    }
    s->m_statusValid = 0;
    s->m_currentPlayBlock = -1;
  }
  const uint8_t lo = statusByte(static_cast<int>(kStreamMarkerByte) + 2 * slot);
  const uint8_t hi = statusByte(static_cast<int>(kStreamMarkerByte) + 2 * slot + 1);
  s->m_mostRecentMarkerData.channel = hi;
  s->m_mostRecentMarkerData.value = lo;
  s->m_mostRecentMarkerData.flags |= kMarkerReported;
}

void AudioStream::update() {
  ZDListIterator<Stream*> it(m_Streams);
  for (it.first(); !it.isDone(); it.next()) {
    Stream* s = it.currentItem();
    if (s->m_awaitingCreate) {
      s->m_awaitingCreate = 0;
      s->m_statusValid = 0;
      s->m_lastPlayBlock = s->m_currentPlayBlock = -1;
      continue;
    }
    readStatus(s);
    if (s->m_statusValid) recoverBuffered(s);
    if (s->m_waitingForStopToComplete && s->m_currentPlayBlock == -1) {
      s->m_waitingForStopToComplete = 0;
      s->m_isPaused = 0;
    }
    if (s->m_waitingForStopToComplete || !s->m_statusValid) continue;
    if (QueueItem* head = headOf(s->m_request)) {
      processQueueItem(s, head);
      continue;
    }
    const u32 w = s->m_writeOffset;
    if (w % s->blocksize != 0) {
      const int wb = static_cast<int>(w / s->blocksize);
      const int c = s->m_currentPlayBlock;
      const int n = static_cast<int>(s->size / s->blocksize);
      const int d = wb >= c ? wb - c : wb + (n - c);
      if (d < 3) sendStreamRecord(ZAUDIO_CMD_STREAM_END, s->streamID, false, 0);
    }
  }
}

void AudioStream::recoverBuffered(Stream* s) {
  if (s->m_buffered.isEmpty()) return;
  QueueItem* lastItem = tailOf(s->m_buffered);
  if (lastItem->lastWrittenBlock == -1) lastItem->lastWrittenBlock = static_cast<int>(s->m_writeOffset / s->blocksize);
  const int last = s->m_lastPlayBlock, cur = s->m_currentPlayBlock;
  const int slot = slotOf(s->streamID);
  const bool lastItemUnplayed = (statusByte(static_cast<int>(kStreamFormatByte) + slot) & 0x40) != 0;
  while (QueueItem* item = headOf(s->m_buffered)) {
    const int lwb = item->lastWrittenBlock;
    bool finished;
    if (cur == last)
      finished = lwb == last && s->m_request.getNumItems() + s->m_buffered.getNumItems() == 1 && !lastItemUnplayed;
    else if (lwb >= last)
      finished = lwb < cur || cur < last;
    else
      finished = lwb < cur && cur < last;
    if (!finished) break;
    s->m_buffered.removeFromHead(nullptr);
    delete item;
  }
}

void AudioStream::processQueueItem(Stream* s, QueueItem* item) {
  const u32 w = s->m_writeOffset;
  const u32 p = s->m_currentPlayBlock >= 0 ? static_cast<u32>(s->m_currentPlayBlock) * s->blocksize : w;
  const u32 free = w < p ? p - w : p + (s->size - w);
  const bool fileItem = item->pSource == nullptr;
  if (fileItem && item->file)
    item->file->setPriority(free > s->m_needyFreeSpaceTrigger ? s->m_needyFilePriority : s->m_normalFilePriority);
  if (free <= s->blocksize) return;
  if (!fileItem) {
    bufferMemory(s, item, w);
    return;
  }
  bufferFile(s, item, w);
  QueueItem* next = headOf(s->m_request);
  if (!next || next->pSource != nullptr) return;
  switch (next->state) {
    case QueueItem::STATE_WAITING_IN_QUEUE:
      bufferFile(s, next, 0);
      break;
    case QueueItem::STATE_PROCESSING_IDLE:
      if (free >= 3 * s->blocksize) bufferFile(s, next, 0);
      break;
    case QueueItem::STATE_UNUSED:
    case QueueItem::STATE_BUFFERING_COMPLETE:
      ZAUDIO_REPORT(reporter(), "0", nullptr);
      break;
    default:
      break;
  }
}

bool AudioStream::sendTransfer(Stream* s, QueueItem* item, uint32_t source, u32 writeOffset, u32 bytes) {
  ZAudioRecord rec(24, ZAUDIO_CMD_STREAM_BUFFER);
  rec.put32(4, static_cast<uint32_t>(s->streamID));
  rec.put32(8, source);
  rec.put32(12, s->m_platformHandle + writeOffset);
  rec.put8(16, item->sizeRead == 0 ? 1 : 0);
  rec.put32(20, bytes);
  return appendRecord(reporter(), rec, "pcd");
}

void AudioStream::moveToBuffered(Stream* s, QueueItem* item) {
  removeItem(s->m_request, item);
  s->m_buffered.insertItemAtTail(item);
  item->state = QueueItem::STATE_BUFFERING_COMPLETE;
}

void AudioStream::dropItem(Stream* s, QueueItem* item, const char* message) {
  ZAUDIO_REPORT(reporter(), "0", message);
  removeItem(s->m_request, item);
  delete item;
}

void AudioStream::bufferMemory(Stream* s, QueueItem* item, u32 w) {
  const u32 remaining = item->dataSize > item->sizeRead ? item->dataSize - item->sizeRead : 0;
  const u32 n = remaining < s->blocksize ? remaining : s->blocksize;
  if (n == 0) {
    // An empty memory item has nothing to hand over: it ends here.
    ZAUDIO_REPORT(reporter(), "xferSize", nullptr);
    moveToBuffered(s, item);
    return;
  }
  if (!sendTransfer(s, item, iopAddress(item->pSource) + item->sizeRead, w, n)) return;
  item->sizeRead += n;
  if (item->sizeRead >= item->dataSize) {
    if (s->m_playOptions.m_looping)
      item->sizeRead = 0;
    else
      moveToBuffered(s, item);
  }
}

void AudioStream::startRead(Stream* s, QueueItem* item) {
  const u32 remaining = item->dataSize > item->sizeRead ? item->dataSize - item->sizeRead : 0;
  const u32 n = remaining < s->blocksize ? remaining : s->blocksize;
  if (n == 0) {
    // Nothing left to read (an empty file): the item ends.
    ZAUDIO_REPORT(reporter(), "xferSize", nullptr);
    item->file->close();
    item->state = QueueItem::STATE_PROCESSING_CLOSE;
    return;
  }
  item->file->read(iopPointer(s->IOPdiskTransferBuffer[s->IOPFillBufferIndex]), static_cast<int>(n),
                   SndLibFile::SNDLIB_FILE_BUFFER_TYPE_IOP);
  item->state = QueueItem::STATE_PROCESSING_READ;
}

void AudioStream::bufferFile(Stream* s, QueueItem* item, u32 w) {
  SndLibFile* f = item->file;
  if (!f) {
    dropItem(s, item, "Failed to open streamer file\n");
    return;
  }
  long result = 0;
  switch (item->state) {
    case QueueItem::STATE_WAITING_IN_QUEUE:
      f->open(item->fileName, SndLibFile::SNDLIB_FILE_MODE_READ);
      item->state = QueueItem::STATE_PROCESSING_OPEN;
      return;
    case QueueItem::STATE_PROCESSING_IDLE:
      startRead(s, item);
      return;
    case QueueItem::STATE_PROCESSING_OPEN: {
      const SndLibFile::e_SndLibFileStatus st = f->getStatus(&result);
      if (st == SndLibFile::SNDLIB_FILE_STATUS_PENDING) return;
      if (st != SndLibFile::SNDLIB_FILE_STATUS_COMPLETE) {
        dropItem(s, item, "Failed to open streamer file\n");
        return;
      }
      if (item->offset != 0) {
        f->seekAbsolute(item->offset);
        item->state = QueueItem::STATE_PROCESSING_SEEK;
        return;
      }
      if (item->dataSize == 0) {
        const long length = f->getLength();
        item->dataSize = length > 0 ? static_cast<u32>(length) : 0;
      }
      startRead(s, item);
      return;
    }
    case QueueItem::STATE_PROCESSING_SEEK: {
      const SndLibFile::e_SndLibFileStatus st = f->getStatus(&result);
      if (st == SndLibFile::SNDLIB_FILE_STATUS_PENDING) return;
      if (st != SndLibFile::SNDLIB_FILE_STATUS_COMPLETE) {
        dropItem(s, item, "Seek error on streamer file\n");
        return;
      }
      if (item->dataSize == 0) {
        const long length = f->getLength();
        item->dataSize = length > 0 ? static_cast<u32>(length) : 0;
      }
      startRead(s, item);
      return;
    }
    case QueueItem::STATE_PROCESSING_READ: {
      long bytes = item->m_pendingReadBytes;
      if (bytes < 0) {
        const SndLibFile::e_SndLibFileStatus st = f->getStatus(&result);
        if (st == SndLibFile::SNDLIB_FILE_STATUS_PENDING) return;
        if (st != SndLibFile::SNDLIB_FILE_STATUS_COMPLETE) {
          dropItem(s, item, "Read error on streamer file\n");
          return;
        }
        bytes = result;
      }
      const u32 wanted = item->dataSize > item->sizeRead ? item->dataSize - item->sizeRead : 0;
      const u32 asked = wanted < s->blocksize ? wanted : s->blocksize;
      if (bytes > static_cast<long>(asked)) bytes = asked;
      bool ended = false;
      if (bytes > 0) {
        if (!sendTransfer(s, item, s->IOPdiskTransferBuffer[s->IOPFillBufferIndex], w, static_cast<u32>(bytes))) {
          item->m_pendingReadBytes = bytes;
          return;
        }
        s->IOPFillBufferIndex ^= 1;
        item->sizeRead += static_cast<u32>(bytes);
      }
      item->m_pendingReadBytes = -1;
      // A short or empty read means the file ended early: the item ends
      // with what it delivered (and does not loop on a broken file).
      if (static_cast<u32>(bytes) < asked) ended = true;
      if (ended) {
        f->close();
        item->state = QueueItem::STATE_PROCESSING_CLOSE;
      } else if (item->sizeRead >= item->dataSize) {
        f->close();
        if (s->m_playOptions.m_looping) {
          item->sizeRead = 0;
          item->state = QueueItem::STATE_PROCESSING_LOOP;
        } else {
          item->state = QueueItem::STATE_PROCESSING_CLOSE;
        }
      } else {
        item->state = QueueItem::STATE_PROCESSING_IDLE;
      }
      return;
    }
    case QueueItem::STATE_PROCESSING_CLOSE: {
      const SndLibFile::e_SndLibFileStatus st = f->getStatus(&result);
      if (st == SndLibFile::SNDLIB_FILE_STATUS_PENDING) return;
      if (st != SndLibFile::SNDLIB_FILE_STATUS_COMPLETE && st != SndLibFile::SNDLIB_FILE_STATUS_NO_OPERATION) {
        dropItem(s, item, "Close error on streamer file\n");
        return;
      }
      moveToBuffered(s, item);
      return;
    }
    case QueueItem::STATE_PROCESSING_LOOP: {
      const SndLibFile::e_SndLibFileStatus st = f->getStatus(&result);
      if (st == SndLibFile::SNDLIB_FILE_STATUS_PENDING) return;
      if (st != SndLibFile::SNDLIB_FILE_STATUS_COMPLETE && st != SndLibFile::SNDLIB_FILE_STATUS_NO_OPERATION) {
        dropItem(s, item, "Close error on streamer file\n");
        return;
      }
      f->open(item->fileName, SndLibFile::SNDLIB_FILE_MODE_READ);
      item->state = QueueItem::STATE_PROCESSING_OPEN;
      return;
    }
    case QueueItem::STATE_PROCESSING_CANCEL: {
      // A completed read whose record never went out has nothing pending.
      if (f->pendingOperation() != SndLibFile::SNDLIB_FILEOP_NONE) {
        const SndLibFile::e_SndLibFileStatus st = f->getStatus(&result);
        if (st == SndLibFile::SNDLIB_FILE_STATUS_PENDING) return;
        if (st != SndLibFile::SNDLIB_FILE_STATUS_COMPLETE) {
          dropItem(s, item, "Cancel error on streamer file\n");
          return;
        }
      }
      item->m_pendingReadBytes = -1;
      f->close();
      // A file that is no longer open (its looping close had finished, or
      // its open failed) issues no close: there is nothing to wait for.
      if (f->pendingOperation() == SndLibFile::SNDLIB_FILEOP_NONE) {
        removeItem(s->m_request, item);
        delete item;
        return;
      }
      item->state = QueueItem::STATE_PROCESSING_CANCEL_CLOSE;
      return;
    }
    case QueueItem::STATE_PROCESSING_CANCEL_CLOSE: {
      // A close is only waited for when one was issued.
      if (f->pendingOperation() == SndLibFile::SNDLIB_FILEOP_NONE) {
        removeItem(s->m_request, item);
        delete item;
        return;
      }
      const SndLibFile::e_SndLibFileStatus st = f->getStatus(&result);
      if (st == SndLibFile::SNDLIB_FILE_STATUS_PENDING) return;
      if (st != SndLibFile::SNDLIB_FILE_STATUS_COMPLETE && st != SndLibFile::SNDLIB_FILE_STATUS_NO_OPERATION) {
        dropItem(s, item, "Close error on streamer file\n");
        return;
      }
      removeItem(s->m_request, item);
      delete item;
      return;
    }
    case QueueItem::STATE_UNUSED:
    case QueueItem::STATE_BUFFERING_COMPLETE:
      ZAUDIO_REPORT(reporter(), "0", nullptr);
      return;
  }
}

// ---- what the module's report means ----------------------------------------------

int AudioStream::getMSecRemaining(Stream* s, QueueItem* item) {
  const int slot = slotOf(s->streamID);
  const uint8_t format = statusByte(static_cast<int>(kStreamFormatByte) + slot);
  const int rate = format & 0x3F;
  const int channels = (format & 0x80) ? 2 : 1;
  if (rate == 0 || s->m_currentPlayBlock == -1 || !s->m_statusValid) return -1;
  const u32 p = static_cast<u32>(s->m_currentPlayBlock) * s->blocksize;
  const u32 w = s->m_writeOffset;
  int32_t bytes;
  if (item->lastWrittenBlock == -1) {
    const u32 left = item->dataSize > item->sizeRead ? item->dataSize - item->sizeRead : 0;
    bytes = static_cast<int32_t>(ringDistance(p, w, s->size) + left);
  } else {
    bytes = static_cast<int32_t>(ringDistance(p, static_cast<u32>(item->lastWrittenBlock) * s->blocksize, s->size));
  }
  int32_t t = static_cast<int32_t>(static_cast<uint32_t>(bytes) * 56u);
  t = t / 16;
  t = t / 2;
  t = t / channels;
  return t / rate;
}

int AudioStream::getStreamDebugStatus(int handle) {
  if (handle <= 0) return -1;
  int writeBlock = 65535;
  if (Stream* s = findStream(handle)) writeBlock = static_cast<int>((s->m_writeOffset / s->blocksize) & 0xFFFF);
  const uint32_t play = statusWord(ZAUDIO_PS2_STATUS_STREAM_WORDS + slotOf(handle)) & 0xFF;
  return static_cast<int>((static_cast<uint32_t>(writeBlock) << 16) | play);
}

}  // namespace ZAudio
