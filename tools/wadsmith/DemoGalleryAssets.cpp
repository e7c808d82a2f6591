#include "DemoGalleryAssets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "DemoPicture.h"

namespace demogallery {

namespace {

using demopicture::cover;
using demopicture::picture32;
using demopicture::Rgb;
using demopicture::mix;
using demopicture::opaque;
using demopicture::withAlpha;
using demopicture::hash01;
using demopicture::picture16;
using kitbytes::Bytes;
using kitbytes::Rgba;

// A colour of hue h (turns), saturation s and value v.
Rgb hsv(float h, float s, float v) {
  h = h - std::floor(h);
  const float k[3] = {5.0f, 3.0f, 1.0f};
  float out[3];
  for (int i = 0; i < 3; ++i) {
    const float t = std::fmod(k[i] + h * 6.0f, 6.0f);
    out[i] = v - v * s * std::max(0.0f, std::min(std::min(t, 4.0f - t), 1.0f));
  }
  return {255.0f * out[0], 255.0f * out[1], 255.0f * out[2]};
}

// ---- digits ----------------------------------------------------------------------------------------

// Digits of 3 x 5 cells, rows top first, bit 2 the left column.
const uint8_t kDigits[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7},
                                {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2},
                                {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

// Whether (x, y) falls on the two-digit number n written from (left, top)
// with cells of `cell` pixels (a cell's gap between the digits).
bool onNumber(int n, float x, float y, float left, float top, float cell) {
  const int digits[2] = {(n / 10) % 10, n % 10};
  for (int d = 0; d < 2; ++d) {
    const float dx = (x - left - static_cast<float>(d) * 4.0f * cell) / cell;
    const float dy = (y - top) / cell;
    if (dx < 0.0f || dx >= 3.0f || dy < 0.0f || dy >= 5.0f) continue;
    const int col = static_cast<int>(dx), row = static_cast<int>(dy);
    if (kDigits[digits[d]][row] & (4 >> col)) return true;
  }
  return false;
}

// ---- the screening room ----------------------------------------------------------------------------

constexpr int kSide = 256;

// Screen units (y up) of the 640 x 480 screen to the room picture's pixels.
float texX(float sx) { return sx * kSide / 640.0f; }
float texY(float sy) { return (480.0f - sy) * kSide / 480.0f; }

Rgba screeningRoom(int x, int y) {
  const float px = x + 0.5f, py = y + 0.5f;
  // Walls: deep red with the curtains' folds at the sides.
  Rgb c = mix({70, 12, 18}, {30, 4, 8}, py / kSide);
  const bool curtain = px < texX(80.0f) || px > texX(560.0f);
  if (curtain) c = mix({150, 20, 30}, {60, 6, 12}, 0.5f + 0.5f * std::sin(px * 0.9f));
  // The floor.
  if (py > texY(110.0f)) c = mix({50, 30, 22}, {24, 14, 10}, (py - texY(110.0f)) / 40.0f);
  // The screen under the still: a gold frame around a black field.
  const float l = texX(146.0f) - 4.0f, r = texX(403.0f) + 4.0f, t = texY(434.0f) - 4.0f, b = texY(254.0f) + 4.0f;
  if (px > l && px < r && py > t && py < b) {
    const bool frame = px < l + 3.0f || px > r - 3.0f || py < t + 3.0f || py > b - 3.0f;
    c = frame ? mix({240, 200, 90}, {150, 110, 30}, (py - t) / (b - t)) : Rgb{6, 6, 10};
  }
  // The speaker's grille below it.
  const float gl = texX(300.0f), gr = texX(503.0f), gt = texY(250.0f), gb = texY(140.0f);
  if (px > gl && px < gr && py > gt && py < gb) {
    c = Rgb{40, 40, 46};
    if (std::fmod(px, 4.0f) < 1.5f || std::fmod(py, 4.0f) < 1.5f) c = Rgb{22, 22, 26};
  }
  // Seats in rows across the bottom.
  if (py > texY(70.0f)) {
    const float seat = std::fmod(px, 16.0f);
    if (seat > 2.0f && seat < 14.0f && std::fmod(py, 12.0f) < 8.0f) c = mix({120, 20, 30}, {70, 10, 16}, seat / 16.0f);
  }
  return opaque(c);
}

// The projector lamp: a housing and a beam whose brightness breathes over
// the 21 frames.
Rgba lampFrame(int x, int y, int frame) {
  const float glow = 0.55f + 0.45f * std::sin(frame * 2.0f * 3.14159265f / 21.0f);
  const float px = x + 0.5f, py = y + 0.5f;
  // Housing on the right.
  if (px > 44.0f && px < 62.0f && py > 6.0f && py < 26.0f) return opaque(mix({90, 90, 100}, {40, 40, 48}, py / 26.0f));
  // The beam widening to the left.
  const float spread = (44.0f - px) * 0.35f + 3.0f;
  const float d = std::fabs(py - 16.0f) - spread;
  if (px < 44.0f && d < 1.0f) return withAlpha(mix({255, 250, 200}, {255, 210, 120}, px / 44.0f), glow * cover(d) * (0.3f + 0.7f * px / 44.0f));
  return {0, 0, 0, 0};
}

// The speaker's mouth, opening over the five frames, with its teeth.
Rgba mouthFrame(int x, int y, int frame) {
  const float px = x + 0.5f - 32.0f, py = y + 0.5f - 16.0f;
  const float open = 3.0f + 2.6f * frame;
  const float d = std::hypot(px / 28.0f, py / open) - 1.0f;
  if (d > 0.05f) return {0, 0, 0, 0};
  if (d > -0.12f) return opaque({200, 60, 70});  // lips
  // Teeth along the top and bottom of the opening.
  const bool tooth = std::fmod(px + 40.0f, 7.0f) > 1.0f;
  if (tooth && (py < -open + 4.0f || py > open - 4.0f)) return opaque({245, 245, 230});
  return opaque({40, 6, 10});
}

// ---- the stills ------------------------------------------------------------------------------------

constexpr uint32_t kStillW = 128, kStillH = 64;

// A story movie's still: a sky of its own hue, a sun, a skyline of houses,
// a film border with sprocket holes and the movie's number (1..23) in the
// top left corner.
Rgba storyStill(int x, int y, int n) {
  const float px = x + 0.5f, py = y + 0.5f;
  const float hue = std::fmod(0.07f + n * 0.618034f, 1.0f);
  Rgb c = mix(hsv(hue, 0.55f, 0.95f), hsv(hue + 0.08f, 0.8f, 0.45f), py / kStillH);
  const float sunX = 20.0f + std::fmod(n * 37.0f, 90.0f), sunY = 16.0f + std::fmod(n * 11.0f, 14.0f);
  if (std::hypot(px - sunX, (py - sunY) * 1.6f) < 7.0f) c = hsv(hue + 0.5f, 0.35f, 1.0f);
  const int house = static_cast<int>(px / 10.0f);
  const float roof = 34.0f + 16.0f * hash01(house, n);
  if (py > roof) c = mix(hsv(hue + 0.5f, 0.6f, 0.35f), {10, 10, 16}, (py - roof) / 30.0f);
  if (py > roof + 3.0f && std::fmod(px, 10.0f) > 3.0f && std::fmod(px, 10.0f) < 6.0f && std::fmod(py, 6.0f) < 3.0f &&
      hash01(house * 7 + static_cast<int>(py / 6.0f), n) > 0.5f)
    c = {250, 220, 120};
  // The film border.
  if (py < 5.0f || py > kStillH - 5.0f) {
    c = {14, 12, 12};
    if (std::fmod(px, 8.0f) > 2.5f && std::fmod(px, 8.0f) < 5.5f && std::fabs(std::fmod(py, kStillH - 5.0f) - 2.5f) < 1.5f)
      c = {200, 200, 190};
  }
  if (onNumber(n, px, py, 6.0f, 8.0f, 2.0f)) c = {255, 255, 255};
  return opaque(c);
}

// An extra film's still: sepia, a clapper board, its number large.
Rgba extraStill(int x, int y, int n) {
  const float px = x + 0.5f, py = y + 0.5f;
  const float shade = 0.75f + 0.25f * std::sin(px * 0.05f + n) * std::cos(py * 0.08f);
  Rgb c = mix({230, 200, 150}, {120, 80, 40}, (1.0f - shade) + py / (3.0f * kStillH));
  // The clapper board on the right.
  if (px > 78.0f && px < 118.0f && py > 24.0f && py < 56.0f) c = {40, 34, 30};
  if (px > 78.0f && px < 118.0f && py > 16.0f && py < 24.0f)
    c = std::fmod(px - py, 10.0f) < 5.0f ? Rgb{245, 240, 230} : Rgb{30, 26, 24};
  if (onNumber(n, px, py, 12.0f, 14.0f, 7.0f)) c = {60, 30, 10};
  if (py < 4.0f || py > kStillH - 4.0f || px < 3.0f || px > kStillW - 3.0f) c = {30, 20, 12};
  return opaque(c);
}

// The locked picture: a dark field with warning stripes and a padlock.
Rgba lockedStill(int x, int y) {
  const float px = x + 0.5f, py = y + 0.5f;
  Rgb c = std::fmod(px + py, 16.0f) < 8.0f ? Rgb{40, 40, 46} : Rgb{28, 28, 32};
  if (py < 6.0f || py > kStillH - 6.0f) c = std::fmod(px - py, 12.0f) < 6.0f ? Rgb{230, 180, 20} : Rgb{20, 20, 20};
  // The lock's shackle and body.
  const float ring = std::hypot(px - 64.0f, (py - 26.0f) * 1.8f);
  if (ring > 9.0f && ring < 13.0f && py < 30.0f) c = {190, 190, 200};
  if (px > 50.0f && px < 78.0f && py > 28.0f && py < 50.0f) {
    c = mix({230, 190, 60}, {150, 110, 20}, (py - 28.0f) / 22.0f);
    if (std::hypot(px - 64.0f, py - 36.0f) < 3.0f || (std::fabs(px - 64.0f) < 1.2f && py > 36.0f && py < 44.0f))
      c = {30, 20, 10};
  }
  return opaque(c);
}

// ---- the concept art -------------------------------------------------------------------------------

constexpr uint32_t kArtW = 256, kArtH = 192;

// Sixteen colours: paper of the picture's own tint, pencil greys, a wash of
// a second tint and the number's ink.
std::vector<Rgba> artPalette(int n) {
  const float hue = std::fmod(0.11f + n * 0.381966f, 1.0f);
  std::vector<Rgba> p;
  for (int i = 0; i < 4; ++i) p.push_back(opaque(mix(hsv(hue, 0.10f, 0.98f), hsv(hue, 0.22f, 0.86f), i / 3.0f)));
  for (int i = 0; i < 4; ++i) p.push_back(opaque(mix({150, 146, 140}, {40, 38, 36}, i / 3.0f)));
  for (int i = 0; i < 4; ++i) p.push_back(opaque(mix(hsv(hue + 0.5f, 0.35f, 0.9f), hsv(hue + 0.5f, 0.6f, 0.55f), i / 3.0f)));
  p.push_back(opaque({120, 40, 20}));
  p.push_back(opaque({200, 90, 40}));
  p.push_back(opaque({20, 20, 24}));
  p.push_back(opaque({250, 250, 245}));
  return p;
}

// Picture n (1..24): paper with faint rules, a figure sketched in pencil
// (head, body, arms, placed and sized by the number), a wash behind it,
// hatching at the number's angle, a frame and the number large, top left.
uint8_t artPixel(int x, int y, int n) {
  const float px = x + 0.5f, py = y + 0.5f;
  uint8_t c = static_cast<uint8_t>(std::fmod(py, 12.0f) < 1.0f ? 1 : (hash01(x, y + n * 977) > 0.92f ? 2 : 0));
  const float fx = 110.0f + std::fmod(n * 29.0f, 90.0f), fy = 100.0f + std::fmod(n * 13.0f, 30.0f);
  const float size = 0.8f + 0.05f * (n % 7);
  // The wash: a soft ellipse behind the figure.
  const float wash = std::hypot((px - fx) / (60.0f * size), (py - fy) / (50.0f * size));
  if (wash < 1.0f) c = static_cast<uint8_t>(8 + std::min(3, static_cast<int>(wash * 4.0f)));
  // Hatching across the wash.
  const float angle = 0.3f + n * 0.25f;
  const float along = px * std::cos(angle) + py * std::sin(angle);
  if (wash < 1.1f && std::fmod(along + 200.0f, 7.0f) < 1.0f) c = 5;
  // The figure: head, body, arms, pencil outlines.
  const float head = std::hypot(px - fx, py - (fy - 40.0f * size)) - 14.0f * size;
  const float body = std::hypot((px - fx) / (18.0f * size), (py - (fy + 5.0f * size)) / (30.0f * size)) - 1.0f;
  if (std::fabs(head) < 1.3f || std::fabs(body) < 0.06f) c = 7;
  const float armY = fy - 10.0f * size + (n % 2 ? 1.0f : -1.0f) * 0.4f * (px - fx);
  if (std::fabs(px - fx) > 16.0f * size && std::fabs(px - fx) < 45.0f * size && std::fabs(py - armY) < 1.2f) c = 6;
  // The number, with a light plate behind it.
  if (px > 8.0f && px < 70.0f && py > 8.0f && py < 58.0f) c = 15;
  if (onNumber(n, px, py, 14.0f, 14.0f, 8.0f)) c = 12;
  // The frame.
  if (px < 4.0f || px > kArtW - 4.0f || py < 4.0f || py > kArtH - 4.0f) c = 14;
  return c;
}

Bytes artPicture(int n) {
  std::vector<uint8_t> indices;
  indices.reserve(kArtW * kArtH);
  for (uint32_t y = 0; y < kArtH; ++y)
    for (uint32_t x = 0; x < kArtW; ++x) indices.push_back(artPixel(static_cast<int>(x), static_cast<int>(y), n));
  return kitbytes::pngPalette(kArtW, kArtH, 4, artPalette(n), indices, false);
}

}  // namespace

std::vector<kitbytes::NativeTexture> frontEndTextures() {
  std::vector<kitbytes::NativeTexture> out;
  out.push_back(picture16("movie_bg", kSide, kSide, screeningRoom));
  for (int i = 0; i < 21; ++i)
    out.push_back(picture32("mov_light" + std::to_string(i), 64, 32, "", [i](int x, int y) { return lampFrame(x, y, i); }));
  for (int i = 0; i < 5; ++i)
    out.push_back(picture32("mov_teeth_" + std::to_string(i), 64, 32, "", [i](int x, int y) { return mouthFrame(x, y, i); }));
  static const char* const kStory[23] = {"teaser", "dreskflr", "meetzib",  "wimb",    "sushi",   "plestor",
                                         "torvoapt", "lobby", "plstlair", "torvotra", "banish", "fight",
                                         "vault1", "vusk",     "vault2",   "vault4",  "ending",  "vault3",
                                         "musical", "slumber", "training1", "training2", "training3"};
  for (int i = 0; i < 23; ++i)
    out.push_back(picture16(kStory[i], kStillW, kStillH, [i](int x, int y) { return storyStill(x, y, i + 1); }));
  for (int n : {1, 2, 3, 4, 5, 6, 7, 9, 10, 12})
    out.push_back(picture16("extras_" + std::to_string(n), kStillW, kStillH, [n](int x, int y) { return extraStill(x, y, n); }));
  out.push_back(picture16("movie_locked", kStillW, kStillH, lockedStill));
  return out;
}

std::vector<std::pair<std::string, Bytes>> files() {
  std::vector<std::pair<std::string, Bytes>> out;
  for (int n = 1; n <= 24; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "c_art/c_art%02d.png", n);
    out.push_back({name, artPicture(n)});
  }
  return out;
}

}  // namespace demogallery
