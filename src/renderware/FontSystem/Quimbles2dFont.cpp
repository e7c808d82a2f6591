// The 2D fonts: one-line, flowed, fading, formatted and rotated text through
// the 2D toolkit on the RenderWare layer's 2D scene.
//
// Every print follows one frame (Print2dFrame below): take scene 1's camera
// and brush, set the layer depth, save and switch off the driver's
// dithering, push an identity transformation, draw, then pop and restore.
// Positions given in the 640 x 480 screen are mapped onto g_winBBox.
#include "Quimbles2dFont.h"

#include "RWWrapper.h"
#include "ZCore.h"
#include "ZStdLib.h"
#include "rw2d.h"
#include "rwcamera.h"
#include "rwsky.h"

#include <cstdint>

namespace {

constexpr float kScreenWidth = 640.0f;
constexpr float kScreenHeight = 480.0f;

float mapX(int x) { return g_winBBox.x + g_winBBox.w * x / kScreenWidth; }
float mapY(int y) { return g_winBBox.y + g_winBBox.h * y / kScreenHeight; }

RwRGBA toRGBA(const ZColor& c) {
  return RwRGBA{c.m_rgba.asAU8[ZColor::eRED], c.m_rgba.asAU8[ZColor::eGREEN], c.m_rgba.asAU8[ZColor::eBLUE],
                c.m_rgba.asAU8[ZColor::eALPHA]};
}

RwRGBA withAlpha(const ZColor& c, RwUInt8 alpha) {
  RwRGBA rgba = toRGBA(c);
  rgba.alpha = alpha;
  return rgba;
}

// A float fade value as an alpha byte, limited to 0..255 (the conversion of
// an out-of-range float to a byte would be undefined).
RwUInt8 alphaByte(float value) {
  if (!(value > 0.0f)) return 0;
  if (value >= 255.0f) return 255;
  return static_cast<RwUInt8>(value);
}

// The common frame of a 2D print. Open() is false (and nothing may be
// drawn) when the 2D scene has no camera or brush or the font is not
// loaded; otherwise the layer depth is set, dithering is off (when asked)
// and an identity transformation is pushed until the frame ends.
class Print2dFrame {
 public:
  Print2dFrame(Rt2dFont* font, float depth, bool switchDither) : m_switchDither(switchDither) {
    RWScene* scene = RWWrapper::instance()->getRWScene(1);
    RwCamera* camera = scene->getCamera();
    m_pBrush = scene->get2dBrush();
    if (!camera || !m_pBrush || !font) return;
    m_open = true;
    const float nearPlane = RwCameraGetNearClipPlane(camera);
    const float farPlane = RwCameraGetFarClipPlane(camera);
    Rt2dDeviceSetLayerDepth(nearPlane + depth * (farPlane - nearPlane));
    if (m_switchDither) {
      RpSkyRenderStateGet(rpSKYRENDERSTATEDITHER, &m_savedDither);
      RpSkyRenderStateSet(rpSKYRENDERSTATEDITHER, reinterpret_cast<void*>(static_cast<uintptr_t>(0)));
    }
    Rt2dCTMPush();
    Rt2dCTMSetIdentity();
  }
  ~Print2dFrame() {
    if (!m_open) return;
    Rt2dCTMPop();
    if (m_switchDither)
      RpSkyRenderStateSet(rpSKYRENDERSTATEDITHER, reinterpret_cast<void*>(static_cast<uintptr_t>(m_savedDither)));
  }
  Print2dFrame(const Print2dFrame&) = delete;
  Print2dFrame& operator=(const Print2dFrame&) = delete;

  bool open() const { return m_open; }
  Rt2dBrush* brush() const { return m_pBrush; }

 private:
  Rt2dBrush* m_pBrush = nullptr;
  RwUInt32 m_savedDither = 0;
  bool m_switchDither;
  bool m_open = false;
};

}  // namespace

Quimbles2dFont::Quimbles2dFont() : m_scale_X(1.0f), m_scale_Y(1.0f), m_Font(nullptr) {}

Quimbles2dFont::~Quimbles2dFont() { destroy(); }

void Quimbles2dFont::loadFont(const char* fontName) {
  destroy();
  Rt2dFontSetPath("fonts/2D/");
  m_Font = fontName ? Rt2dFontRead(fontName) : nullptr;
  if (!m_Font) ZCore::dprintf("Error: font reading error!!!");
}

void Quimbles2dFont::destroy() {
  if (m_Font) {
    Rt2dFontDestroy(m_Font);
    m_Font = nullptr;
  }
}

float Quimbles2dFont::get_fontHeight(float size) const {
  if (!m_Font) return 0.0f;
  return Rt2dFontGetHeight(m_Font) * (size * 2.0f);
}

int Quimbles2dFont::get_TextLen(const char* text, float size) const {
  if (!m_Font || !text) return 0;
  return static_cast<int>(kScreenWidth * Rt2dFontGetStringWidth(m_Font, text, get_fontHeight(size)));
}

void Quimbles2dFont::PrintText(const char* text, int x, int y, float size, const ZColor& colour, float depth) {
  Print2dFrame frame(m_Font, depth, true);
  if (!frame.open() || !text) return;
  Rt2dCTMTranslate(mapX(x), mapY(y));
  Rt2dCTMScale(m_scale_X, m_scale_Y);
  const RwRGBA c = toRGBA(colour);
  Rt2dBrushSetRGBA(frame.brush(), &c, &c, &c, &c);
  Rt2dPoint anchor = {0.0f, 0.0f};
  Rt2dFontShow(m_Font, text, get_fontHeight(size), &anchor, frame.brush());
}

void Quimbles2dFont::PrintText(const char* text, int x, int y, int width, float size, const ZColor& colour,
                               float depth, float fade) {
  Print2dFrame frame(m_Font, depth, true);
  if (!frame.open() || !text) return;
  RwRGBA first;
  RwRGBA second;
  RwRGBA third = withAlpha(colour, 0);
  if (fade <= 50.0f) {
    first = withAlpha(colour, 250);
    second = withAlpha(colour, alphaByte(5.0f * fade));
    Rt2dBrushSetRGBA(frame.brush(), &second, &third, &third, &second);
  } else {
    first = withAlpha(colour, 250);
    second = withAlpha(colour, alphaByte(5.0f * (fade - 50.0f)));
    Rt2dBrushSetRGBA(frame.brush(), &first, &second, &second, &first);
  }
  Rt2dCTMTranslate(mapX(x), 0.0f);
  Rt2dCTMScale(1.0f, 1.0f);
  Rt2dCTMScale(m_scale_X, m_scale_Y);
  Rt2dBBox box;
  box.x = 0.0f;
  box.y = 0.0f;
  box.w = g_winBBox.w * width / kScreenWidth;
  box.h = g_winBBox.h * y / kScreenHeight + get_fontHeight(size);
  Rt2dFontFlow(m_Font, text, get_fontHeight(size), &box, rt2dJUSTIFYLEFT, frame.brush());
}

void Quimbles2dFont::PrintText1(char* text, int x, int y, float size, const ZColor& colour, float depth) {
  Print2dFrame frame(m_Font, depth, true);
  if (!frame.open() || !text) return;
  const RwRGBA a = withAlpha(colour, 255);
  const RwRGBA b = {255, 255, 0, 255};
  const RwRGBA c = withAlpha(colour, 0);
  Rt2dCTMTranslate(mapX(x), mapY(y));
  Rt2dCTMScale(m_scale_X, m_scale_Y);
  Rt2dPoint anchor = {0.0f, 0.0f};
  const float height = get_fontHeight(size);

  // Each piece is cut by a terminator written in place and put back after
  // the draw; the anchor carries on from where the last piece ended.
  char* piece = text;
  int left = zstrlen(text);
  if (left >= 7) {
    const int cut = left - 6;
    const char kept = piece[cut];
    piece[cut] = '\0';
    Rt2dBrushSetRGBA(frame.brush(), &a, &a, &a, &a);
    Rt2dFontShow(m_Font, piece, height, &anchor, frame.brush());
    piece[cut] = kept;
    piece += cut;
    left -= cut;
  }
  if (left >= 4) {
    const int cut = left - 3;
    const char kept = piece[cut];
    piece[cut] = '\0';
    Rt2dBrushSetRGBA(frame.brush(), &a, &b, &b, &a);
    Rt2dFontShow(m_Font, piece, height, &anchor, frame.brush());
    piece[cut] = kept;
    piece += cut;
    left -= cut;
  }
  if (left > 0) {
    Rt2dBrushSetRGBA(frame.brush(), &b, &c, &c, &b);
    Rt2dFontShow(m_Font, piece, height, &anchor, frame.brush());
  }
}

int Quimbles2dFont::PrintTextFormattedIn(char* text, int x, int y, int width, float size, const ZColor& colour,
                                        float depth, float percent, int firstLine) {
  if (!text) return -1;
  char lineBuffer[kLineBufferSize];
  const int length = zstrlen(text);
  int toShow = static_cast<int>(percent * length / 100.0f);
  if (toShow < 0) toShow = 0;  // a negative percentage shows nothing
  const int lineStep = static_cast<int>(1.5f * static_cast<int>(kScreenHeight * get_fontHeight(size)));

  int line = 0;
  int at = 0;  // the reading point, as an offset into the text
  for (;;) {
    if (at >= length) return line - 1;
    GetNextFormattedLine(text + at, lineBuffer, static_cast<float>(width), size);
    const int lineLength = zstrlen(lineBuffer);
    if (lineLength == 0) return line - 1;
    const bool inWindow = line >= firstLine && line < firstLine + kFormattedWindowLines;
    if (toShow < lineLength) {
      lineBuffer[toShow] = '\0';
      if (inWindow) PrintText1(lineBuffer, x, y, size, colour, depth);
      return line;
    }
    if (inWindow) PrintText(lineBuffer, x, y, size, colour, depth);
    // Past the line and the space at which it was cut.
    at += lineLength + 1;
    toShow -= lineLength;
    if (inWindow) y -= lineStep;
    ++line;
  }
}

#if defined(QUIMBLES_VARIANT_EARLY)
void Quimbles2dFont::PrintTextFormattedIn(char* text, int x, int y, int width, float size, const ZColor& colour,
                                          float depth, float percent) {
  if (!text) return;
  char lineBuffer[kLineBufferSize];
  const int length = zstrlen(text);
  int toShow = static_cast<int>(percent * static_cast<float>(length) / 100.0f);
  if (toShow < 0) toShow = 0;
  int at = 0;  // the reading point; past the end once the last line is drawn
  while (at < length) {
    GetNextFormattedLine(text + at, lineBuffer, static_cast<float>(width), size);
    const int lineLength = zstrlen(lineBuffer);
    if (lineLength == 0) return;
    if (toShow < lineLength) {
      lineBuffer[toShow] = '\0';
      PrintText1(lineBuffer, x, y, size, colour, depth);
      return;
    }
    PrintText(lineBuffer, x, y, size, colour, depth);
    at += lineLength + 1;
    toShow -= lineLength;
    const float h = m_Font ? Rt2dFontGetHeight(m_Font) * size * 2.0f : 0.0f;
    y = static_cast<int>(static_cast<float>(y) - 1.5f * static_cast<float>(static_cast<int>(kScreenHeight * h)));
  }
}
#endif

#if defined(QUIMBLES_OLDER)
#if defined(QUIMBLES_VARIANT_EARLY)
void Quimbles2dFont::PrintTextFormattedOut(char* text, int x, int y, int width, float size, const ZColor& colour,
                                           float depth, float) {
#else
void Quimbles2dFont::PrintTextFormattedOut(char* text, int x, int y, int width, float size, const ZColor& colour,
                                           float depth, float, int firstLines) {
#endif
  if (!text) return;
  char lineBuffer[kLineBufferSize];
  const int length = zstrlen(text);
  int at = 0;
  int lines = 0;
  while (at < length) {
    GetNextFormattedLine(text + at, lineBuffer, static_cast<float>(width), size);
    const int lineLength = zstrlen(lineBuffer);
    if (lineLength == 0) return;
    PrintText(lineBuffer, x, y, size, colour, depth);
    at += lineLength + 1;
    ++lines;
    const float h = m_Font ? Rt2dFontGetHeight(m_Font) * size * m_scale_Y * 2.0f : 0.0f;
    y = static_cast<int>(static_cast<float>(y) - 1.5f * static_cast<float>(static_cast<int>(kScreenHeight * h)));
#if !defined(QUIMBLES_VARIANT_EARLY)
    if (lines - firstLines >= 5) return;
#endif
  }
}
#endif

void Quimbles2dFont::GetNextFormattedLine(char* text, char* line, float width, float size) {
  line[0] = '\0';
  if (!text) return;
  const int length = zstrlen(text);
  if (length <= kMaxLineLength && get_TextLen(text, size) < width) {
    zmemcpy(line, text, length + 1);
    return;
  }
  // Cut at the last space that leaves a part that fits; parts longer than
  // the line buffer are not candidates.
  const int last = length - 1 < kMaxLineLength ? length - 1 : kMaxLineLength;
  for (int i = last; i >= 1; --i) {
    if (text[i] != ' ') continue;
    text[i] = '\0';
    const bool fits = get_TextLen(text, size) <= width;
    text[i] = ' ';
    if (fits) {
      zmemcpy(line, text, i);
      line[i] = '\0';
      return;
    }
  }
}

void Quimbles2dFont::PrintRotateText(const char* text, int x, int y, float size, const ZColor& colour, float depth,
                                     float angle) {
  Print2dFrame frame(m_Font, depth, false);
  if (!frame.open() || !text) return;
  const RwRGBA c = toRGBA(colour);
  Rt2dBrushSetRGBA(frame.brush(), &c, &c, &c, &c);
  Rt2dCTMTranslate(mapX(x), mapY(y));
  Rt2dCTMRotate(angle);
  const float halfWidth = (g_winBBox.x + g_winBBox.w * get_TextLen(text, size) / kScreenWidth) / 2.0f;
  // The text stands get_fontHeight(size x vertical scale) tall once scaled:
  // half of that brings its middle onto the turning point.
  const float halfHeight = get_fontHeight(size * m_scale_Y) / 2.0f;
  Rt2dCTMTranslate(-halfWidth, -halfHeight);
  Rt2dCTMScale(m_scale_X, m_scale_Y);
  Rt2dPoint anchor = {0.0f, 0.0f};
  Rt2dFontShow(m_Font, text, get_fontHeight(size), &anchor, frame.brush());
}
