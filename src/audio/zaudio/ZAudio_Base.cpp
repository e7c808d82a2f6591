/*
 * Supplies the audio classes' default services, drawing on the C library and SndLibFileStdio, and
 * passes printed text and failed checks on to ZCore.
 */
#include "ZAudio_Base.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "SRBMemory.h"
#include "SndLibFileStdio.h"
#include "ZCore.h"

namespace ZAudio {

ZAudio_Base::~ZAudio_Base() {}

int ZAudio_Base::sndRand() { return std::rand(); }

SndLibFile* ZAudio_Base::allocateFileHandle() { return SRB_NEW SndLibFileStdio; }

void ZAudio_Base::audioPrintf(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // The formatted text goes in as an argument, so a percent sign left in it is not read as a
  // format again.
  ZCore::dprintf("%s %s", "<ZAUDIO>", text);
}

void ZAudio_Base::audioFailAssert(const char* expression, const char* message, const char* file, int line) {
  if (ZCore::failAssert(expression, message, file, line)) ZCore::trap();
}

}  // namespace ZAudio
