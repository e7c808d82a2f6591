#include "AudioStream.h"

#include "SndInterface.h"
#include "ZAudioIOP.h"

namespace ZAudio {

AudioStream::AudioStream() {}
AudioStream::~AudioStream() {}

void AudioStream::update() {}

int AudioStream::purgeAll(int handle) {
  ZDListIterator<Stream*> it(m_Streams);
  bool first = true;
  for (Stream* s = findStream(handle, it); s; s = findNextStream(handle, it)) {
    if (first) {
      first = false;
      ZAudioRecord rec(8, ZAUDIO_CMD_STREAM_PURGE);
      rec.put32(4, static_cast<uint32_t>(handle));
      if (!appendRecord(SndInterface::instance(), rec, "pcd")) return SNDLIB_OperationFailed;
    }
  }
  return first ? SNDLIB_InvalidHandle : SNDLIB_ErrOK;
}

int AudioStream::destroy(int handle) {
  if (purgeAll(handle) == SNDLIB_InvalidHandle) return SNDLIB_InvalidHandle;
  bool first = true;
  for (;;) {
    ZDListIterator<Stream*> it(m_Streams);
    if (!findStream(handle, it)) break;
    if (first) {
      first = false;
      ZAudioRecord rec(8, ZAUDIO_CMD_STREAM_DESTROY);
      rec.put32(4, static_cast<uint32_t>(handle));
      if (!appendRecord(SndInterface::instance(), rec, "pcd")) return SNDLIB_OperationFailed;
    }
    it.removeCurrent();
  }
  return SNDLIB_ErrOK;
}

}  // namespace ZAudio
