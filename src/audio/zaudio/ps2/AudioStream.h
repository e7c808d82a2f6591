// AudioStream: the console's streams.
//
// Each stream owns numChunks x chunkSize bytes of IOP memory. The last two
// chunks are the transfer chunks that file reads land in; the module plays
// from the ring before them, (numChunks - 2) / 2 chunks counted from the
// buffer's start, and the library counts positions in bytes inside that
// ring (block n starts at n x chunkSize).
//
// How a stream is fed (update, once a frame, only after the module has
// answered the previous batch, so the status it reads is fresh):
//   1. read the module's report for the stream's slot: the block it plays
//      (-1: not playing), the address where it will write next, the latest
//      marker, the rate and stereo bits;
//   2. retire the items of m_buffered whose data has played (the play block
//      has passed the block where each item's data ended);
//   3. when no purge is waiting for the module's stop, hand the module the
//      next piece of the head item of m_request: a memory item's next block
//      by a copy record (code 39), a file item through its state machine
//      (open, seek, reads straight into a transfer chunk, a copy record once
//      a read completes, close, loop or finish); or, with nothing left to
//      feed and the data ending inside a block, tell the module where it ends
//      (code 40) once the play is within 3 blocks of it.
// The writer never enters the block being played: a piece is handed over
// only when more than one block of the ring is unfilled.
//
// Decisions of ours, beyond the records:
//   - create refuses (0) every geometry it reports;
//   - queueFile refuses names of 256 characters or more;
//   - destroy waits (bounded) for the file operations of cancelling items,
//     then frees them and the IOP buffer;
//   - a short or empty read, or an empty memory item, ends its item;
//   - a write address or play block outside the ring counts as stopped for
//     that frame (reported once per stream);
//   - the first frame step after create reads no status for the stream: its
//     creation record has not reached the module yet.
//
// Reports go to the registered sound interface. Main thread only.
#pragma once
#include "AudioStream_Base.h"

namespace ZAudio {

class AudioStream : public AudioStream_Base {
 public:
  AudioStream();
  ~AudioStream() override;

  void update() override;
  // The new stream's handle, or 0 (ninth stream, record does not fit, bad
  // geometry, no IOP memory).
  int create(u32 chunkSize, u32 numChunks, _PlayOptions* po) override;
  int destroy(int handle) override;
#if defined(QUIMBLES_VARIANT_EARLY)
  int queueFile(const char* fileName, int handle, int startSize, u32 offset, SndLibFile* file) override;
#else
  int queueFile(const char* fileName, int handle, int startSize, u32 offset, u32 dataSize,
                SndLibFile* file) override;
#endif
  int queueMemory(uint8_t* source, int handle, int startSize, int dataSize) override;
  int purgeAll(int handle) override;
  int pause(int handle) override;
  int resume(int handle) override;
  int getStreamDebugStatus(int handle) override;
  int setPan(int handle, s8 pan) override;
  int setVolume(int handle, u8 vol) override;
  int setPitchBend(int handle, s16 bend) override;
  int setAzimuth(int handle, s16 azimuth) override;
  void processQueueItem(Stream* stream, QueueItem* item) override;
  int getMSecRemaining(Stream* stream, QueueItem* item) override;

  void recoverBuffered(Stream* stream);
  void bufferFile(Stream* stream, QueueItem* item, u32 writeOffset);
  void bufferMemory(Stream* stream, QueueItem* item, u32 writeOffset);

  // Most polls destroy spends on one cancelling item's file operation.
  static constexpr int kCancelWaitPolls = 2000000;

 private:
  // Reads the slot's report into the stream (steps 1 and 2 of update).
  void readStatus(Stream* s);
  // One record (code, handle[, value]) for the first matching stream.
  bool sendStreamRecord(uint32_t code, int handle, bool withValue, int32_t value);
  // The copy record of a piece: source and ring destination, first-data flag.
  bool sendTransfer(Stream* s, QueueItem* item, uint32_t source, u32 writeOffset, u32 bytes);
  // Ends an item after a file error: reported, removed from m_request and
  // deleted.
  void dropItem(Stream* s, QueueItem* item, const char* message);
  // Moves item from m_request to the end of m_buffered.
  void moveToBuffered(Stream* s, QueueItem* item);
  // Starts the next read of a file item into the current transfer chunk.
  void startRead(Stream* s, QueueItem* item);
  // Waits for the items' file operations, then deletes every item.
  void releaseItems(Stream* s);
};

}  // namespace ZAudio
