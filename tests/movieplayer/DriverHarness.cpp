#include "DriverHarness.h"

#include <algorithm>
#include <cstdlib>

#include "HostClock.h"
#include "HostFault.h"
#include "HostFiles.h"
#include "HostTrace.h"
#include "MovieHarness.h"
#include "ZCore.h"
#include "ZMath.h"
#include "disp.h"
#include "eecd.h"
#include "eefileio.h"
#include "eekernel.h"
#include "eepad.h"
#include "eesif.h"
#include "iopsdrdrv.h"
#include "iopserver.h"
#include "rwsky.h"

namespace drivertest {

namespace {

std::mutex g_lock;
std::vector<Line> g_lines;
bool g_capturing = false;

void collect(const char* text) {
  std::lock_guard<std::mutex> guard(g_lock);
  if (g_capturing) g_lines.push_back(Line{host::clockVBlankCount(), text ? text : ""});
}
const ZCore::Platform kCollect = {nullptr, collect};

}  // namespace


// ---- printing ----------------------------------------------------------------------------------

Printed::Printed() {
  std::lock_guard<std::mutex> guard(g_lock);
  g_lines.clear();
  g_capturing = true;
  ZCore::setPlatform(&kCollect);
}

Printed::~Printed() {
  ZCore::setPlatform(nullptr);
  std::lock_guard<std::mutex> guard(g_lock);
  g_capturing = false;
  g_lines.clear();
}

std::string Printed::text() const {
  std::lock_guard<std::mutex> guard(g_lock);
  std::string all;
  for (const Line& l : g_lines) all += l.text;
  return all;
}

std::vector<Line> Printed::lines() const {
  std::lock_guard<std::mutex> guard(g_lock);
  return g_lines;
}

int Printed::count(const std::string& needle) const {
  const std::string all = text();
  int n = 0;
  for (size_t at = all.find(needle); at != std::string::npos; at = all.find(needle, at + needle.size())) ++n;
  return n;
}

int64_t Printed::blankOf(const std::string& needle) const {
  std::lock_guard<std::mutex> guard(g_lock);
  for (const Line& l : g_lines)
    if (l.text.find(needle) != std::string::npos) return static_cast<int64_t>(l.blank);
  return -1;
}

void Printed::clear() {
  std::lock_guard<std::mutex> guard(g_lock);
  g_lines.clear();
}

// ---- pictures ----------------------------------------------------------------------------------

uint64_t hashOf(const uint8_t* p, size_t n) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

Frames::Frames(PLAYBACKMODE mode, int w, int h, int keepNumber) : m_mode(mode), m_w(w), m_h(h), m_keep(keepNumber) {
  host::displayAddPresenter(this);
}

Frames::~Frames() { host::displayRemovePresenter(this); }

void Frames::present(const host::DisplayFrame& frame) {
  Frame f;
  f.blank = host::clockVBlankCount();
  f.number = movietest::readNumber(frame.rgba, frame.width, frame.height, m_mode, m_w, m_h);
  f.hash = hashOf(frame.rgba, static_cast<size_t>(frame.width) * frame.height * 4);
  m_frames.push_back(f);
  if (m_keep >= 0 && f.number == m_keep && m_kept.empty())
    m_kept.assign(frame.rgba, frame.rgba + static_cast<size_t>(frame.width) * frame.height * 4);
}

std::vector<int> Frames::shown() const {
  std::vector<int> out;
  for (const Frame& f : m_frames) {
    if (f.number < 0 || (!out.empty() && out.back() == f.number)) continue;
    out.push_back(f.number);
  }
  return out;
}

int64_t Frames::firstBlankOf(int number) const {
  for (const Frame& f : m_frames)
    if (f.number == number) return static_cast<int64_t>(f.blank);
  return -1;
}

// ---- sound -------------------------------------------------------------------------------------

Sound::Sound() { iopAudioAddSink(this); }

Sound::~Sound() { iopAudioRemoveSink(this); }

void Sound::audioFrames(const int16_t* interleaved, int frames) {
  if (m_first == ~uint64_t{0}) m_first = iopAudioMixedFrames();
  m_samples.insert(m_samples.end(), interleaved, interleaved + 2 * frames);
}

std::vector<uint64_t> Sound::clicks(int level) const {
  std::vector<uint64_t> out;
  constexpr int64_t kQuiet = 4800;
  int64_t lastLoud = -kQuiet - 1;
  for (size_t i = 0; i < m_samples.size() / 2; ++i) {
    if (std::abs(m_samples[2 * i]) <= level) continue;
    if (static_cast<int64_t>(i) - lastLoud > kQuiet) out.push_back(m_first + i);
    lastLoud = static_cast<int64_t>(i);
  }
  return out;
}

uint64_t Sound::hash() const {
  return hashOf(reinterpret_cast<const uint8_t*>(m_samples.data()), m_samples.size() * sizeof(int16_t));
}

}  // namespace drivertest
