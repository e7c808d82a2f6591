#include "QuimblesLoadingScreen.h"

#include <cstdio>

#include "GameTimer.h"
#include "SRBMemory.h"
#include "ZCore.h"

QuimblesLoadingScreen* QuimblesLoadingScreen::s_pInstance = nullptr;

namespace {
float nowSeconds() { return g_GameTimer ? g_GameTimer->getCurrentSeconds() : 0.0f; }
}  // namespace

QuimblesLoadingScreen::QuimblesLoadingScreen() : m_debugText{}, m_lastReportSeconds(nowSeconds()) {}

QuimblesLoadingScreen* QuimblesLoadingScreen::instance() {
  if (!s_pInstance) s_pInstance = SRB_NEW QuimblesLoadingScreen();
  return s_pInstance;
}

void QuimblesLoadingScreen::set_DebugingText(const char* text) {
  if (!text) text = "";
  const float now = nowSeconds();
  const float elapsed = now - m_lastReportSeconds;
  m_lastReportSeconds = now;
  if (elapsed > 0.01f)
    ZCore::dprintf("==============INFO: Loading screen echo = %s %02.1f==============\n", text,
                   static_cast<double>(elapsed));
  else
    ZCore::dprintf("==============INFO: Loading screen echo = %s==============\n", text);
  std::snprintf(m_debugText, sizeof m_debugText, "%s", text);
}

void QuimblesLoadingScreen::destroyInstanceForTest() {
  delete s_pInstance;
  s_pInstance = nullptr;
}
