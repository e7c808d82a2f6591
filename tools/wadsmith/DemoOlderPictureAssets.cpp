#include "DemoOlderPictureAssets.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "DemoOlderFontAssets.h"
#include "DemoPicture.h"

namespace demoolder {

namespace {

// The layout's screen, 160 x 120 units.
constexpr float kUnitsWide = 160.0f, kUnitsHigh = 120.0f;

using demopicture::Rgb;
using demopicture::cover;
using demopicture::mix;
using demopicture::opaque;
using kitbytes::Bytes;
using kitbytes::Rgba;

// Signed distance from (x, y) to a rectangle of corner radius r whose
// half sizes are hw, hh about (cx, cy): negative inside.
float roundedBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
  const float qx = std::fabs(x - cx) - (hw - r), qy = std::fabs(y - cy) - (hh - r);
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// The old build's monitor: a pale grey casing with a darker rounded bezel
// around a dark green-blue screen with scan lines and a soft glow at its
// centre, a green power light under the screen's right corner.
Rgba monitor(int px, int py) {
  const float x = (px + 0.5f) * kUnitsWide / kPictureWidth, y = (py + 0.5f) * kUnitsHigh / kPictureHeight;
  const float cx = kUnitsWide / 2.0f, cy = 54.0f;
  const Rgb casing = {178, 174, 160}, bezel = {88, 86, 80}, screenEdge = {6, 22, 26}, screenMid = {20, 80, 90};
  // The casing shades a little towards its bottom.
  Rgb c = mix(casing, Rgb{150, 146, 134}, y / kUnitsHigh);
  const float bezelD = roundedBox(x, y, cx, cy, 66.0f, 48.0f, 9.0f);
  c = mix(c, bezel, cover(bezelD));
  const float screenD = roundedBox(x, y, cx, cy, 58.0f, 41.0f, 7.0f);
  const float dx = (x - cx) / 58.0f, dy = (y - cy) / 41.0f;
  Rgb screen = mix(screenMid, screenEdge, std::sqrt(dx * dx + dy * dy));
  if (py % 2 == 1) screen = mix(screen, Rgb{0, 0, 0}, 0.35f);
  c = mix(c, screen, cover(screenD));
  // The power light.
  const float lx = x - 130.0f, ly = y - 110.0f;
  c = mix(c, Rgb{60, 230, 90}, cover(std::sqrt(lx * lx + ly * ly) - 2.5f));
  // The vents along the casing's foot.
  if (y > 106.0f && y < 114.0f && x > 20.0f && x < 90.0f && static_cast<int>(x / 3.0f) % 2 == 0) c = mix(c, bezel, 0.6f);
  return opaque(c);
}

// The oldest build's main-menu picture: a deep blue field with a framed
// panel of five lighter rows, the top one picked out in gold.
Rgba menuPanel(int px, int py) {
  const float x = (px + 0.5f) * kUnitsWide / kPictureWidth, y = (py + 0.5f) * kUnitsHigh / kPictureHeight;
  const float cx = kUnitsWide / 2.0f, cy = kUnitsHigh / 2.0f;
  Rgb c = mix(Rgb{8, 10, 50}, Rgb{30, 40, 130}, y / kUnitsHigh);
  const float frameD = roundedBox(x, y, cx, cy, 56.0f, 46.0f, 6.0f);
  c = mix(c, Rgb{200, 170, 70}, cover(frameD));
  const float panelD = roundedBox(x, y, cx, cy, 53.0f, 43.0f, 4.0f);
  c = mix(c, Rgb{24, 30, 90}, cover(panelD));
  for (int row = 0; row < 5; ++row) {
    const float rowD = roundedBox(x, y, cx, 30.0f + row * 15.0f, 44.0f, 5.0f, 3.0f);
    c = mix(c, row == 0 ? Rgb{230, 190, 60} : Rgb{70, 90, 170}, cover(rowD));
  }
  return opaque(c);
}

// The pause title: "PAUSE" in the font's block letters, centred on the
// model's origin, its faces in gold and its sides in a darker brown.
Bytes pauseTitle() {
  const char word[] = "PAUSE";
  const int letters = static_cast<int>(std::strlen(word));
  // A letter is 5 cells of 0.8 wide and 7 high; one cell between letters.
  const float advance = 4.8f, width = letters * advance - 0.8f, height = 5.6f;
  std::vector<kitbytes::ClumpPart> parts;
  for (int i = 0; i < letters; ++i) {
    kitbytes::ClumpPart part;
    part.geometry = characterGeometry(word[i]);
    part.geometry.materials = {kitbytes::Material{{255, 205, 70, 255}, "", ""},
                               kitbytes::Material{{150, 95, 30, 255}, "", ""}};
    part.x = -width / 2.0f + i * advance;
    part.y = -height / 2.0f;
    parts.push_back(std::move(part));
  }
  return kitbytes::clumpOfParts(parts);
}

// The background lays texture row 0 along the window box's bottom edge (its
// 2-D y grows upwards), so the pictures are stored bottom row first.
template <class F>
Bytes bottomUpPng(F colour) {
  return demopicture::png(kPictureWidth, kPictureHeight,
                          [&colour](int x, int y) { return colour(x, kPictureHeight - 1 - y); });
}

}  // namespace

std::vector<std::pair<std::string, Bytes>> pictureFiles() {
  std::vector<std::pair<std::string, Bytes>> files;
  files.push_back({"old/textures/Monitor.png", bottomUpPng(monitor)});
  files.push_back({"early/textures/MainMenu.png", bottomUpPng(menuPanel)});
  const Bytes title = pauseTitle();
  for (const char* variant : {"old", "early"}) files.push_back({std::string(variant) + "/fonts/xtra/PauseTtl.dff", title});
  return files;
}

}  // namespace demoolder
