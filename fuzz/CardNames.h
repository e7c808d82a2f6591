// What the memory-card stand-in takes as an entry name, for the targets
// that make cards from their inputs and must skip what the card refuses.
#pragma once
#include <cstddef>

#include "eemc.h"

namespace fuzzcard {

// Whether the card takes `name` as an entry name: 1 to 31 bytes, no '*',
// '?' or '/', and not "." or "..".
inline bool cardTakes(const char* name, size_t n) {
  if (n == 0 || n > static_cast<size_t>(kEeMcNameMax)) return false;
  if ((n == 1 && name[0] == '.') || (n == 2 && name[0] == '.' && name[1] == '.')) return false;
  for (size_t i = 0; i < n; ++i)
    if (name[i] == '*' || name[i] == '?' || name[i] == '/') return false;
  return true;
}

}  // namespace fuzzcard
