#include "ZCore.h"

#include <cstdarg>
#include <cstdio>

#include "HostFatal.h"

namespace {
// The last assertion report; kept for a debugger to read.
char msgBuff[4096];

// Appends to msgBuff at `used`, never past its end; returns the new length.
int append(int used, const char* format, ...) __attribute__((format(printf, 2, 3)));
int append(int used, const char* format, ...) {
  const int room = static_cast<int>(sizeof msgBuff) - used;
  if (room <= 1) return used;
  va_list ap;
  va_start(ap, format);
  const int n = std::vsnprintf(msgBuff + used, static_cast<size_t>(room), format, ap);
  va_end(ap);
  if (n < 0) return used;
  return n >= room ? static_cast<int>(sizeof msgBuff) - 1 : used + n;
}
}  // namespace

namespace {
#if defined(QUIMBLES_OLDER)
// Formats into buffer (size bytes), cutting a longer text; a null format
// gives the empty text.
void formatBounded(char* buffer, size_t size, const char* format, va_list ap) {
  buffer[0] = 0;
  if (format) std::vsnprintf(buffer, size, format, ap);
}
#endif

// The platform's forms of the services; null: the console forms.
const ZCore::Platform* g_platform = nullptr;
}  // namespace

namespace ZCore {

void setPlatform(const Platform* platform) { g_platform = platform; }

bool failAssert(const char* expression, const char* message, const char* file, int line) {
  if (g_platform && g_platform->reportAssert) {
    msgBuff[0] = 0;
    return g_platform->reportAssert(msgBuff, static_cast<int>(sizeof msgBuff), expression, message,
                                    file, line);
  }
  int used = append(0, "Debug Assertion Failed!\n\nZASSERT( %s )\n\nFile: %s\nLine: %d\n\n",
                    expression ? expression : "(null)", file ? file : "(null)", line);
  if (message) used = append(used, "%s", message);
  append(used, "%s", "\n\n(Press Retry to debug the application)");
  return true;
}

const char* lastAssertReport() { return msgBuff; }

void trap() { host::assertTrap(msgBuff); }

void dprintf(const char* format, ...) {
  char buffer[4096];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(buffer, sizeof buffer, format, ap);
  va_end(ap);
  debugWrite(buffer);
}

#if defined(QUIMBLES_OLDER)
void appError(const char* format, ...) {
  char text[4096];
  va_list ap;
  va_start(ap, format);
  formatBounded(text, sizeof text, format, ap);
  va_end(ap);
  dprintf("ZCore::appError::ASSERTION FAILED!\n%s\n", text);
}
#endif

void debugWrite(const char* text) {
  if (!text) return;
  if (g_platform && g_platform->debugWrite) {
    g_platform->debugWrite(text);
    return;
  }
  std::printf("%s", text);
}

}  // namespace ZCore
