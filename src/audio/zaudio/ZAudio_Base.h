// ZAudio_Base: the base of every class of the audio library, with its five
// overridable services (random numbers, file creation, printing and
// assertion reports).
//
// A check of the library that fails is handed to audioFailAssert of the
// object concerned (usually the sound interface) through ZAUDIO_REPORT; the
// operation then goes on as it is written to. Builds without assertions
// (ZRELEASE) compile the reports out and keep the orderly outcome.
//
// Main thread only, like the whole library.
#pragma once

namespace ZAudio {

class SndLibFile;

class ZAudio_Base {
 public:
  virtual ~ZAudio_Base();
  // The C library's rand.
  virtual int sndRand();
  // A new SndLibFileStdio; the caller owns it.
  virtual SndLibFile* allocateFileHandle();
  // Prints "<ZAUDIO> text" through ZCore::dprintf; the text is cut at 1,023
  // characters.
  virtual void audioPrintf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Hands the report to ZCore::failAssert and stops in the trap when it
  // asks to.
  virtual void audioFailAssert(const char* expression, const char* message, const char* file, int line);
};

}  // namespace ZAudio

#if defined(ZRELEASE)
#define ZAUDIO_REPORT_IN(object, text, message, file) ((void)0)
#else
#define ZAUDIO_REPORT_IN(object, text, message, file) (object)->audioFailAssert((text), (message), (file), __LINE__)
#endif
// Reports a failed check with the expression text (and message or null)
// from the calling source file.
#define ZAUDIO_REPORT(object, text, message) ZAUDIO_REPORT_IN(object, text, message, __FILE_NAME__)
