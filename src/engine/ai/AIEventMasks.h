// The trigger event codes that read only the frame's pad mask (and the
// previous one): one table row per code, so the trigger test answers them
// without the event dispatch. Internal to the AI's trigger tests.
//
// Kinds: held (some bit of `bits` set), fresh (some bit set now and none of
// them in the previous mask), clear (no bit set), both (every bit set),
// never (a code without a test). Codes not in the table (0 = other) go to
// checkGlobalEvents' own rows.
#pragma once
#include <cstdint>

#include "CAIManager.h"

namespace aievents {

enum Kind : uint8_t { kOther = 0, kHeld, kFresh, kClear, kBoth, kNever };

struct MaskCode {
  Kind kind;
  uint32_t bits;
};

constexpr int kCodes = 122;

// The row of each code 0 .. 121.
const MaskCode* maskCodes();

// -1 when the code is not a mask code, else its answer (0 or 1).
inline int maskEvent(int code, uint32_t events, uint32_t old) {
  if (code < 0 || code >= kCodes) return 0;  // no test: false
  const MaskCode& m = maskCodes()[code];
  switch (m.kind) {
    case kHeld: return (events & m.bits) != 0;
    case kFresh: return (events & m.bits) != 0 && (old & m.bits) == 0;
    case kClear: return (events & m.bits) == 0;
    case kBoth: return (events & m.bits) == m.bits;
    case kNever: return 0;
    default: return -1;
  }
}

}  // namespace aievents
