#include "DemoFrontEndAssets.h"

#include <algorithm>
#include <cmath>

#include "DemoPicture.h"

namespace demofe {

const std::vector<std::string> kEnglishTexts = {"CANCEL", "NO", "OK", "BACK", "YES"};

namespace {

using demopicture::cover;
using demopicture::picture32;
using demopicture::png;
using kitbytes::Bytes;
using kitbytes::Rgba;

constexpr float kPi = 3.14159265358979f;

uint8_t clampByte(float v) { return static_cast<uint8_t>(std::min(255.0f, std::max(0.0f, std::round(v)))); }

Rgba mix(Rgba a, Rgba b, float t) {
  auto m = [t](uint8_t x, uint8_t y) { return clampByte(x + (y - x) * t); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// `top` over `bottom` by top's alpha.
Rgba over(Rgba top, Rgba bottom) {
  const float a = top.a / 255.0f;
  const float outA = a + bottom.a / 255.0f * (1.0f - a);
  if (outA <= 0.0f) return {0, 0, 0, 0};
  auto c = [&](uint8_t t, uint8_t b) { return clampByte((t * a + b * (bottom.a / 255.0f) * (1.0f - a)) / outA); };
  return {c(top.r, bottom.r), c(top.g, bottom.g), c(top.b, bottom.b), clampByte(outA * 255.0f)};
}

// Signed distance from the pixel centre to a rounded rectangle of the
// picture's size inset by `inset`, corner radius r (negative inside).
float roundedRect(int x, int y, int width, int height, float inset, float r) {
  const float cx = x + 0.5f - width / 2.0f, cy = y + 0.5f - height / 2.0f;
  const float hx = width / 2.0f - inset - r, hy = height / 2.0f - inset - r;
  const float qx = std::fabs(cx) - hx, qy = std::fabs(cy) - hy;
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

Rgba withAlpha(Rgba c, float a) { return {c.r, c.g, c.b, clampByte(c.a * a)}; }

// ---- the option items' picture pads --------------------------------------------------------------------

// A pill across the picture: a vertical gradient from `top` to `bottom`
// inside a rim of `rim`, translucent.
Rgba pill(int x, int y, int width, int height, Rgba top, Rgba bottom, Rgba rim) {
  const float d = roundedRect(x, y, width, height, 1.0f, height / 2.0f - 2.0f);
  if (d > 1.0f) return {0, 0, 0, 0};
  const Rgba body = mix(top, bottom, static_cast<float>(y) / static_cast<float>(height - 1));
  const Rgba edge = d > -2.5f ? rim : body;
  return withAlpha(edge, cover(d));
}

const Rgba kOffTop = {30, 60, 110, 170}, kOffBottom = {10, 25, 60, 170}, kOffRim = {90, 170, 230, 220};
const Rgba kOnTop = {255, 190, 80, 230}, kOnBottom = {200, 100, 10, 230}, kOnRim = {255, 240, 180, 255};

// The pad with an emblem at its right end: 0 none, 1 two speakers (stereo),
// 2 rising bars (volume), 3 a play triangle (start).
kitbytes::NativeTexture pad(const std::string& name, uint32_t width, uint32_t height, bool on, int emblem) {
  return picture32(name, width, height, "", [=](int x, int y) {
    const Rgba base = on ? pill(x, y, static_cast<int>(width), static_cast<int>(height), kOnTop, kOnBottom, kOnRim)
                         : pill(x, y, static_cast<int>(width), static_cast<int>(height), kOffTop, kOffBottom, kOffRim);
    const Rgba ink = on ? Rgba{90, 30, 0, 255} : Rgba{200, 230, 255, 255};
    const float ex = x + 0.5f - (static_cast<float>(width) - height / 2.0f - 4.0f), ey = y + 0.5f - height / 2.0f;
    bool mark = false;
    switch (emblem) {
      case 1:
        mark = std::hypot(ex + 6.0f, ey) < 5.0f || std::hypot(ex - 6.0f, ey) < 5.0f;
        break;
      case 2:
        for (int b = 0; b < 4; ++b) {
          const float left = -10.0f + 5.5f * b, h = 3.0f + 3.0f * b;
          mark |= ex >= left && ex < left + 4.0f && ey <= 8.0f && ey >= 8.0f - 2.0f * h;
        }
        break;
      case 3:
        mark = ex > -6.0f && ex < 8.0f && std::fabs(ey) < (8.0f - ex) * 0.6f;
        break;
      default:
        break;
    }
    return mark && base.a > 0 ? over(ink, base) : base;
  });
}

// ---- the volume slider -------------------------------------------------------------------------------

// The frame laid over the bar: a light rim, a clear inside with ticks at
// every tenth along the bottom.
Rgba sliderFrame(int x, int y) {
  const int w = 128, h = 32;
  const float d = roundedRect(x, y, w, h, 0.0f, 6.0f);
  if (d > 1.0f) return {0, 0, 0, 0};
  if (d > -3.0f) return withAlpha({225, 240, 255, 255}, cover(d));
  const float inner = (x - 4.5f) / (w - 9.0f);
  const bool tick = y >= h - 9 && y < h - 4 && std::fabs(inner * 10.0f - std::round(inner * 10.0f)) < 0.05f;
  return tick ? Rgba{255, 255, 255, 140} : Rgba{0, 0, 0, 0};
}

Rgba sliderMask(int x, int y) {
  const uint8_t a = sliderFrame(x, y).a;
  return {a, a, a, 255};
}

// A loudspeaker, white, 32 x 32, its cone to the right; `extra` 1 adds a red
// cross (mute), 2 three green waves (maximum).
Rgba speakerIcon(int x, int y, int extra) {
  const float px = x + 0.5f, py = y + 0.5f;
  const bool box = px >= 4.0f && px < 10.0f && py >= 12.0f && py < 20.0f;
  const bool cone = px >= 10.0f && px < 17.0f && std::fabs(py - 16.0f) < 4.0f + (px - 10.0f);
  Rgba c = box || cone ? Rgba{245, 245, 250, 255} : Rgba{0, 0, 0, 0};
  if (extra == 1) {
    const float dx = px - 24.0f, dy = py - 16.0f;
    if (std::fabs(dx) < 6.0f && std::fabs(dy) < 6.0f && (std::fabs(dx - dy) < 1.6f || std::fabs(dx + dy) < 1.6f))
      c = {230, 40, 40, 255};
  } else if (extra == 2) {
    const float r = std::hypot(px - 14.0f, py - 16.0f);
    const float angle = std::atan2(py - 16.0f, px - 14.0f);
    if (std::fabs(angle) < 0.8f)
      for (float ring : {8.0f, 12.0f, 16.0f})
        if (std::fabs(r - ring) < 1.2f) c = {60, 230, 90, 255};
  }
  return c;
}

Rgba iconMask(int x, int y) {
  const uint8_t a = std::max(speakerIcon(x, y, 1).a, speakerIcon(x, y, 2).a);
  return {a, a, a, 255};
}

// ---- the speakers and the flame -----------------------------------------------------------------------

// A speaker cabinet, 64 x 64, frame i of 7: the cone swells and shrinks and
// the waves in front of it travel outwards, so the frames visibly move.
Rgba speakerFrame(int x, int y, int frame, Rgba cabinet, Rgba wave) {
  const float phase = 2.0f * kPi * frame / 7.0f;
  const float px = x + 0.5f, py = y + 0.5f;
  Rgba c = {0, 0, 0, 0};
  // Sound waves to the right of the cabinet, moving out with the frames.
  const float r = std::hypot(px - 30.0f, py - 32.0f);
  const float travel = 4.0f * frame / 7.0f;
  if (px > 40.0f && std::fabs(py - 32.0f) < (px - 30.0f) * 0.9f)
    for (float ring : {14.0f, 20.0f, 26.0f})
      if (std::fabs(r - ring - travel) < 1.3f) c = withAlpha(wave, 1.0f - (ring + travel - 14.0f) / 18.0f);
  // The cabinet.
  const float d = std::max(std::fabs(px - 20.0f) - 16.0f, std::fabs(py - 32.0f) - 26.0f);
  if (d < 0.0f) {
    c = d > -2.0f ? Rgba{20, 20, 24, 255} : cabinet;
    // The cone and its dust cap, breathing.
    const float cone = std::hypot(px - 20.0f, py - 38.0f);
    const float radius = 10.0f + 2.5f * std::sin(phase);
    if (cone < radius) c = mix({30, 30, 36, 255}, {120, 120, 130, 255}, cone / radius);
    if (cone < radius * 0.35f) c = {200, 200, 210, 255};
    // The tweeter.
    if (std::hypot(px - 20.0f, py - 16.0f) < 4.0f + 0.8f * std::sin(phase + 1.0f)) c = {160, 160, 170, 255};
  }
  return c;
}

// A flaming mouth, 64 x 16, frame i of 15: tongues of fire whose heights run
// along the band as the frames go.
Rgba flameFrame(int x, int y, int frame) {
  const float phase = 2.0f * kPi * frame / 15.0f;
  const float height = 8.0f + 5.0f * std::sin(x * 0.45f + phase) + 2.0f * std::sin(x * 1.3f - 2.0f * phase);
  const float fromBottom = 16.0f - (y + 0.5f);
  if (fromBottom > height) return {0, 0, 0, 0};
  const float t = fromBottom / std::max(height, 1.0f);
  const Rgba core = {255, 240, 150, 255}, tip = {220, 40, 0, 200};
  return mix(core, tip, t);
}

// ---- the hints ------------------------------------------------------------------------------------------

// A pad-button glyph, 32 x 32: a dark disc with a light rim and the symbol
// (0 cross, 1 circle, 2 triangle, 3 square) in the button's colour; clear
// outside the disc.
Rgba glyph(int x, int y, int symbol) {
  const float dx = x + 0.5f - 16.0f, dy = y + 0.5f - 16.0f;
  const float d = std::hypot(dx, dy);
  if (d > 15.5f) return {0, 0, 0, 0};
  if (d > 13.5f) return withAlpha({215, 215, 225, 255}, std::min(1.0f, 16.0f - d));
  static const Rgba kColours[4] = {{90, 170, 230, 255}, {235, 70, 90, 255}, {60, 220, 110, 255}, {230, 120, 230, 255}};
  bool mark = false;
  switch (symbol) {
    case 0:
      mark = d < 9.5f && (std::fabs(dx - dy) < 2.2f || std::fabs(dx + dy) < 2.2f);
      break;
    case 1:
      mark = d > 5.5f && d < 8.5f;
      break;
    case 2: {
      // An outlined triangle, apex up (row 0 is the top).
      auto inside = [dx, dy](float s) {
        const float top = -8.5f * s, bottom = 6.5f * s;
        if (dy < top || dy > bottom) return false;
        return std::fabs(dx) <= (dy - top) / (bottom - top) * 9.0f * s;
      };
      mark = inside(1.0f) && !inside(0.55f);
      break;
    }
    default: {
      const float m = std::max(std::fabs(dx), std::fabs(dy));
      mark = m > 5.0f && m < 8.0f;
      break;
    }
  }
  return mark ? kColours[symbol] : Rgba{40, 40, 50, 255};
}

Rgba glyphMask(int x, int y) {
  const uint8_t a = glyph(x, y, 0).a;
  return {a, a, a, 255};
}

// The glyph as the PNG of "xtext/": its colours, opaque (the shared mask
// "balpha" gives the alpha).
Rgba glyphOpaque(int x, int y, int symbol) {
  Rgba c = glyph(x, y, symbol);
  c.a = 255;
  return c;
}

// The plate behind a hint's text, 128 x 32: a light rounded plate.
Rgba plate(int x, int y) {
  const float d = roundedRect(x, y, 128, 32, 1.0f, 10.0f);
  if (d > 1.0f) return {0, 0, 0, 0};
  const Rgba body = mix({250, 250, 245, 235}, {200, 205, 215, 235}, y / 31.0f);
  return withAlpha(d > -2.0f ? Rgba{90, 95, 110, 255} : body, cover(d));
}

// ---- the framed panel -----------------------------------------------------------------------------------

// The panel's fill, 64 x 64, tiled: light blue-grey with soft diagonal
// stripes and a dot grid (the panel tints it grey).
Rgba panelFill(int x, int y) {
  const float stripe = 0.5f + 0.5f * std::sin((x + y) * 2.0f * kPi / 16.0f);
  Rgba c = mix({170, 190, 230, 255}, {215, 225, 250, 255}, stripe);
  if (x % 8 == 3 && y % 8 == 3) c = {250, 250, 255, 255};
  return c;
}

// The title plate, 128 x 32: a deep blue rounded plate with a bright rim.
Rgba titlePlate(int x, int y) {
  const float d = roundedRect(x, y, 128, 32, 1.0f, 12.0f);
  if (d > 1.0f) return {0, 0, 0, 0};
  const Rgba body = mix({40, 90, 170, 255}, {15, 35, 90, 255}, y / 31.0f);
  return withAlpha(d > -2.5f ? Rgba{150, 210, 255, 255} : body, cover(d));
}

Rgba titleMask(int x, int y) {
  const uint8_t a = titlePlate(x, y).a;
  return {a, a, a, 255};
}

}  // namespace

Bytes languageFile(const std::vector<std::string>& texts) {
  Bytes body;
  std::vector<uint16_t> offsets;
  for (const std::string& text : texts) {
    offsets.push_back(static_cast<uint16_t>(body.size()));
    body.insert(body.end(), text.begin(), text.end());
    body.push_back(0);
  }
  Bytes out;
  auto u32 = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  u32(static_cast<uint32_t>(texts.size()));
  u32(static_cast<uint32_t>(body.size()));
  for (uint16_t o : offsets) {
    out.push_back(static_cast<uint8_t>(o & 0xFF));
    out.push_back(static_cast<uint8_t>(o >> 8));
  }
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::vector<kitbytes::NativeTexture> frontEndTextures() {
  std::vector<kitbytes::NativeTexture> out;
  // The option items' picture pads, off and on.
  const struct {
    const char* name;
    int emblem;
  } pads[] = {{"controller_item", 0}, {"stereobutton", 1}, {"volume_button", 2}};
  for (const auto& p : pads) {
    out.push_back(pad(std::string(p.name) + "_off", 128, 32, false, p.emblem));
    out.push_back(pad(std::string(p.name) + "_on", 128, 32, true, p.emblem));
  }
  // The volume slider: frame, end icons, their masks.
  out.push_back(picture32("volume_slider", 128, 32, "volume_slider_alpha", sliderFrame));
  out.push_back(picture32("volume_slider_alpha", 128, 32, "", sliderMask));
  out.push_back(picture32("mute_volume", 32, 32, "mute_max_alpha", [](int x, int y) { return speakerIcon(x, y, 1); }));
  out.push_back(picture32("max_volume", 32, 32, "mute_max_alpha", [](int x, int y) { return speakerIcon(x, y, 2); }));
  out.push_back(picture32("mute_max_alpha", 32, 32, "", iconMask));
  // The speakers and the flame, frame by frame.
  for (int i = 0; i < 7; ++i)
    out.push_back(picture32("bigger_speaker_" + std::to_string(i), 64, 64, "", [i](int x, int y) {
      return speakerFrame(x, y, i, {70, 60, 90, 255}, {255, 210, 90, 255});
    }));
  for (int i = 0; i < 7; ++i)
    out.push_back(picture32("smaller_speaker_" + std::to_string(i), 64, 64, "", [i](int x, int y) {
      return speakerFrame(x, y, i, {40, 90, 80, 255}, {120, 230, 255, 255});
    }));
  for (int i = 0; i < 15; ++i)
    out.push_back(picture32("flame_mouth_" + std::to_string(i), 64, 16, "", [i](int x, int y) { return flameFrame(x, y, i); }));
  // The hints: glyphs, their mask, the plate.
  const char* const glyphs[4] = {"x_button", "circle_button", "triangle_button", "square_button"};
  for (int i = 0; i < 4; ++i)
    out.push_back(picture32(glyphs[i], 32, 32, "psx_buttons_alpha", [i](int x, int y) { return glyph(x, y, i); }));
  out.push_back(picture32("psx_buttons_alpha", 32, 32, "", glyphMask));
  out.push_back(picture32("button_plate", 128, 32, "", plate));
  return out;
}

std::vector<kitbytes::NativeTexture> hudTextures() {
  return {picture32("pausebg1", 64, 64, "", panelFill), picture32("pause", 128, 32, "pause_alpha", titlePlate),
          picture32("pause_alpha", 128, 32, "", titleMask)};
}

std::vector<std::pair<std::string, Bytes>> files() {
  std::vector<std::pair<std::string, Bytes>> out;
  out.push_back({"texts/l_Eng.dat", languageFile(kEnglishTexts)});
  // The hints' pictures of texture mode 1, read from "xtext/".
  const char* const glyphs[4] = {"bx", "bcircle", "btri", "bsquare"};
  for (int i = 0; i < 4; ++i)
    out.push_back({std::string("xtext/") + glyphs[i] + ".png", png(32, 32, [i](int x, int y) { return glyphOpaque(x, y, i); })});
  out.push_back({"xtext/balpha.png", png(32, 32, glyphMask)});
  out.push_back({"xtext/bplate.png", png(128, 32, plate)});
  return out;
}

}  // namespace demofe
