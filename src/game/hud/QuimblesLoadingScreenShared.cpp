// What both forms of the loading screen share: the single object, the
// reporter the RenderWare layer's loading steps go through, the loading
// line and the ring of reports as read back.
#include <cstdio>

#include "QuimblesLoadingScreen.h"
#include "RWWrapper.h"
#include "SRBMemory.h"

bool show_debug_info_over_loading_image = false;

QuimblesLoadingScreen* QuimblesLoadingScreen::m_pInstance = nullptr;

namespace {

// The RenderWare layer's loading steps (texture dictionaries read and
// written) are reported here; installed when the program starts, since the
// layer lies below the HUD and knows no loading screen.
void reportRenderWareStep(const char* text) { QuimblesLoadingScreen::instance()->set_DebugingText(text); }

[[maybe_unused]] const bool s_stepReporterInstalled = (RWWrapper::setStepReporter(reportRenderWareStep), true);

}  // namespace

QuimblesLoadingScreen* QuimblesLoadingScreen::instance() {
  if (!m_pInstance) m_pInstance = SRB_NEW QuimblesLoadingScreen();
  return m_pInstance;
}

void QuimblesLoadingScreen::set_LoadingText(const char* text) {
  std::snprintf(m_LoadingText, sizeof m_LoadingText, "%s", text ? text : "");
}

const char* QuimblesLoadingScreen::get_DebugLine(int index) const {
  return index >= 0 && index < kDebugLines ? m_DebugText[index] : "";
}

const char* QuimblesLoadingScreen::get_DebugingText() const {
  const int newest = m_DebugTextCurrent - 1;
  return m_DebugText[newest < 0 ? kDebugLines - 1 : newest];
}
