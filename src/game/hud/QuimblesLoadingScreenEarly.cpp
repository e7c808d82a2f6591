// The oldest build's loading screen: a loading line and a fading log of the
// loader's reports, text on black, redrawn only when a report arrives.
#include <cstdio>

#include "Quimbles2dFont.h"
#include "QuimblesFontBase.h"
#include "QuimblesLoadingScreen.h"
#include "RWWrapper.h"
#include "ZColor.h"
#include "ZCore.h"
#include "eekernel.h"

namespace {

constexpr float kCentreX = 320.0f;
constexpr int kLoadingLineY = 220;
constexpr int kLogTopY = 40;
constexpr int kLogLineGap = 27;
constexpr int kLogAlphaStep = 15;
constexpr float kLogSize = 0.7f;
constexpr float kDepth = 0.1f;

void centred(Quimbles2dFont* font, const char* text, int y, float size, const ZColor& colour) {
  const int x = static_cast<int>(kCentreX - 0.5f * static_cast<float>(font->get_TextLen(text, size)));
  font->PrintText(text, x, y, size, colour, kDepth);
}

}  // namespace

QuimblesLoadingScreen::QuimblesLoadingScreen()
    : m_LoadingText{},
      m_DebugText{},
      m_ProgressValue(0.0f),
      m_isActive(false),
      m_DebugTextCurrent(0),
      OldVSyncCallback(nullptr) {
  set_LoadingText("NOW LOADING");
}

QuimblesLoadingScreen::~QuimblesLoadingScreen() = default;

void QuimblesLoadingScreen::destroyInstanceForTest() {
  delete m_pInstance;
  m_pInstance = nullptr;
}

void QuimblesLoadingScreen::set_DebugingText(const char* text) {
  if (!text) text = "";
  std::snprintf(m_DebugText[m_DebugTextCurrent], kTextSize, "%s", text);
  ZCore::dprintf("INFO: Loading screen echo = %s\n", m_DebugText[m_DebugTextCurrent]);
  m_DebugTextCurrent = m_DebugTextCurrent + 1 >= kDebugLines ? 0 : m_DebugTextCurrent + 1;
  for (int i = 0; i < kReportFrames; ++i) Step();
  for (int i = 0; i < kReportBlanks; ++i) sceGsSyncV(0);
}

void QuimblesLoadingScreen::Step() {
  if (!m_isActive) return;
  RWWrapper* rw = RWWrapper::instance();
  rw->beginRenderUpdate();
  rw->endRenderUpdate();
  rw->begin2dRenderUpdate();
  Render();
  rw->end2dRenderUpdate();
  rw->doRender();
}

void QuimblesLoadingScreen::Render() {
  if (!m_isActive) return;
  Quimbles2dFont* font = QuimblesFontBase::instance()->get_N2dSSFont();
  if (!font) return;
  font->set_scale_Y(1.4f);
  centred(font, m_LoadingText, kLoadingLineY, 1.0f, ZColor(255, 255, 255, 255));
  // Newest first: the slots before the current one, then from the last slot
  // down to the one after it; the slot about to be overwritten is left out.
  int k = 0;
  auto line = [&](int slot) {
    const ZColor colour(255, 155, 155, static_cast<unsigned char>(255 - kLogAlphaStep * k));
    centred(font, m_DebugText[slot], kLogTopY + kLogLineGap * k, kLogSize, colour);
    ++k;
  };
  for (int i = m_DebugTextCurrent - 1; i >= 0; --i) line(i);
  for (int i = kDebugLines - 1; i > m_DebugTextCurrent; --i) line(i);
  font->set_scale_Y(1.0f);
}
