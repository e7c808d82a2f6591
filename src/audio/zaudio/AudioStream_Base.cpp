#include "AudioStream_Base.h"

namespace ZAudio {

Stream::Stream() : m_platformHandle(0), m_playOptions(), streamID(0) {}
Stream::~Stream() {}

namespace {
void deleteStream(Stream*& s) {
  delete s;
  s = nullptr;
}
}  // namespace

AudioStream_Base::AudioStream_Base() : m_nextStreamID(1), m_nextRequestID(1), m_Streams(deleteStream) {}

AudioStream_Base::~AudioStream_Base() {}

Stream* AudioStream_Base::findStream(int handle, ZDListIterator<Stream*>& it) {
  for (it.first(); !it.isDone(); it.next())
    if (handle == -1 || it.currentItem()->streamID == handle) return it.currentItem();
  return nullptr;
}

Stream* AudioStream_Base::findNextStream(int handle, ZDListIterator<Stream*>& it) {
  if (it.isDone()) return nullptr;
  for (it.next(); !it.isDone(); it.next())
    if (handle == -1 || it.currentItem()->streamID == handle) return it.currentItem();
  return nullptr;
}

Stream* AudioStream_Base::findStream(int handle) {
  ZDListIterator<Stream*> it(m_Streams);
  return findStream(handle, it);
}

}  // namespace ZAudio
