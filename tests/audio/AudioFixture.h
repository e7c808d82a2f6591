// The audio tests' support: a sound interface of the console form whose
// reports and printed lines are kept (instead of stopping in the trap), a
// sink that keeps the module's mixed output, and a fixture that starts the
// audio module afresh on the virtual clock for each test.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "HostClock.h"
#include "HostFault.h"
#include "HostFiles.h"
#include "HostTrace.h"
#include "SndInterface.h"
#include "SndLibFileAFS.h"
#include "SoundTools.h"
#include "ZAudioIOP.h"
#include "eekernel.h"
#include "eesif.h"
#include "iopaudio.h"
#include "iopmemory.h"

namespace audiotest {

// The console interface as the game derives it: files through the
// asynchronous file system; reports and prints are recorded.
class TestSndInterface : public ZAudio::SndInterface {
 public:
  static TestSndInterface* make() {
    auto* si = new TestSndInterface;
    registerInstance(si);
    return si;
  }
  ZAudio::SndLibFile* allocateFileHandle() override { return new SndLibFileAFS; }
  void audioPrintf(const char* format, ...) override {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    prints.push_back(text);
  }
  void audioFailAssert(const char* expression, const char* message, const char*, int) override {
    reports.push_back(std::string(expression) + (message ? std::string(" | ") + message : std::string()));
  }
  bool reported(const std::string& text) const {
    for (const std::string& r : reports)
      if (r.find(text) != std::string::npos) return true;
    return false;
  }
  bool printed(const std::string& text) const {
    for (const std::string& p : prints)
      if (p.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> reports;
  std::vector<std::string> prints;
};

// Keeps every frame the module mixes.
class CaptureSink : public IopAudioSink {
 public:
  void audioFrames(const int16_t* interleaved, int frames) override {
    samples.insert(samples.end(), interleaved, interleaved + 2 * frames);
  }
  size_t frames() const { return samples.size() / 2; }
  int16_t left(size_t f) const { return samples[2 * f]; }
  int16_t right(size_t f) const { return samples[2 * f + 1]; }
  std::vector<int16_t> samples;
};

// Little-endian words of a byte vector.
inline uint32_t word(const std::vector<uint8_t>& b, size_t i) {
  return static_cast<uint32_t>(b[4 * i]) | static_cast<uint32_t>(b[4 * i + 1]) << 8 |
         static_cast<uint32_t>(b[4 * i + 2]) << 16 | static_cast<uint32_t>(b[4 * i + 3]) << 24;
}
inline std::vector<uint32_t> words(const std::vector<uint8_t>& b) {
  std::vector<uint32_t> w;
  for (size_t i = 0; i + 4 <= b.size(); i += 4) w.push_back(word(b, i / 4));
  return w;
}

// RMS of channel ch (0 left, 1 right) over frames [from, to).
inline double rms(const CaptureSink& s, size_t from, size_t to, int ch) {
  double sum = 0;
  size_t n = 0;
  for (size_t f = from; f < to && f < s.frames(); ++f, ++n) {
    const double v = ch ? s.right(f) : s.left(f);
    sum += v * v;
  }
  return n ? std::sqrt(sum / static_cast<double>(n)) : 0;
}

// Frequency of channel ch over [from, to) by counting upward zero crossings
// (with linear interpolation of the first and last).
inline double frequency(const CaptureSink& s, size_t from, size_t to, int ch) {
  double first = -1, last = -1;
  int crossings = 0;
  for (size_t f = from + 1; f < to && f < s.frames(); ++f) {
    const double a = ch ? s.right(f - 1) : s.left(f - 1);
    const double b = ch ? s.right(f) : s.left(f);
    if (a < 0 && b >= 0) {
      const double at = static_cast<double>(f - 1) + (-a) / (b - a);
      if (first < 0) first = at;
      last = at;
      ++crossings;
    }
  }
  if (crossings < 2) return 0;
  return (crossings - 1) * static_cast<double>(kZAudioRate) / (last - first);
}

class AudioFixture : public testing::Test {
 protected:
  void SetUp() override {
    host::clockResetForTest();
    host::faultClear();
    host::traceClear();
    eeSifResetHeldForTest();
    iopAudioResetForTest();
    ZAudio::zaudioLinkResetForTest();
    host::filesSetDataRoot(nullptr);  // the bundled demo data
    ASSERT_GT(sceSifLoadModule("host0:iop/modules/libsd.irx", 0, nullptr), 0);
    ASSERT_GT(sceSifLoadModule("host0:iop/modules/ZAudio.irx", 0, nullptr), 0);
    iopAudioAddSink(&sink);
    si = TestSndInterface::make();
  }
  void TearDown() override {
    delete si;
    si = nullptr;
    iopAudioRemoveSink(&sink);
    eeSifResetHeldForTest();
    host::faultClear();
    host::traceEnable(false);
    host::traceClear();
  }

  // Sets maxBanks 12 as the game does and starts the interface.
  void start() {
    ZAudio::_SndOptions o = *si->getOptions();
    o.maxBanks = 12;
    ASSERT_EQ(si->setOptions(&o), ZAudio::SNDLIB_ErrOK);
    ASSERT_EQ(si->initialize(), ZAudio::SNDLIB_ErrOK);
  }
  // One frame: the sound step, then the vertical blank. While the bank
  // loader waits for a file operation the frame also lasts a millisecond of
  // real time, as a game frame would, so that the file system's worker
  // thread (which runs in real time) gets its turn.
  void frame() {
    si->update();
    if (ZAudio::SndInterface_Base::asyncParms().state & 0x8000) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    sceGsSyncV(0);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // The frame index of the module's output now.
  size_t now() const { return sink.frames(); }
  // Loads a bank file of the data root through the library, stepping frames;
  // returns the handle (0 when it failed).
  int loadBank(const char* path, unsigned bufferSize = 20480) {
    int handle = 0;
    if (si->loadSndBank(&handle, bufferSize, path, 0, 0, 0, nullptr) != ZAudio::SNDLIB_ErrOK) return 0;
    for (int i = 0; i < 2000 && si->bankStatus(handle) == ZAudio::SNDLIB_ErrorLoadInProgress; ++i) frame();
    return si->bankStatus(handle) == ZAudio::SNDLIB_ErrOK ? handle : 0;
  }
  std::vector<uint32_t> lastBatchWords() {
    const auto batches = iopAudioLastBatches();
    return batches.empty() ? std::vector<uint32_t>{} : words(batches.back());
  }

  TestSndInterface* si = nullptr;
  CaptureSink sink;
};

}  // namespace audiotest
