// AudioStream_Base: the portable front of the library's audio streams.
//
// A stream plays long sounds (music, speech, announcements) that never lie
// whole in sound memory: its queue items, files or blocks already in IOP
// memory, are fed piece by piece into a ring in IOP memory from which the
// audio module plays, one item after the other without a gap. This class
// keeps the list of streams in creation order, finds them by handle (-1
// names every stream), answers the queue queries and holds the portable
// setters (file priorities, the needy trigger, looping, markers). The
// console implementation (ps2/AudioStream) creates and destroys streams,
// queues and purges items, sends the controls and feeds the rings once a
// frame.
//
// Handles: streamID = m_nextStreamID * 8 + slot, the slot (0-7) being the
// stream's entry in the module's per-stream status. Request ids number the
// queue items from 1.
//
// Ownership: the object owns its streams, a stream its queue items, an item
// its file unless the caller gave it (usingUsersFileInstance), and a stream
// its IOP buffer.
//
// Main thread only.
#pragma once
#include <cstdint>

#include "SndTypes.h"
#include "ZAudio_Base.h"
#include "ZDList.h"

namespace ZAudio {

class SndLibFile;

// Answers of getQueueItemStatus.
enum _e_StreamQueueItemStatus {
  SNDLIB_STREAM_QITEM_STATUS_INVALID_HANDLE = -249,
  SNDLIB_STREAM_QITEM_STATUS_QUEUED = 0,
  SNDLIB_STREAM_QITEM_STATUS_BUFFERING = 1,
  SNDLIB_STREAM_QITEM_STATUS_PLAYING = 2,
  SNDLIB_STREAM_QITEM_STATUS_STOPPED = 3,
  SNDLIB_STREAM_QITEM_STATUS_PAUSED = 4,
};

// The latest marker the module met in a stream. Bit 2 of flags: a marker
// has been reported since create.
struct _markerData {
  u32 msec;
  u8 channel;
  u8 value;
  u8 flags;
  u8 unused;
};

// One queued piece of sound: a file (read through a SndLibFile) or a block
// of data in IOP memory.
class QueueItem : public ZAudio_Base {
 public:
  enum e_state {
    STATE_UNUSED = 0,
    STATE_WAITING_IN_QUEUE = 1,
    STATE_PROCESSING_IDLE = 2,
    STATE_PROCESSING_OPEN = 3,
    STATE_PROCESSING_READ = 4,
    STATE_PROCESSING_CLOSE = 5,
    STATE_PROCESSING_SEEK = 6,
    STATE_PROCESSING_LOOP = 7,
    STATE_BUFFERING_COMPLETE = 8,
    STATE_PROCESSING_CANCEL = 9,
    STATE_PROCESSING_CANCEL_CLOSE = 10,
  };
  static constexpr int kFileNameSize = 256;

  QueueItem();
  // Deletes the file unless it is the caller's, and the marker records.
  ~QueueItem() override;

  u32 sizeRead;
  u32 startSize;
  // A memory item's data: an IOP address carried in the pointer, never
  // dereferenced by the library. Null for a file item.
  uint8_t* pSource;
  int requestID;
  SndLibFile* file;
  u32 dataSize;
  char fileName[kFileNameSize];
  u32 offset;
  int lastWrittenBlock;
  u8 usingUsersFileInstance;
  e_state state;
  ZDList<_markerData*> m_markerLists;

  // A file read that completed while its transfer record did not fit: its
  // byte count, kept until the record is made (-1 when none).
  long m_pendingReadBytes;
};

// One stream.
class Stream : public ZAudio_Base {
 public:
  Stream();
  // Frees the IOP buffer and lets go of the queue lists (the owner deletes
  // the items before).
  ~Stream() override;

  uint32_t m_platformHandle;
  uint32_t IOPdiskTransferBuffer[2];
  u8 IOPFillBufferIndex;
  u32 size;
  _PlayOptions m_playOptions;
  int streamID;
  u32 blocksize;
  u32 numChunks;
  u32 nextChunkID;
  int m_normalFilePriority;
  int m_needyFilePriority;
  u32 m_needyFreeSpaceTrigger;
  ZDList<QueueItem*> m_request;
  ZDList<QueueItem*> m_buffered;
  u8 m_isPaused;
  u8 m_waitingForStopToComplete;
  s8 m_currentPlayBlock;
  s8 m_lastPlayBlock;
  _markerData m_mostRecentMarkerData;

  // This frame's write offset from the module's report (bytes from
  // m_platformHandle), valid when m_statusValid is set.
  u32 m_writeOffset;
  // The module's report for this stream was inside the ring this frame.
  u8 m_statusValid;
  // The creation record has not reached the module yet: the status read in
  // the first frame step after create still describes the slot's past.
  u8 m_awaitingCreate;
  // A report outside the ring has been reported (once per stream).
  u8 m_reportedBadStatus;
};

class AudioStream_Base : public ZAudio_Base {
 public:
  AudioStream_Base();
  ~AudioStream_Base() override;

  virtual void update() = 0;                                                   // 5
  virtual int create(u32 chunkSize, u32 numChunks, _PlayOptions* po) = 0;      // 6
  virtual int destroy(int handle) = 0;                                         // 7
#if defined(QUIMBLES_VARIANT_EARLY)
  // The item plays its file from the offset to the end.
  virtual int queueFile(const char* fileName, int handle, int startSize, u32 offset, SndLibFile* file) = 0;  // 8
  virtual int playFile(const char* fileName, int handle, int startSize, u32 offset, SndLibFile* file);       // 9
#else
  virtual int queueFile(const char* fileName, int handle, int startSize, u32 offset, u32 dataSize,
                        SndLibFile* file) = 0;                                 // 8
  virtual int playFile(const char* fileName, int handle, int startSize, u32 offset, u32 dataSize,
                       SndLibFile* file);                                      // 9
#endif
  virtual int queueMemory(uint8_t* source, int handle, int startSize, int dataSize) = 0;  // 10
  virtual int playMemory(uint8_t* source, int handle, int startSize, int dataSize);       // 11
  virtual int getPlayInfo(int handle, _PlayOptions* out);                      // 12
  virtual int purgeAll(int handle) = 0;                                        // 13
  virtual int pause(int handle) = 0;                                           // 14
  virtual int resume(int handle) = 0;                                          // 15
  virtual int getStreamDebugStatus(int handle) = 0;                            // 16
  virtual int getNumItemsQueued(int handle);                                   // 17
  virtual int getCurrentQueueItem(int handle);                                 // 18
#if defined(QUIMBLES_VARIANT_EARLY)
  // Without a time remaining: `out` (when given) is only cleared. A handle
  // of -1 asks about the first stream.
  virtual int getQueueItemStatus(int handle, int requestID, u32* out);         // 19
#else
  virtual int getQueueItemStatus(int handle, int requestID, int* msecRemaining);  // 19
#endif
  virtual int setPan(int handle, s8 pan) = 0;                                  // 20
  virtual int setVolume(int handle, u8 vol) = 0;                               // 21
  virtual int setPitchBend(int handle, s16 bend) = 0;                          // 22
  virtual int setAzimuth(int handle, s16 azimuth) = 0;                         // 23
  virtual void processQueueItem(Stream* stream, QueueItem* item) = 0;          // 24
  virtual int getMSecRemaining(Stream* stream, QueueItem* item) = 0;           // 25

  // The first stream matching handle (any for -1), leaving it on the
  // iterator; null when none.
  Stream* findStream(int handle, ZDListIterator<Stream*>& it);
  Stream* findNextStream(int handle, ZDListIterator<Stream*>& it);
  Stream* findStream(int handle);

  int setNormalFilePriority(int handle, int priority);
  int setNeedyFilePriority(int handle, int priority);
  // SNDLIB_OutOfRange (reported, nothing changed) above 100.
  int setNeedyUnfilledTriggerPercentage(int handle, u8 percent);
  // The marker's value (and channel when the pointer is given) once one has
  // been reported, else 0 in the same places.
  int getMostRecentMarkerData(int handle, u8* value, u8* channel);
  int setLoop(int handle, int loop);

  int m_nextStreamID;
  int m_nextRequestID;
  ZDList<Stream*> m_Streams;

 protected:
  // Where reports go: the registered sound interface, or this object when
  // none is registered.
  ZAudio_Base* reporter();
};

}  // namespace ZAudio
