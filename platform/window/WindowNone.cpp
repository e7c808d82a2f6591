// A build without the window (QUIMBLES_WINDOW off): --window is answered
// with the reason, and nothing else exists.
#include "Window.h"

namespace window {

bool built() { return false; }

bool open(const char*, std::string* why) {
  if (why) *why = "this build has no window (built without SDL2)";
  return false;
}

int run(ConsoleBody body, void* context) { return body ? body(context) : 0; }

void close() {}

}  // namespace window
