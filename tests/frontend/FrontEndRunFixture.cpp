/*
 * Runs the whole front end under a test and keeps a log of its frames. start() builds the harness
 * and hooks frame() into it; from then on each call of the hook logs the sounds, takes the
 * pictures asked for and sets the pad for the next read. Presses and pictures are addressed by
 * screen name, showing and position within that showing, so they must be registered before that
 * moment comes.
 */
#include "FrontEndRunFixture.h"

#include <filesystem>

#include "../gamesound/SoundLevelFixture.h"
#include "Base.h"
#include "FESoundBank.h"
#include "Golden.h"
#include "HostClock.h"
#include "HostFatal.h"
#include "RasterTestOptions.h"
#include "eepad.h"
#include "iopaudio.h"

namespace runtest {

void FrontEndRun::SetUp() {
  soundtest::prepareLevelSound();
  ASSERT_TRUE(m_demo.available()) << m_demo.why();
}

// The harness is destroyed first, while the base and the platform are still in place for its
// destructor.
void FrontEndRun::TearDown() {
  host::setFrameLimit(0);
  m_run.reset();
  BASE_CloseForTest();
  ZCore::setPlatform(nullptr);
}

void FrontEndRun::start() {
  harness::Options options = harness::demoOptions(m_demo);
  options.sound = true;
  options.hud = true;
  options.rasterise = true;
  options.seed = 1;
  options.framesFolder = rastertest::testFramesFolder();
  if (!options.framesFolder.empty()) std::filesystem::create_directories(options.framesFolder);
  testing::internal::CaptureStdout();
  m_run = std::make_unique<harness::FrontEndHarness>(options);
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(m_run->soundStarted());
  ASSERT_GE(FE_SoundBankHandle, 0);
  // Sounds served during start-up would otherwise be logged under the first hooked frame.
  iopAudioClearBatches();
  m_run->setFrameHook([this](uint64_t blank, const char* screen) { frame(blank, screen); });
  // A script that misses its screen ends the program (status 5, naming the
  // screen) instead of leaving a modal loop waiting for ever.
  host::setFrameLimit(host::clockVBlankCount() + kFrameBudget);
}

// showing and at both count from 1 and must match exactly.
void FrontEndRun::pictureAt(const std::string& name, const std::string& screen, int showing, int at) {
  m_shots.push_back({name, screen, showing, at});
}

// Returns false and leaves the outputs untouched when the picture was never taken.
bool FrontEndRun::pictureOf(const std::string& name, std::vector<uint8_t>* rgba, int* width, int* height) const {
  auto it = m_pictures.find(name);
  if (it == m_pictures.end()) return false;
  *rgba = it->second.rgba;
  *width = it->second.width;
  *height = it->second.height;
  return true;
}

testing::AssertionResult FrontEndRun::pictureMatches(const std::string& name, const std::string& golden) const {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!pictureOf(name, &rgba, &w, &h)) return testing::AssertionFailure() << "no picture " << name;
  return rastertest::matchesGolden(golden, rgba.data(), w, h);
}

void FrontEndRun::frame(uint64_t blank, const char* screen) {
  const std::string name = screen ? screen : "";
  // A new showing starts only when the name changes. If a screen appears at blank 500, blank 530
  // is its at 31; coming back to it after another screen makes showing 2, again from at 1.
  if (name != m_screen) {
    m_screen = name;
    ++m_showings[name];
    m_showingStart = blank;
  }
  Frame f;
  f.blank = blank;
  f.screen = name;
  f.showing = m_showings[name];
  // Counts blanks, not calls, so blanks that pass without a call leave gaps in at.
  f.at = static_cast<int>(blank - m_showingStart) + 1;
  for (const std::vector<uint32_t>& r : soundtest::recordsOf(iopAudioLastBatches())) {
    if (r[0] == 1 && static_cast<int>(r[1]) == FE_SoundBankHandle) f.patches.push_back(static_cast<int>(r[2]));
    if (r[0] == 47) ++f.musicPurges;
  }
  // Clearing here keeps a command from being logged again on the next frame.
  iopAudioClearBatches();
  for (const Shot& shot : m_shots) {
    if (shot.screen != f.screen || shot.showing != f.showing || shot.at != f.at) continue;
    Image image;
    if (m_run->lastFrame(&image.rgba, &image.width, &image.height)) m_pictures[shot.name] = image;
  }
  // The buttons held for the next frame's read.
  uint16_t held = 0;
  // A press with at 10 and frames 2 is set after frames 10 and 11. Overlapping presses combine,
  // and with none matching the pad is released.
  for (const Press& p : m_presses)
    if (p.screen == f.screen && p.showing == f.showing && f.at >= p.at && f.at < p.at + p.frames) held |= p.buttons;
  eePadSetButtons(0, held);
  m_frames.push_back(f);
  if (m_check) m_check(m_frames.back());
}

// The pointers refer to elements of m_frames itself and are good only while those stay in place.
std::vector<const Frame*> FrontEndRun::framesOf(const std::string& screen, int showing) const {
  std::vector<const Frame*> out;
  for (const Frame& f : m_frames)
    if (f.screen == screen && f.showing == showing) out.push_back(&f);
  return out;
}

std::vector<int> FrontEndRun::patchesOf(const std::string& screen, int showing) const {
  std::vector<int> out;
  for (const Frame* f : framesOf(screen, showing)) out.insert(out.end(), f->patches.begin(), f->patches.end());
  return out;
}

}  // namespace runtest
