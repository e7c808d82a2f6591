// The Windows build of the core library's static services (the level-package
// tool's build): assertions and errors that ask through message boxes, the
// string hash, the millisecond clock, the debug channels registered at
// start-up, and the ZCore object that owns the two debug singletons.
//
// Linking zcorepc makes a program the Windows build: before main, the
// library puts its own forms in the core's platform seam (ZCore::setPlatform):
//   - a failed ZASSERT writes "\n*** ASSERTION FAILURE!\nZASSERT( <expr>,
//     \"<message>\" )\nFile: <file>\nLine: <line>\n" (without the message
//     part when there is none) to the debugger output and asks a message box
//     titled "ASSERTION FAILURE!" with Abort, Retry and Ignore (Retry the
//     default) and the text "Debug Assertion Failed!\n\nZASSERT( <expr>,
//     \"<message>\" )\n\nFile: <file>\nLine: <line>\n\n\n\n(Press Retry to
//     debug the application)". Abort ends the program at once with exit
//     status host::kExitAssertion (6); Retry stops in the breakpoint trap
//     (SIGTRAP); Ignore goes on after the assertion. Headless runs answer
//     from the message-box setting (WinHost.h), Abort by default.
//   - ZCore::dprintf writes to the debugger output (standard error) instead
//     of the console.
//   - the channels of ZDebugChannels below are registered, in that order.
// The Windows forms of ZDebugPrintf (channel switches kept in ".\debug.ini",
// the channel menu) take effect when a ZDebugPrintf is made.
//
// Main thread only.
#pragma once
#include <cstdint>

#include "ZCore.h"
#include "ZDebugPrintf.h"

namespace ZDebugChannels {
// The channels registered before main, with their numbers and names.
enum : int {
  WARNING = 0,        // "WARNING"
  HEAP_MANAGER = 1,   // "HEAP_MANAGER"
  ZRENDERER = 2,      // "ZRENDERER"
  ZFILE_SYSTEM = 3,   // "ZFILE_SYSTEM": the file archives' failures
  GURNT = 4,          // "GURNT"
  WOLB = 5,           // "WOLB"
  WINDOWS = 6,        // "WINDOWS"
  TXTR = 7,           // "TXTR"
  NUM_STARTUP_CHANNELS = 8
};
}  // namespace ZDebugChannels

namespace ZCore {

// Formats the message (4096-character buffer), shows it in an error box
// titled "ZCore::appError::ASSERTION FAILED!" owned by the active window,
// then writes "ZCore::appError::ASSERTION FAILED!\n<message>\n" to the
// debugger output. Returns.
void appError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes "===========================================\n<title>:\n<message>\n"
// and the separator line again to the debugger output, shows the message in
// an error box titled "ZCore::error!", then stops in the debugger (SIGTRAP).
void error(const char* title, const char* format, ...) __attribute__((format(printf, 2, 3)));

// h = h * 37 + c over the text's characters, c taken as a signed 8-bit
// value, wrapping at 32 bits; 0 for "". Asserts "pstr" (null gives 0).
int hash(const char* pstr);

// Milliseconds since the first call (which returns 0), from the performance
// counter; the first call asserts "bSuccess" on reading its frequency.
int64_t getMilliseconds();

}  // namespace ZCore

// The ZCore object of the Windows build: one at a time. Making it makes the
// ZDebugPrintf and ZDebugMenuManager singletons; destroying it destroys
// both. (The console build's ZCore is a set of static services only, so the
// object has a name of its own; ZCore::instance() returns it.)
class ZCoreObject {
 public:
  // Asserts "!m_pInstance".
  ZCoreObject();
  // Asserts "m_pInstance".
  ~ZCoreObject();
  ZCoreObject(const ZCoreObject&) = delete;
  ZCoreObject& operator=(const ZCoreObject&) = delete;

  static ZCoreObject* m_pInstance;
};

namespace ZCore {
// The ZCore object; asserts "m_pInstance" (it never makes one).
ZCoreObject* instance();
}  // namespace ZCore
