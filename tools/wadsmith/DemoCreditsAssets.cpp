#include "DemoCreditsAssets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "DemoPicture.h"

namespace democredits {

namespace {

using demopicture::png;
using demopicture::Rgb;
using demopicture::mix;
using demopicture::opaque;
using demopicture::picture16;
using kitbytes::Bytes;
using kitbytes::Rgba;

float hash01(int x, int y) {
  uint32_t h = static_cast<uint32_t>(x) * 83492791u ^ static_cast<uint32_t>(y) * 2654435761u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xffff) / 65535.0f;
}

constexpr int kSide = 256;

// The stage behind the credits, on a 256 x 256 texture stretched over the
// 640 x 480 screen: the lines scroll between screen heights 144 and 415,
// texture rows 35 to 179.
Rgba creditsStage(int x, int y) {
  const float u = (static_cast<float>(x) + 0.5f) * 640.0f / kSide;
  const float v = 480.0f - (static_cast<float>(y) + 0.5f) * 480.0f / kSide;  // screen height
  Rgb c = mix({30, 26, 70}, {6, 6, 22}, std::fabs(v - 280.0f) / 240.0f);
  // Faint stars.
  if (hash01(x, y) > 0.985f) c = mix(c, {200, 200, 240}, 0.6f);
  // The window the lines scroll in: a soft lighter panel with a thin rim.
  const float dx = std::max(0.0f, std::fabs(u - 350.0f) - 190.0f);
  const float dy = std::max(0.0f, std::fabs(v - 280.0f) - 130.0f);
  const float d = std::hypot(dx, dy);
  if (d < 1.0f) c = mix(c, {52, 60, 120}, 0.55f);
  else if (d < 6.0f) c = mix(c, {140, 150, 210}, 0.5f * (6.0f - d) / 5.0f);
  // A film strip down each side, its sprocket holes every 40 units.
  for (float edge : {28.0f, 612.0f}) {
    if (std::fabs(u - edge) < 22.0f) {
      c = {16, 14, 18};
      const float hole = std::fmod(v + 480.0f, 40.0f);
      if (std::fabs(u - edge) < 8.0f && hole > 12.0f && hole < 28.0f) c = {190, 180, 150};
      if (std::fabs(std::fabs(u - edge) - 20.0f) < 1.5f) c = {70, 64, 60};
    }
  }
  return opaque(c);
}

// The legal picture after the credits: a pale field with a dark frame, the
// demo studio's mark (a V in a ring) and four lines of small print.
Rgba legalNotice(int x, int y) {
  const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
  Rgb c = mix({226, 224, 214}, {196, 194, 186}, py / 192.0f);
  const float inset = std::min(std::min(px, 256.0f - px), std::min(py, 192.0f - py));
  if (inset > 8.0f && inset < 11.0f) c = {40, 40, 56};
  const float er = std::hypot(px - 128.0f, py - 60.0f);
  if (std::fabs(er - 26.0f) < 2.5f) c = {30, 50, 110};
  // The V: two strokes meeting at the ring's lower part.
  const float vx = std::fabs(px - 128.0f), vy = py - 42.0f;
  if (vy > 0.0f && vy < 34.0f && std::fabs(vx - (34.0f - vy) * 0.45f) < 2.5f) c = {170, 40, 40};
  static const float kLengths[4] = {200.0f, 168.0f, 184.0f, 96.0f};
  for (int line = 0; line < 4; ++line) {
    const float top = 108.0f + 15.0f * static_cast<float>(line);
    const float half = kLengths[line] / 2.0f;
    if (py > top && py < top + 5.0f && std::fabs(px - 128.0f) < half) {
      const int word = static_cast<int>((px - 128.0f + half) / 11.0f);
      if (hash01(word, line + 40) > 0.15f || std::fmod(px, 11.0f) > 2.0f) c = {70, 70, 84};
    }
  }
  return opaque(c);
}

}  // namespace

Bytes creditsText() {
  const std::string text =
      "QUIMBLES\r\n"
      "\r\n"
      "THE DEMO TEAM\r\n"
      "\r\n"
      "GAME DESIGN\r\n"
      "Ada Fenwright\r\n"
      "PROGRAMMING\r\n"
      "Bram Oldcastle\r\n"
      "Cleo Marchetti-Vane\r\n"
      "ART AND ANIMATION\r\n"
      "Dov Lindqvist\r\n"
      "SOUND AND MUSIC\r\n"
      "Esme Harrowgate\r\n"
      "\r\n"
      "SPECIAL THANKS TO EVERY TESTER WHO WALKED THE HALLS OF THE DEMO LEVEL AGAIN AND AGAIN, "
      "FOUND THE CRATES THAT WOULD NOT BREAK AND THE DOORS THAT WOULD NOT OPEN\r\n"
      "\r\n"
      "THANK YOU FOR PLAYING\r\n"
      "~\r\n"
      "(not shown: the credits end at the line above)\r\n";
  return Bytes(text.begin(), text.end());
}

std::vector<kitbytes::NativeTexture> frontEndTextures() { return {picture16("credtis_bg", kSide, kSide, creditsStage)}; }

std::vector<std::pair<std::string, Bytes>> files() { return {{"xtext/vleg.png", png(256, 192, legalNotice)}}; }

}  // namespace democredits
