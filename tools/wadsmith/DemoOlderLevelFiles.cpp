#include "DemoOlderLevelFiles.h"

#include <cctype>
#include <cstdlib>

#include "DemoEarlyParticleAssets.h"
#include "DemoLevelFiles.h"
#include "DemoOlderCollisionFiles.h"
#include "DemoOlderEditorAssets.h"
#include "DemoOlderTalkAssets.h"

namespace demoolder {

namespace {

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The position of the next whole word `word` at or after `from` that is not
// inside a comment or a quoted string, or npos.
size_t findWord(const std::string& text, const std::string& word, size_t from, size_t end) {
  bool quoted = false;
  for (size_t at = from; at < end; ++at) {
    const char c = text[at];
    if (quoted) {
      if (c == '"') quoted = false;
      continue;
    }
    if (c == '"') {
      quoted = true;
      continue;
    }
    if (c == '/' && at + 1 < end && text[at + 1] == '/') {
      const size_t line = text.find('\n', at);
      if (line == std::string::npos) return std::string::npos;
      at = line;
      continue;
    }
    if (text.compare(at, word.size(), word) == 0 && (at == 0 || !isWordChar(text[at - 1])) &&
        (at + word.size() >= text.size() || !isWordChar(text[at + word.size()])))
      return at;
  }
  return std::string::npos;
}

// The end (one past the closing brace) of the braced section that opens at
// or after `from`, skipping quoted strings and comments; npos when none.
size_t sectionEnd(const std::string& text, size_t from) {
  int depth = 0;
  bool quoted = false;
  for (size_t at = from; at < text.size(); ++at) {
    const char c = text[at];
    if (quoted) {
      if (c == '"') quoted = false;
      continue;
    }
    if (c == '"') {
      quoted = true;
    } else if (c == '/' && at + 1 < text.size() && text[at + 1] == '/') {
      at = text.find('\n', at);
      if (at == std::string::npos) return std::string::npos;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}') {
      if (--depth == 0) return at + 1;
    }
  }
  return std::string::npos;
}

// The quoted value after `keyword` within [from, end), or "".
std::string quotedAfter(const std::string& text, const std::string& keyword, size_t from, size_t end) {
  const size_t at = findWord(text, keyword, from, end);
  if (at == std::string::npos) return "";
  const size_t open = text.find('"', at);
  const size_t close = open == std::string::npos ? open : text.find('"', open + 1);
  if (close == std::string::npos || close >= end) return "";
  return text.substr(open + 1, close - open - 1);
}

}  // namespace

std::string withPushableBits(const std::string& levelText) {
  std::string text = levelText;
  size_t at = 0;
  while ((at = findWord(text, "OBJECT", at, text.size())) != std::string::npos) {
    const size_t end = sectionEnd(text, at);
    if (end == std::string::npos) break;
    const std::string resource = quotedAfter(text, "RESOURCE", at, end);
    const size_t properties = findWord(text, "PROPERTIES", at, end);
    if ((resource == "crate" || resource == "crate_phys") && properties != std::string::npos) {
      size_t digits = properties + 10;
      while (digits < end && (text[digits] == ' ' || text[digits] == '\t')) ++digits;
      size_t stop = digits;
      while (stop < end && std::isdigit(static_cast<unsigned char>(text[stop]))) ++stop;
      if (stop > digits) {
        const unsigned long value = std::strtoul(text.substr(digits, stop - digits).c_str(), nullptr, 10);
        text.replace(digits, stop - digits, std::to_string(value | kEntityCollisionBit));
      }
    }
    at += 6;
  }
  return text;
}

std::vector<std::pair<std::string, std::string>> levelFiles() {
  std::vector<std::pair<std::string, std::string>> files;
  for (const char* variant : {"early", "old"}) {
    const std::string folder = std::string(variant) + "/levels/dreskflr/dreskflr";
    std::string first = withCrate01Volume(withPushableBits(demolevel::kLevelFile));
    // The oldest build's talking characters stand in the hall.
    if (std::string(variant) == "early") first = withTalkCharacters(first);
    // Its own emitter spelling, and its kit-drawn fountains.
    if (std::string(variant) == "early") first = withFountains(withEarlyEmitterKeywords(first));
    files.push_back({folder + ".lvl", first});
    std::string second = withPushableBits(demolevel::kLevelFile2);
    if (std::string(variant) == "old") {
      // The test switches' cameras join the hall in the second pass (the
      // old build reads two level files).
      const std::string hallList = "ZONE \"HALL\"";
      const size_t hall = second.find(hallList);
      const size_t list = hall == std::string::npos ? hall : second.find("ENTITYLIST", hall);
      const size_t open = list == std::string::npos ? list : second.find("{\n", list);
      if (open != std::string::npos) second.insert(open + 2, oldHallCameras());
    }
    if (std::string(variant) == "early") second = withEarlyEmitterKeywords(second);
    files.push_back({folder + ".lv2", second});
  }
  return files;
}

}  // namespace demoolder
