// The Windows build's static services and the installation of its forms.
//
// Installation. A static object of this file puts the Windows forms in the
// core's platform seam (ZCore::setPlatform), installs the Windows start step
// of ZDebugPrintf and registers the start-up channels, all before main. The
// library's link options name zcorepc_windows_build (defined here) as an
// undefined symbol of every program that links zcorepc, so the linker always
// takes this file, and with it the installation, even into a program that
// calls nothing else in it.
#include "ZCorePC.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "HostFatal.h"
#include "WinApi.h"
#include "ZDebugMenuManager.h"

extern "C" {
// The anchor the link options name (see above).
int zcorepc_windows_build = 1;
}

namespace {

// Appends to buffer at used, never past size - 1 characters; returns the new
// length.
int appendTo(char* buffer, int size, int used, const char* format, ...) __attribute__((format(printf, 4, 5)));
int appendTo(char* buffer, int size, int used, const char* format, ...) {
  const int room = size - used;
  if (room <= 1) return used;
  va_list ap;
  va_start(ap, format);
  const int n = std::vsnprintf(buffer + used, static_cast<size_t>(room), format, ap);
  va_end(ap);
  if (n < 0) return used;
  return n >= room ? size - 1 : used + n;
}

// The assertion report: debugger output, then the Abort/Retry/Ignore box.
bool reportAssertWindows(char* report, int reportSize, const char* expression, const char* message,
                         const char* file, int line) {
  if (!expression) expression = "(null)";
  if (!file) file = "(null)";
  char debugText[4096];
  if (message) {
    std::snprintf(debugText, sizeof debugText, "\n*** ASSERTION FAILURE!\nZASSERT( %s, \"%s\" )\nFile: %s\nLine: %d\n",
                  expression, message, file, line);
  } else {
    std::snprintf(debugText, sizeof debugText, "\n*** ASSERTION FAILURE!\nZASSERT( %s )\nFile: %s\nLine: %d\n",
                  expression, file, line);
  }
  OutputDebugStringA(debugText);

  int used;
  if (message) {
    used = appendTo(report, reportSize, 0, "Debug Assertion Failed!\n\nZASSERT( %s, \"%s\" )\n\nFile: %s\nLine: %d\n\n",
                    expression, message, file, line);
  } else {
    used = appendTo(report, reportSize, 0, "Debug Assertion Failed!\n\nZASSERT( %s )\n\nFile: %s\nLine: %d\n\n",
                    expression, file, line);
  }
  appendTo(report, reportSize, used, "%s", "\n\n(Press Retry to debug the application)");

  const int answer = MessageBoxA(nullptr, report, "ASSERTION FAILURE!",
                                 MB_ABORTRETRYIGNORE | MB_ICONHAND | MB_DEFBUTTON2 | MB_TASKMODAL | MB_SETFOREGROUND);
  if (answer == IDABORT) {
    // Ends the program at once: nothing may run on in the state the failed
    // assertion found. The status says the program failed.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(host::kExitAssertion);
  }
  return answer == IDRETRY;
}

void debugWriteWindows(const char* text) { OutputDebugStringA(text); }

const ZCore::Platform kWindowsPlatform = {reportAssertWindows, debugWriteWindows};

struct WindowsBuild {
  WindowsBuild() {
    ZCore::setPlatform(&kWindowsPlatform);
    ZDebugPrintf::installWindowsForm();
  }
};
WindowsBuild s_windowsBuild;

// getMilliseconds' state.
bool g_clockStarted = false;
int64_t g_ticksPerMillisecond = 0;
int64_t g_startCounter = 0;
int64_t g_lastMilliseconds = 0;

}  // namespace

namespace ZCore {

void appError(const char* format, ...) {
  char message[4096] = {0};
  if (format) {
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(message, sizeof message, format, ap);
    va_end(ap);
  }
  MessageBoxA(GetActiveWindow(), message, "ZCore::appError::ASSERTION FAILED!", MB_OK | MB_ICONERROR);
  char text[4096 + 64];
  std::snprintf(text, sizeof text, "ZCore::appError::ASSERTION FAILED!\n%s\n", message);
  OutputDebugStringA(text);
}

void error(const char* title, const char* format, ...) {
  char message[4096] = {0};
  if (format) {
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(message, sizeof message, format, ap);
    va_end(ap);
  }
  char text[4096 + 1024];
  std::snprintf(text, sizeof text,
                "===========================================\n%s:\n%s\n===========================================\n",
                title ? title : "(null)", message);
  OutputDebugStringA(text);
  MessageBoxA(GetActiveWindow(), message, "ZCore::error!", MB_OK | MB_ICONERROR);
  DebugBreak();
}

int hash(const char* pstr) {
  ZASSERT(pstr);
  if (!pstr) return 0;
  // Unsigned arithmetic: the 32-bit wrap-around without overflow.
  uint32_t h = 0;
  for (const char* p = pstr; *p; ++p) h = h * 37u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
  return static_cast<int>(h);
}

int64_t getMilliseconds() {
  if (!g_clockStarted) {
    LARGE_INTEGER frequency;
    const bool bSuccess = QueryPerformanceFrequency(&frequency) != FALSE;
    ZASSERT(bSuccess);
    // Without a frequency (assertion ignored) there is no clock yet: 0, and
    // the next call tries again.
    if (!bSuccess || frequency.QuadPart < 1000) return 0;
    LARGE_INTEGER start;
    if (!QueryPerformanceCounter(&start)) return 0;
    g_ticksPerMillisecond = frequency.QuadPart / 1000;
    g_startCounter = start.QuadPart;
    g_clockStarted = true;
    g_lastMilliseconds = 0;
    return 0;
  }
  LARGE_INTEGER now;
  if (QueryPerformanceCounter(&now)) g_lastMilliseconds = (now.QuadPart - g_startCounter) / g_ticksPerMillisecond;
  return g_lastMilliseconds;
}

ZCoreObject* instance() {
  ZASSERT(ZCoreObject::m_pInstance);
  return ZCoreObject::m_pInstance;
}

}  // namespace ZCore

ZCoreObject* ZCoreObject::m_pInstance = nullptr;

ZCoreObject::ZCoreObject() {
  ZASSERT(!m_pInstance);
  // A second object (the assertion answered Ignore) owns nothing.
  if (m_pInstance) return;
  m_pInstance = this;
  ZDebugPrintf::createInstance();
  ZDebugMenuManager::instance();
}

ZCoreObject::~ZCoreObject() {
  ZASSERT(m_pInstance);
  if (m_pInstance != this) return;
  m_pInstance = nullptr;
  delete ZDebugPrintf::instance();
  delete ZDebugMenuManager::m_pInstance;
}
