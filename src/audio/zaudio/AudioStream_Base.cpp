/*
 * Resolves stream handles to entries of m_Streams and answers queries or applies settings on what
 * it finds. The setters pair findStream with findNextStream on one iterator, so a single loop
 * serves one handle or all streams. Queue queries read m_buffered before m_request, since the item
 * being heard sits at the head of m_buffered, or at the head of m_request while nothing is
 * buffered. The play calls purge first and then queue, leaving both steps to the derived class.
 * The setters here only change fields of Stream and send nothing themselves.
 */
#include "AudioStream_Base.h"

#include <cstring>

#include "SndInterface_Base.h"
#include "SndLibFile.h"
#include "eesif.h"

namespace ZAudio {

namespace {

// Deleter handed to each item's marker list. Taking the pointer by reference lets it null the
// caller's copy, so a second call on the same variable does nothing.
void deleteMarker(_markerData*& m) {
  delete m;
  m = nullptr;
}

void deleteStream(Stream*& s) {
  delete s;
  s = nullptr;
}

}  // namespace

// The -1 values mean "none yet", because 0 is a valid block index and a valid byte count.
QueueItem::QueueItem()
    : sizeRead(0),
      startSize(0),
      pSource(nullptr),
      requestID(0),
      file(nullptr),
      dataSize(0),
      fileName(),
      offset(0),
      lastWrittenBlock(-1),
      usingUsersFileInstance(0),
      state(STATE_UNUSED),
      m_markerLists(deleteMarker),
      m_pendingReadBytes(-1) {}

QueueItem::~QueueItem() {
  // A caller's file is only forgotten here, never deleted, so it can be used again after the item
  // is gone.
  if (file && !usingUsersFileInstance) delete file;
  file = nullptr;
}

Stream::Stream()
    : m_platformHandle(0),
      IOPdiskTransferBuffer(),
      IOPFillBufferIndex(0),
      size(0),
      m_playOptions(),
      streamID(0),
      blocksize(0),
      numChunks(0),
      nextChunkID(0),
      m_normalFilePriority(0),
      m_needyFilePriority(1),
      m_needyFreeSpaceTrigger(0),
      m_isPaused(0),
      m_waitingForStopToComplete(0),
      m_currentPlayBlock(-1),
      m_lastPlayBlock(-1),
      m_mostRecentMarkerData(),
      m_writeOffset(0),
      m_statusValid(0),
      m_awaitingCreate(0),
      m_reportedBadStatus(0) {}

Stream::~Stream() {
  // A zero handle means no IOP buffer was obtained, so there is nothing to free.
  if (m_platformHandle) sceSifFreeIopHeap(m_platformHandle);
  m_platformHandle = 0;
}

// Request ids start at 1, which leaves 0 free for getCurrentQueueItem to mean an empty queue and
// lets getQueueItemStatus reject ids of 0 or less.
AudioStream_Base::AudioStream_Base() : m_nextStreamID(1), m_nextRequestID(1), m_Streams(deleteStream) {}

AudioStream_Base::~AudioStream_Base() {}

ZAudio_Base* AudioStream_Base::reporter() {
  SndInterface_Base* si = SndInterface_Base::instance();
  return si ? static_cast<ZAudio_Base*>(si) : this;
}

// Restarts the iterator from the head, so it begins a search and cannot continue one. On a match
// the iterator stays on that stream, which is where findNextStream picks up.
Stream* AudioStream_Base::findStream(int handle, ZDListIterator<Stream*>& it) {
  for (it.first(); !it.isDone(); it.next())
    if (handle == -1 || it.currentItem()->streamID == handle) return it.currentItem();
  return nullptr;
}

Stream* AudioStream_Base::findNextStream(int handle, ZDListIterator<Stream*>& it) {
  if (it.isDone()) return nullptr;
  // Steps past the current stream before comparing; without this the setter loops would find the
  // same stream forever. With a specific handle the scan normally runs to the end and returns
  // null, ending the loop after one pass.
  for (it.next(); !it.isDone(); it.next())
    if (handle == -1 || it.currentItem()->streamID == handle) return it.currentItem();
  return nullptr;
}

Stream* AudioStream_Base::findStream(int handle) {
  ZDListIterator<Stream*> it(m_Streams);
  return findStream(handle, it);
}

#if defined(QUIMBLES_VARIANT_EARLY)
int AudioStream_Base::playFile(const char* fileName, int handle, int startSize, u32 offset, SndLibFile* file) {
  purgeAll(handle);
  return queueFile(fileName, handle, startSize, offset, file);
}
#else
int AudioStream_Base::playFile(const char* fileName, int handle, int startSize, u32 offset, u32 dataSize,
                               SndLibFile* file) {
  // Purging has to come first: after queueFile it would take the new item as well. The caller gets
  // queueFile's result.
  purgeAll(handle);
  return queueFile(fileName, handle, startSize, offset, dataSize, file);
}
#endif

int AudioStream_Base::playMemory(uint8_t* source, int handle, int startSize, int dataSize) {
  purgeAll(handle);
  return queueMemory(source, handle, startSize, dataSize);
}

int AudioStream_Base::getPlayInfo(int handle, _PlayOptions* out) {
  // findStream would take -1 as the first stream in the list, so a query about one particular
  // stream has to refuse it beforehand.
  if (handle == -1) return SNDLIB_InvalidHandle;
  Stream* s = findStream(handle);
  if (!s) return SNDLIB_InvalidHandle;
  // The caller receives a copy, so changing it does not affect the stream. A null out turns the
  // call into a plain test of the handle.
  if (out) *out = s->m_playOptions;
  return SNDLIB_ErrOK;
}

int AudioStream_Base::getNumItemsQueued(int handle) {
  if (handle == -1) return SNDLIB_InvalidHandle;
  Stream* s = findStream(handle);
  if (!s) return SNDLIB_InvalidHandle;
  // Counts the item now playing as well as those waiting.
  return s->m_request.getNumItems() + s->m_buffered.getNumItems();
}

int AudioStream_Base::getCurrentQueueItem(int handle) {
  if (handle == -1) return SNDLIB_InvalidHandle;
  Stream* s = findStream(handle);
  if (!s) return SNDLIB_InvalidHandle;
  if (!s->m_buffered.isEmpty()) {
    ZDListIterator<QueueItem*> it(s->m_buffered);
    it.first();
    return it.currentItem()->requestID;
  }
  if (!s->m_request.isEmpty()) {
    ZDListIterator<QueueItem*> it(s->m_request);
    it.first();
    return it.currentItem()->requestID;
  }
  return 0;
}

#if defined(QUIMBLES_VARIANT_EARLY)
int AudioStream_Base::getQueueItemStatus(int handle, int requestID, u32* out) {
  if (out) *out = 0;
  Stream* s = findStream(handle);
  // Ids from m_nextRequestID upwards have not been handed out yet, so they are invalid rather than
  // stopped.
  if (!s || requestID <= 0 || requestID >= m_nextRequestID) return SNDLIB_STREAM_QITEM_STATUS_INVALID_HANDLE;
  if (s->m_isPaused) return SNDLIB_STREAM_QITEM_STATUS_PAUSED;
  bool first = true;
  ZDListIterator<QueueItem*> b(s->m_buffered);
  for (b.first(); !b.isDone(); b.next(), first = false)
    if (b.currentItem()->requestID == requestID)
      return first ? SNDLIB_STREAM_QITEM_STATUS_PLAYING : SNDLIB_STREAM_QITEM_STATUS_BUFFERING;
  first = true;
  ZDListIterator<QueueItem*> r(s->m_request);
  for (r.first(); !r.isDone(); r.next(), first = false) {
    if (r.currentItem()->requestID != requestID) continue;
    if (!first) return SNDLIB_STREAM_QITEM_STATUS_QUEUED;
    return s->m_buffered.isEmpty() ? SNDLIB_STREAM_QITEM_STATUS_PLAYING : SNDLIB_STREAM_QITEM_STATUS_BUFFERING;
  }
  return SNDLIB_STREAM_QITEM_STATUS_STOPPED;
}
#else
// The answer depends on list and position. With ids 5 and 6 in m_buffered and 7 and 8 in
// m_request, 5 is playing, 6 and 7 are buffering, 8 is queued, and 4, found in neither list, has
// stopped. If m_buffered were empty, 7 would be playing and 8 queued. The time remaining is
// computed only for the playing item, is 0 for a stopped one and stays -1 otherwise.
int AudioStream_Base::getQueueItemStatus(int handle, int requestID, int* msecRemaining) {
  if (msecRemaining) *msecRemaining = -1;
  if (handle == -1) return SNDLIB_STREAM_QITEM_STATUS_INVALID_HANDLE;
  Stream* s = findStream(handle);
  if (!s || requestID <= 0 || requestID >= m_nextRequestID) return SNDLIB_STREAM_QITEM_STATUS_INVALID_HANDLE;
  // Tested before the lists are searched, so on a paused stream any id already issued reports
  // paused, even one that has finished.
  if (s->m_isPaused) return SNDLIB_STREAM_QITEM_STATUS_PAUSED;
  bool first = true;
  ZDListIterator<QueueItem*> b(s->m_buffered);
  for (b.first(); !b.isDone(); b.next(), first = false) {
    QueueItem* item = b.currentItem();
    if (item->requestID != requestID) continue;
    if (!first) return SNDLIB_STREAM_QITEM_STATUS_BUFFERING;
    if (msecRemaining) *msecRemaining = getMSecRemaining(s, item);
    return SNDLIB_STREAM_QITEM_STATUS_PLAYING;
  }
  first = true;
  ZDListIterator<QueueItem*> r(s->m_request);
  for (r.first(); !r.isDone(); r.next(), first = false) {
    QueueItem* item = r.currentItem();
    if (item->requestID != requestID) continue;
    if (!first) return SNDLIB_STREAM_QITEM_STATUS_QUEUED;
    // The head of m_request counts as playing only when no earlier item still has data in the
    // ring.
    if (!s->m_buffered.isEmpty()) return SNDLIB_STREAM_QITEM_STATUS_BUFFERING;
    if (msecRemaining) *msecRemaining = getMSecRemaining(s, item);
    return SNDLIB_STREAM_QITEM_STATUS_PLAYING;
  }
  if (msecRemaining) *msecRemaining = 0;
  return SNDLIB_STREAM_QITEM_STATUS_STOPPED;
}
#endif

int AudioStream_Base::setNormalFilePriority(int handle, int priority) {
  ZDListIterator<Stream*> it(m_Streams);
  bool any = false;
  for (Stream* s = findStream(handle, it); s; s = findNextStream(handle, it)) {
    s->m_normalFilePriority = priority;
    any = true;
  }
  return any ? SNDLIB_ErrOK : SNDLIB_InvalidHandle;
}

int AudioStream_Base::setNeedyFilePriority(int handle, int priority) {
  ZDListIterator<Stream*> it(m_Streams);
  bool any = false;
  for (Stream* s = findStream(handle, it); s; s = findNextStream(handle, it)) {
    s->m_needyFilePriority = priority;
    any = true;
  }
  return any ? SNDLIB_ErrOK : SNDLIB_InvalidHandle;
}

int AudioStream_Base::setNeedyUnfilledTriggerPercentage(int handle, u8 percent) {
  if (percent > 100) {
    ZAUDIO_REPORT(reporter(), "percent <= 100", nullptr);
    return SNDLIB_OutOfRange;
  }
  ZDListIterator<Stream*> it(m_Streams);
  bool any = false;
  for (Stream* s = findStream(handle, it); s; s = findNextStream(handle, it)) {
    // Multiplies before dividing to keep the fraction: a ring of 65536 bytes at 25 percent gives
    // 16384. The product fits 32 bits for rings up to 42949672 bytes. The result is a byte count
    // taken from the present size, not a stored percentage.
    s->m_needyFreeSpaceTrigger = s->size * percent / 100u;
    any = true;
  }
  return any ? SNDLIB_ErrOK : SNDLIB_InvalidHandle;
}

int AudioStream_Base::getMostRecentMarkerData(int handle, u8* value, u8* channel) {
  if (handle == -1) return SNDLIB_InvalidHandle;
  Stream* s = findStream(handle);
  if (!s) return SNDLIB_InvalidHandle;
  // Until the first marker arrives both outputs read 0 and the call still succeeds.
  const bool set = (s->m_mostRecentMarkerData.flags & 0x04) != 0;
  if (value) *value = set ? s->m_mostRecentMarkerData.value : 0;
  if (channel) *channel = set ? s->m_mostRecentMarkerData.channel : 0;
  return SNDLIB_ErrOK;
}

int AudioStream_Base::setLoop(int handle, int loop) {
  ZDListIterator<Stream*> it(m_Streams);
  bool any = false;
  for (Stream* s = findStream(handle, it); s; s = findNextStream(handle, it)) {
    // Any nonzero argument is stored as 1. getPlayInfo copies the same options, so it shows the
    // change at once.
    s->m_playOptions.m_looping = loop ? 1 : 0;
    any = true;
  }
  return any ? SNDLIB_ErrOK : SNDLIB_InvalidHandle;
}

}  // namespace ZAudio
