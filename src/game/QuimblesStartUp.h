// The pieces of the console start-up (QuimblesStartUp.cpp) that tests and
// the fuzz target reach one at a time.
#pragma once
#include <cstddef>

namespace quimblesstartup {

// The version text: "VERSION = " then the 7-character placeholder
// "MMDDYYv" that the host file "date.inf" overwrites, in 32 bytes.
constexpr size_t kVersionTextSize = 32;
constexpr size_t kVersionPrefix = 10;

// The version text for a "date.inf" of `length` bytes: the bytes laid over
// the placeholder from its first character, at most 21 of them (the text
// stays terminated); what a shorter file does not cover stays as it was.
void readVersion(const char* bytes, size_t length, char text[kVersionTextSize]);
// The text start-up made (the placeholder until then).
const char* versionText();

// The debug menu's start-up pages and lines, each only where its parent
// page exists and no line of its text is in the menu yet (so a second pass
// adds nothing); nothing in the release build.
void addDebugBindings();
// Reads "date.inf" into the version text and adds its page; nothing in the
// release build.
void loadVersion();

}  // namespace quimblesstartup
