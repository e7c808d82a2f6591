/*
 * Builds one CHARACTER record per name in a fixed table and splices the block into a level's text,
 * at a spot found by exact string search.
 */
#include "DemoOlderTalkAssets.h"

#include <cstdio>

namespace demoolder {

namespace {

// The index sets the place in the row: "male01", at index 5, gets x = -875 + 5 * 95 = -400, so
// reordering names moves characters.
const char* const kTalkers[] = {"zib1",   "Gostelmere", "nubo1", "female01", "marnop", "male01",
                                "male02", "muscle",     "wimbrus", "vorp",   "selvra"};

// nubo's origin is this far above its feet.
constexpr const char* kNuboHeight = "56.97614";

}  // namespace

std::string talkCharacters() {
  std::string text;
  int index = 0;
  for (const char* name : kTalkers) {
    char position[64];
    std::snprintf(position, sizeof position, "%.1f %s -950.0", -875.0 + 95.0 * index, kNuboHeight);
    text += "        CHARACTER\n";
    text += "        {\n";
    text += std::string("          NAME \"") + name + "\"\n";
    text += "          RESOURCE \"nubo\"\n";
    text += std::string("          POSITION ") + position + "\n";
    text += "          DIRECTION 0.0 0.0 1.0\n";
    text += "          PROPERTIES 40\n";
    text += "        }\n";
    ++index;
  }
  return text;
}

std::string withTalkCharacters(const std::string& levelText) {
  // Must match the level text byte for byte, indentation and line ends included.
  const std::string anchor = "        CHARACTER\n        {\n          NAME \"quimble01\"\n";
  const size_t at = levelText.find(anchor);
  if (at == std::string::npos) return levelText;
  std::string text = levelText;
  // The anchor survives the insertion, so a second call on the result would add the records again.
  text.insert(at, talkCharacters());
  return text;
}

}  // namespace demoolder
