// ZCore: the core library's assertion macro and debug output.
//
// ZASSERT(expression) and ZASSERT(expression, message): when the expression
// is false, ZCore::failAssert composes the report (expression text, message,
// source file base name and line) in its static buffer and the macro stops
// the program in a breakpoint trap. Code after an assertion is written as if
// the condition held. Builds with ZRELEASE defined compile every assertion
// out, expression included.
#pragma once

namespace ZCore {

// Composes the assertion report in the static 4096-byte buffer and returns
// true (always). Prints nothing.
bool failAssert(const char* expression, const char* message, const char* file, int line);

// The last report composed by failAssert.
const char* lastAssertReport();

// The optional message of ZASSERT: none, or one text.
inline const char* assertMessage() { return nullptr; }
inline const char* assertMessage(const char* message) { return message; }

// Stops the program after a failed assertion (the host's breakpoint trap).
[[noreturn]] void trap();

// Formats into a 4096-byte buffer and prints it as it stands.
void dprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace ZCore

#if defined(ZRELEASE)
#define ZASSERT(...) ((void)0)
#else
// The expression is turned into text before any macro in it is expanded, so
// the report shows it as written.
#define ZASSERT(expression, ...)                                                   \
  do {                                                                             \
    if (!(expression)) {                                                           \
      if (ZCore::failAssert(#expression, ZCore::assertMessage(__VA_ARGS__), __FILE_NAME__, __LINE__)) \
        ZCore::trap();                                                             \
    }                                                                              \
  } while (0)
#endif
