// The decoder's colour rule (docs/movie-format.md): every Y, U and V through
// the row conversion against the rule written out plainly, and the worked
// pixels of the document.
#include <gtest/gtest.h>

#include <cstdint>

#include "eehwPrivate.h"
#include "eempeg.h"

namespace {

// floor(n / 256), for any sign.
int floorBy256(int n) { return n >= 0 ? n / 256 : -((-n + 255) / 256); }

uint8_t clamp(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

struct Rgb {
  int r, g, b;
};

Rgb rule(int y, int u, int v) {
  return Rgb{clamp(floorBy256(298 * (y - 16) + 409 * (v - 128) + 128)),
             clamp(floorBy256(298 * (y - 16) - 100 * (u - 128) - 208 * (v - 128) + 128)),
             clamp(floorBy256(298 * (y - 16) + 516 * (u - 128) + 128))};
}

TEST(EeMpegColour, TheWorkedPixelsOfTheRule) {
  struct Case {
    uint8_t y, u, v;
    Rgb want;
  };
  const Case cases[] = {
      {235, 128, 128, {255, 255, 255}},
      {16, 128, 128, {0, 0, 0}},
      {161, 44, 141, {190, 191, 0}},  // the drawer's yellow
  };
  for (const Case& c : cases) {
    uint8_t y[16], u[8], v[8], out[64];
    for (uint8_t& s : y) s = c.y;
    for (int i = 0; i < 8; ++i) u[i] = c.u, v[i] = c.v;
    eeMpegColourRow16(y, u, v, out);
    for (int p = 0; p < 16; ++p) {
      SCOPED_TRACE(testing::Message() << "Y " << int{c.y} << " U " << int{c.u} << " V " << int{c.v} << " pixel " << p);
      EXPECT_EQ(out[4 * p], c.want.r);
      EXPECT_EQ(out[4 * p + 1], c.want.g);
      EXPECT_EQ(out[4 * p + 2], c.want.b);
      EXPECT_EQ(out[4 * p + 3], 0x80);
    }
  }
}

// Every (Y, U, V): the sixteen pixels of a row carry sixteen Y values and
// eight chroma pairs, each pair shared by two neighbouring pixels (a pixel
// taking the wrong sample shows). Pair k holds (u0 + 37 k, v0 + 91 k) under
// Y values y0 + 2k and y0 + 2k + 1, so over all u0, v0 and y0 every triple
// meets the rule.
// In both forms of the row (the wide lanes where the processor has them).
TEST(EeMpegColour, EveryYUAndVGivesTheRule) {
  for (const bool wide : {true, false}) {
  const bool wasWide = eehw::setWideLanes(wide);
  SCOPED_TRACE(eehw::wideLanes() ? "wide lanes" : "128-bit lanes");
  int failures = 0;
  for (int u0 = 0; u0 < 256 && failures < 10; ++u0)
    for (int v0 = 0; v0 < 256 && failures < 10; ++v0)
      for (int y0 = 0; y0 < 256 && failures < 10; y0 += 16) {
        uint8_t y[16], u[8], v[8], out[64];
        for (int i = 0; i < 16; ++i) y[i] = static_cast<uint8_t>(y0 + i);
        // Pair k's chroma: (u0, v0) for the first, then neighbours that wrap.
        for (int k = 0; k < 8; ++k) {
          u[k] = static_cast<uint8_t>(u0 + 37 * k);
          v[k] = static_cast<uint8_t>(v0 + 91 * k);
        }
        eeMpegColourRow16(y, u, v, out);
        for (int p = 0; p < 16; ++p) {
          const Rgb want = rule(y[p], u[p / 2], v[p / 2]);
          if (out[4 * p] == want.r && out[4 * p + 1] == want.g && out[4 * p + 2] == want.b && out[4 * p + 3] == 0x80)
            continue;
          ADD_FAILURE() << "Y " << int{y[p]} << " U " << int{u[p / 2]} << " V " << int{v[p / 2]} << ": got "
                        << int{out[4 * p]} << ", " << int{out[4 * p + 1]} << ", " << int{out[4 * p + 2]} << ", "
                        << int{out[4 * p + 3]} << "; want " << want.r << ", " << want.g << ", " << want.b;
          ++failures;
        }
      }
  eehw::setWideLanes(wasWide);
  }
}

}  // namespace
