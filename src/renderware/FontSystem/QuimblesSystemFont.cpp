// The debug system font over the kit's character sets.
#include "QuimblesSystemFont.h"

#include "RWWrapper.h"
#include "rwcharset.h"

namespace {

// Foreground and background of each character set.
constexpr RwRGBA kForeground[QuimblesSystemFont::kNumCharsets] = {
    {100, 255, 255, 255},
    {100, 255, 0, 255},
    {255, 50, 50, 255},
    {255, 255, 255, 255},
};
constexpr RwRGBA kBackground[QuimblesSystemFont::kNumCharsets] = {
    {0, 0, 0, 200},
    {50, 50, 50, 200},
    {0, 0, 0, 200},
    {0, 0, 0, 200},
};

// The raster the positions are scaled to.
constexpr int kRasterWidth = 640;
constexpr int kRasterHeight = 480;

}  // namespace

QuimblesSystemFont::QuimblesSystemFont()
    : m_Charset{}, m_selectedCharset(nullptr), m_varCharset(nullptr), m_titleCharset(nullptr), m_FontDescription{} {
  initilize();
}

QuimblesSystemFont::~QuimblesSystemFont() { destroy(); }

void QuimblesSystemFont::initilize() {
  for (int i = 0; i < kNumCharsets; ++i) {
    if (!m_Charset[i]) m_Charset[i] = RtCharsetCreate(&kForeground[i], &kBackground[i]);
  }
  // A set that could not be made leaves the description empty.
  if (m_Charset[0]) RtCharsetGetDesc(m_Charset[0], &m_FontDescription);
}

void QuimblesSystemFont::destroy() {
  for (int i = 0; i < kNumCharsets; ++i) {
    if (m_Charset[i]) {
      RtCharsetDestroy(m_Charset[i]);
      m_Charset[i] = nullptr;
    }
  }
}

RwRaster* QuimblesSystemFont::get_Charset(int charset) const {
  return charset >= 0 && charset < kNumCharsets ? m_Charset[charset] : nullptr;
}

void QuimblesSystemFont::PrintText(const char* text, int x, int y, int charset) {
  RwRaster* set = get_Charset(charset);
  if (!text || !set) return;
  const int rasterX = static_cast<int>(x * kRasterWidth / QUIMBLES_SCREEN_WIDTH);
  const int rasterY = static_cast<int>(y * kRasterHeight / QUIMBLES_SCREEN_HEIGHT);
  RtCharsetPrint(set, text, rasterX, rasterY);
}
