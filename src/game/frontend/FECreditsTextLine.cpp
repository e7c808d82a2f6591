#include "FECreditsTextLine.h"

#include "FEDraw.h"
#include "Quimbles2dFont.h"
#include "QuimblesFontBase.h"
#include "ZColor.h"

namespace {

bool isSeparator(char c) { return c == '\r' || c == '\n'; }

}  // namespace

FECreditsTextLine::FECreditsTextLine() : m_cLineToPrint{}, m_vPosition(0.0f, 0.0f), m_fActivity(0.0f), m_fActivityDir(0.0f) {}

FECreditsTextLine::~FECreditsTextLine() {}

const char* FECreditsTextLine::feedLine(const char* p) {
  if (!p || *p == '~' || *p == '\0') return nullptr;
  int n = 0;
  while (n < kMaxLength && p[n] != '\0' && !isSeparator(p[n])) {
    m_cLineToPrint[n] = p[n];
    ++n;
  }
  m_cLineToPrint[n] = '\0';
  m_fActivityDir = kFadeStep;
  m_vPosition = ZVec2(kFeedX, kFeedY);
  p += n;
  for (int skipped = 0; skipped < 2 && isSeparator(*p); ++skipped) ++p;
  return p;
}

#if defined(QUIMBLES_VARIANT_LATE2)
void FECreditsTextLine::Step() {
  constexpr float dy = 1.0f;
#else
void FECreditsTextLine::Step(float dy) {
#endif
  m_fActivity += m_fActivityDir;
  if (m_fActivity > 100.0f) {
    m_fActivity = 100.0f;
    m_fActivityDir = 0.0f;
  } else if (m_fActivity < 0.0f) {
    m_fActivity = 0.0f;
    m_fActivityDir = 0.0f;
  }
  m_vPosition.y += dy;
  if (m_vPosition.y > kFadeOutY) m_fActivityDir = -kFadeStep;
}

int FECreditsTextLine::getState() const {
  if (m_fActivity <= 0.0f) return 0;
  if (m_vPosition.y < kFollowY) return 1;
  if (m_vPosition.y < kAboveY) return 2;
  return 3;
}

void FECreditsTextLine::reset() {
  m_fActivity = 0.0f;
  m_cLineToPrint[0] = '\0';
  m_fActivityDir = 0.0f;
}

void FECreditsTextLine::Render() {
  if (m_cLineToPrint[0] == '\0') return;
  QuimblesFontBase* fonts = QuimblesFontBase::existingInstance();
  Quimbles2dFont* font = fonts ? fonts->get_N2dFBFont() : nullptr;
  if (!font) return;
  font->set_scale_X(0.17f);
  font->set_scale_Y(0.22f);
  const ZColor colour(255, 255, 255, fedraw::alphaOf(m_fActivity));
  const int width = font->get_TextLen(m_cLineToPrint, 0.17f);
  font->PrintText(m_cLineToPrint, static_cast<int>(kFeedX - static_cast<float>(width) / 2.0f),
                  static_cast<int>(m_vPosition.y), 1.0f, colour, 0.2f);
  font->set_scale_X(1.0f);
  font->set_scale_Y(1.0f);
}
