// ZCore: the core library's assertion macro and debug output.
//
// ZASSERT(expression) and ZASSERT(expression, message): when the expression
// is false, ZCore::failAssert composes the report (expression text, message,
// source file base name and line) in its static buffer and the macro stops
// the program in a breakpoint trap. Code after an assertion is written as if
// the condition held. Builds with ZRELEASE defined compile every assertion
// out, expression included: it is never evaluated.
#pragma once

namespace ZCore {

// Composes the assertion report in the static 4096-byte buffer and returns
// true (always). Prints nothing. (A platform's form, see Platform below, may
// report differently and answer false: the caller then goes on.)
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

#if defined(QUIMBLES_OLDER)
// The older builds' report of an application error: formats into a
// 4096-byte buffer (a longer text is cut) and prints
// "ZCore::appError::ASSERTION FAILED!\n<text>\n" through dprintf, then
// returns; the program goes on. A null format prints an empty text.
void appError(const char* format, ...) __attribute__((format(printf, 1, 2)));
#endif

// Hands the text, as it stands, to where dprintf's text goes (the console
// unless the platform seam below says otherwise). Null writes nothing.
void debugWrite(const char* text);

// The platform seam. The console forms: a failed assertion composes its
// report (failAssert above) and traps; debug text goes to the console
// (standard output). A host program's build of the core library that does
// these differently (the Windows build, src/core/pc) installs its own forms
// once, before main; nothing else may call setPlatform. A null member keeps
// the console form of that step.
struct Platform {
  // Composes the report of a failed assertion into report (reportSize bytes,
  // zero-terminated; what lastAssertReport and the trap show) and answers
  // whether the caller must trap (true) or go on after the assertion
  // (false). May end the program.
  bool (*reportAssert)(char* report, int reportSize, const char* expression, const char* message,
                       const char* file, int line);
  // Receives each debug text as it stands.
  void (*debugWrite)(const char* text);
};
// The platform's forms (kept by pointer, not copied); null restores the
// console forms.
void setPlatform(const Platform* platform);

}  // namespace ZCore

#if defined(ZRELEASE)
// The expression stays an operand of sizeof only: it is never evaluated and
// generates no code, but the names it uses still count as used, so a value
// kept only for its assertion builds without warnings in both forms.
#define ZASSERT(expression, ...) ((void)sizeof(!(expression)))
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
