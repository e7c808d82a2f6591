// The audio library as the AI tests see it: a portable sound interface that
// keeps every command, a music stream that keeps its own, and the MIDI
// sequence records the library queued for the audio module, decoded.
#pragma once
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "../audio/PortableInterface.h"
#include "AudioStream_Base.h"
#include "ZAudioIOP.h"

namespace aitest {

// Stream commands as text; create answers handles 5, 6, 7 ... (each with a
// stream record, so the loop flag set on it can be read back).
class RecordingStream : public ZAudio::AudioStream_Base {
 public:
  explicit RecordingStream(std::function<void(const std::string&)> note) : calls{std::move(note)} {}
  void update() override {}
  int create(ZAudio::u32 chunkSize, ZAudio::u32 numChunks, ZAudio::_PlayOptions* po) override {
    auto* s = new ZAudio::Stream;
    s->streamID = m_nextHandle;
    s->m_playOptions = *po;
    m_Streams.insertItemAtTail(s);
    calls.push_back("stream create " + std::to_string(chunkSize) + " x " + std::to_string(numChunks) + " loop " +
                    std::to_string(po->m_looping));
    return m_nextHandle++;
  }
  int destroy(int) override { return 0; }
#if defined(QUIMBLES_VARIANT_EARLY)
  int queueFile(const char* name, int h, int, ZAudio::u32, ZAudio::SndLibFile*) override {
#else
  int queueFile(const char* name, int h, int, ZAudio::u32, ZAudio::u32, ZAudio::SndLibFile*) override {
#endif
    calls.push_back("stream " + std::to_string(h) + " file " + name + loopText(h));
    ++queued;
    return 1;
  }
  int queueMemory(uint8_t* source, int h, int, int size) override {
    calls.push_back("stream " + std::to_string(h) + " memory " +
                    std::to_string(static_cast<unsigned>(reinterpret_cast<uintptr_t>(source))) + " size " +
                    std::to_string(size) + loopText(h));
    ++queued;
    return 1;
  }
  int purgeAll(int h) override {
    calls.push_back("stream " + std::to_string(h) + " purge");
    queued = 0;
    return 0;
  }
  int pause(int) override { return 0; }
  int resume(int) override { return 0; }
  int getStreamDebugStatus(int) override { return 0; }
  int getNumItemsQueued(int) override { return queued; }
  int setPan(int, ZAudio::s8) override { return 0; }
  int setVolume(int h, ZAudio::u8 v) override {
    calls.push_back("stream " + std::to_string(h) + " volume " + std::to_string(v));
    return 0;
  }
  int setPitchBend(int h, ZAudio::s16 b) override {
    calls.push_back("stream " + std::to_string(h) + " bend " + std::to_string(b));
    return 0;
  }
  int setAzimuth(int, ZAudio::s16) override { return 0; }
  void processQueueItem(ZAudio::Stream*, ZAudio::QueueItem*) override {}
  int getMSecRemaining(ZAudio::Stream*, ZAudio::QueueItem*) override { return 0; }

  struct Note {
    std::function<void(const std::string&)> f;
    void push_back(const std::string& text) const { f(text); }
  } calls;
  int queued = 0;

 private:
  int m_nextHandle = 5;
  std::string loopText(int h) {
    ZAudio::Stream* s = findStream(h);
    return s ? (s->m_playOptions.m_looping ? " looping" : " once") : "";
  }
};

// Every command kept, play answering handles 100, 101 ..., isPlaying true
// for a handle until the test ends it.
class RecordingAudio : public audiotest::PortableInterface {
 public:
  static RecordingAudio* install() {
    ZAudio::zaudioLinkResetForTest();
    auto* si = new RecordingAudio;
    si->initialize();
    delete si->m_AudioStream;
    si->m_AudioStream = new RecordingStream([si](const std::string& text) { si->note(text); });
    registerInstance(si);
    return si;
  }
  static void uninstall(RecordingAudio* si) {
    registerInstance(nullptr);
    delete si;
    ZAudio::zaudioLinkResetForTest();
  }
  int play(ZAudio::_PlayOptions* po) override {
    const int h = next++;
    note("play bank " + std::to_string(po->m_bankHandle) + " patch " + std::to_string(po->m_patchNum) +
                    " vol " + std::to_string(po->m_vol) + " az " + std::to_string(po->m_azimuth) + " 3d " +
                    std::to_string(po->m_use3dpos) + " -> " + std::to_string(h));
    playing.insert(h);
    return h;
  }
  using PortableInterface::play;
  bool isPlaying(int handle) override { return playing.count(handle) != 0; }
  int stop(int handle) override {
    note("stop " + std::to_string(handle));
    playing.erase(handle);
    return ZAudio::SNDLIB_ErrOK;
  }
  int stopAll() override {
    note("stopAll");
    playing.clear();
    return ZAudio::SNDLIB_ErrOK;
  }
  int effectCreate(ZAudio::u8 index, ZAudio::_effect* e) override {
    note("effect create " + std::to_string(index) + " type " + std::to_string(e->type) + " mix " +
                    std::to_string(e->mix));
    return PortableInterface::effectCreate(index, e);
  }
  int effectDestroy(ZAudio::u8 index) override {
    note("effect destroy " + std::to_string(index));
    return PortableInterface::effectDestroy(index);
  }
  int effectModify(ZAudio::u8 index, ZAudio::s8 mix) override {
    note("effect mix " + std::to_string(index) + " " + std::to_string(mix));
    return PortableInterface::effectModify(index, mix);
  }
  using PortableInterface::effectModify;
  int removeBank(int handle) override {
    note("remove bank " + std::to_string(handle));
    return ZAudio::SNDLIB_ErrOK;
  }
  // Files through the asynchronous file system, as the game's interface.
  ZAudio::SndLibFile* allocateFileHandle() override { return new SndLibFileAFS; }
  // A command, after the sequence records the library queued before it.
  void note(const std::string& text) {
    decodeSequences();
    calls.push_back(text);
  }
  // The commands since the last call, the sequence records the library
  // queued since then after them.
  std::vector<std::string> take() {
    decodeSequences();
    std::vector<std::string> out;
    out.swap(calls);
    return out;
  }
  void decodeSequences() {
    const uint8_t* b = ZAudio::currentXferbuf();
    const int end = ZAudio::xferbufDataCount();
    auto word = [&](int at) {
      return static_cast<unsigned>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<unsigned>(b[at + 3]) << 24);
    };
    while (m_seen + 8 <= end) {
      const unsigned code = word(m_seen);
      if (code == ZAudio::ZAUDIO_CMD_MIDI_START) {
        calls.push_back("midi play " + std::to_string(word(m_seen + 4)) + " bank " + std::to_string(word(m_seen + 12)) +
                        " data " + std::to_string(word(m_seen + 8)));
        m_seen += 32;
      } else if (code == ZAudio::ZAUDIO_CMD_MIDI_STOP) {
        calls.push_back("midi stop " + std::to_string(static_cast<int>(word(m_seen + 4))));
        m_seen += 8;
      } else if (code == ZAudio::ZAUDIO_CMD_MIDI_VOLUME) {
        calls.push_back("midi volume " + std::to_string(word(m_seen + 4)) + " " + std::to_string(word(m_seen + 8)));
        m_seen += 12;
      } else {
        calls.push_back("record " + std::to_string(code));
        m_seen = end;
      }
    }
  }
  std::set<int> playing;
  int next = 100;

 private:
  int m_seen = 0;
};

}  // namespace aitest

