// AudioStream_Base: the portable front of the library's audio streams: the
// list of streams in creation order and lookup by handle (the handle -1
// names every stream). The console implementation (ps2/AudioStream) supplies
// the frame step, the purge and destruction.
//
// This holds the list, lookup, update, purgeAll and destroy; creating
// streams and their queues come with the stream feeding.
//
// Main thread only.
#pragma once
#include "SndTypes.h"
#include "ZAudio_Base.h"
#include "ZDList.h"

namespace ZAudio {

// One stream. Its queues and IOP buffer come with the stream feeding.
class Stream : public ZAudio_Base {
 public:
  Stream();
  ~Stream() override;

  uint32_t m_platformHandle;
  _PlayOptions m_playOptions;
  int streamID;
};

class AudioStream_Base : public ZAudio_Base {
 public:
  AudioStream_Base();
  ~AudioStream_Base() override;

  virtual void update() = 0;           // 5
  virtual int destroy(int handle) = 0;  // 7
  virtual int purgeAll(int handle) = 0;  // 13

  // The first stream matching handle (any for -1), leaving it on the
  // iterator; null when none.
  Stream* findStream(int handle, ZDListIterator<Stream*>& it);
  Stream* findNextStream(int handle, ZDListIterator<Stream*>& it);
  Stream* findStream(int handle);

  int m_nextStreamID;
  int m_nextRequestID;
  ZDList<Stream*> m_Streams;
};

}  // namespace ZAudio
