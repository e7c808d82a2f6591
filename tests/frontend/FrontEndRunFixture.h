// The front-end harness driven frame by frame: a pad script keyed to the
// screens (each press given as the screen, which showing of it, the frame
// of that showing it starts at and how many frames it is held), a record
// of every frame (the running screen, the front-end patches played, the
// music stream's commands), and pictures taken at chosen frames.
//
// A press applied at a frame's vertical blank is read by the pads at the
// next frame's start.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FrontEndHarness.h"

namespace runtest {

struct Press {
  std::string screen;
  int showing;     // 1 for the screen's first showing
  int at;          // frame of the showing (1 = its first)
  uint16_t buttons;  // eepad bits
  int frames;
};

struct Frame {
  uint64_t blank = 0;
  std::string screen;
  int showing = 0;
  int at = 0;  // frame of the showing
  std::vector<int> patches;
  int musicPurges = 0;
};

class FrontEndRun : public testing::Test {
 protected:
  // Vertical blanks a run may take from start() on.
  static constexpr uint64_t kFrameBudget = 10000;

  void SetUp() override;
  void TearDown() override;

  // Starts the run (a fresh program) over `demo`'s roots.
  void start();
  void script(const std::vector<Press>& presses) { m_presses = presses; }
  // A picture of the frame shown at (screen, showing, at).
  void pictureAt(const std::string& name, const std::string& screen, int showing, int at);
  bool pictureOf(const std::string& name, std::vector<uint8_t>* rgba, int* width, int* height) const;
  // The picture against a golden image (tests/frontend/goldens).
  testing::AssertionResult pictureMatches(const std::string& name, const std::string& golden) const;
  // Called at every frame after the record is made.
  void onFrame(std::function<void(const Frame&)> check) { m_check = std::move(check); }

  // The frames of a screen's showing, in order.
  std::vector<const Frame*> framesOf(const std::string& screen, int showing) const;
  // Every front-end patch played during a showing.
  std::vector<int> patchesOf(const std::string& screen, int showing) const;

  harness::DemoData m_demo;
  std::unique_ptr<harness::FrontEndHarness> m_run;
  std::vector<Frame> m_frames;

 private:
  void frame(uint64_t blank, const char* screen);

  std::vector<Press> m_presses;
  struct Shot {
    std::string name, screen;
    int showing, at;
  };
  std::vector<Shot> m_shots;
  struct Image {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
  };
  std::map<std::string, Image> m_pictures;
  std::function<void(const Frame&)> m_check;
  std::string m_screen;
  std::map<std::string, int> m_showings;
  uint64_t m_showingStart = 0;
};

}  // namespace runtest
