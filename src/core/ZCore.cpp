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

namespace ZCore {

bool failAssert(const char* expression, const char* message, const char* file, int line) {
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
  std::printf("%s", buffer);
}

}  // namespace ZCore
