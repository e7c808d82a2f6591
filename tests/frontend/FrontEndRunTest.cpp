// The start-up screens and the front end end to end in the front-end
// harness.
#include <gtest/gtest.h>

#include "FrontEndRunFixture.h"
#include "QuimblesFE_GameInterface.h"
#include "eepad.h"

namespace {

using runtest::FrontEndRun;
using runtest::Press;

TEST_F(FrontEndRun, Smoke) {
  start();
  script({
      {"QuimblesTitleScreen", 1, 190, EE_PAD_START, 3},
      {"QuimblesLoadingFE", 1, 100, EE_PAD_DOWN, 1},
      {"QuimblesLoadingFE", 1, 104, EE_PAD_X, 1},
      {"QuimblesLoadingFE", 1, 108, EE_PAD_DOWN, 1},
      {"QuimblesLoadingFE", 1, 112, EE_PAD_RIGHT, 1},
      {"QuimblesLoadingFE", 1, 116, EE_PAD_RIGHT, 1},
      {"QuimblesLoadingFE", 1, 120, EE_PAD_RIGHT, 1},
      {"QuimblesLoadingFE", 1, 124, EE_PAD_X, 1},
      {"QuimblesLoadingFE", 1, 128, EE_PAD_UP, 1},
      {"QuimblesLoadingFE", 1, 132, EE_PAD_LEFT, 1},
      {"QuimblesLoadingFE", 1, 136, EE_PAD_LEFT, 1},
      {"QuimblesLoadingFE", 1, 140, EE_PAD_LEFT, 1},
      {"QuimblesLoadingFE", 1, 144, EE_PAD_X, 1},
      {"QuimblesLoadingFE", 1, 148, EE_PAD_UP, 1},
      {"QuimblesLoadingFE", 1, 152, EE_PAD_LEFT, 1},
      {"QuimblesLoadingFE", 1, 156, EE_PAD_X, 1},
      {"QuimblesFrontEnd", 1, 60, EE_PAD_X, 1},
      {"QuimblesFrontEnd", 1, 120, EE_PAD_X, 1},
  });
  pictureAt("intro", "QuimblesIntroScreen", 1, 120);
  pictureAt("title", "QuimblesTitleScreen", 1, 185);
  pictureAt("entry", "QuimblesLoadingFE", 1, 147);
  pictureAt("menu", "QuimblesFrontEnd", 1, 50);
  m_run->intro();
  m_run->title();
  const int level = m_run->frontEnd(0);
  EXPECT_EQ(level, 1);
  for (const char* s : {"QuimblesIntroScreen", "QuimblesTitleScreen", "QuimblesLoadingFE", "QuimblesFrontEnd"})
    std::printf("%s: %zu frames\n", s, framesOf(s, 1).size());
}

}  // namespace
