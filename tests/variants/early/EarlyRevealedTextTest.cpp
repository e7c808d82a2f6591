// The oldest build's revealed text: a percentage of the characters shown,
// word-wrapped, whole lines with the one-line printer and the cut line with
// the three-piece one. The width holds one word a line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrontEndFixture.h"
#include "Quimbles2dFont.h"
#include "QuimblesFontBase.h"
#include "ZColor.h"

namespace {

class EarlyRevealedText : public FrontEndTest {};

TEST_F(EarlyRevealedText, ShowsThePercentageOfItsCharacters) {
  Quimbles2dFont* font = QuimblesFontBase::instance()->get_N2dSSFont();
  ASSERT_NE(font, nullptr);
  // 40 characters: four words, the spaces at which lines are cut among them.
  const std::string source = "AAAAAAAAA BBBBBBBBB CCCCCCCCC DDDDDDDDDD";
  ASSERT_EQ(source.size(), 40u);
  const int width = font->get_TextLen("DDDDDDDDDD", 1.0f) + 2;
  ASSERT_GT(font->get_TextLen("AAAAAAAAA BBBBBBBBB", 1.0f), width);
  const ZColor colour(200, 100, 50, 255);
  const float h = font->get_fontHeight(1.0f);
  // Each line at the integer part of the one before minus 1.5 whole line
  // heights (480 h, cut to an integer): the half steps are cut each time.
  const float lineStep = 1.5f * static_cast<float>(static_cast<int>(480.0f * h));
  ASSERT_GT(lineStep, 0.0f);
  int ys[4] = {300};
  for (int i = 1; i < 4; ++i) ys[i] = static_cast<int>(static_cast<float>(ys[i - 1]) - lineStep);
  const struct {
    float percent;
    std::vector<std::string> drawn;
  } cases[] = {
      // The first line cut to no characters: nothing shows.
      {0.0f, {}},
      {-30.0f, {}},
      // 20 characters: two whole lines and two of the third.
      {50.0f, {"AAAAAAAAA", "BBBBBBBBB", "CC"}},
      {100.0f, {"AAAAAAAAA", "BBBBBBBBB", "CCCCCCCCC", "DDDDDDDDDD"}},
      {250.0f, {"AAAAAAAAA", "BBBBBBBBB", "CCCCCCCCC", "DDDDDDDDDD"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.percent);
    std::string text = source;
    const Pass pass = draw2d([&] { font->PrintTextFormattedIn(&text[0], 40, 300, width, 1.0f, colour, 0.1f, c.percent); });
    ASSERT_EQ(pass.texts.size(), c.drawn.size());
    for (size_t i = 0; i < c.drawn.size(); ++i) {
      EXPECT_EQ(pass.texts[i].text, c.drawn[i]);
      EXPECT_EQ(pass.texts[i].x, 40);
      EXPECT_EQ(pass.texts[i].y, ys[i]);
    }
    // The text is given back as it came (the cuts are put back).
    EXPECT_EQ(text, source);
  }
  // The cut line's two characters fade from the colour's yellow middle out
  // (the three-piece printer's last piece); whole lines keep the colour.
  std::string text = source;
  const Pass half = draw2d([&] { font->PrintTextFormattedIn(&text[0], 40, 300, width, 1.0f, colour, 0.1f, 50.0f); });
  ASSERT_EQ(half.texts.size(), 3u);
  EXPECT_EQ(half.texts[0].colour.red, 200);
  EXPECT_EQ(half.texts[0].colour.green, 100);
  EXPECT_EQ(half.texts[2].colour.red, 255);
  EXPECT_EQ(half.texts[2].colour.green, 255);
  EXPECT_EQ(half.texts[2].colour.blue, 0);
}

// A word wider than the width gives no line: nothing is drawn; a null text
// draws nothing.
TEST_F(EarlyRevealedText, NoLineFitsDrawsNothing) {
  Quimbles2dFont* font = QuimblesFontBase::instance()->get_N2dSSFont();
  ASSERT_NE(font, nullptr);
  char wide[] = "WWWWWWWWWWWWWWWWWWWW";
  const ZColor colour(255, 255, 255, 255);
  EXPECT_TRUE(draw2d([&] { font->PrintTextFormattedIn(wide, 40, 300, 20, 1.0f, colour, 0.1f, 100.0f); }).texts.empty());
  EXPECT_TRUE(draw2d([&] { font->PrintTextFormattedIn(nullptr, 40, 300, 600, 1.0f, colour, 0.1f, 100.0f); }).texts.empty());
}

}  // namespace
