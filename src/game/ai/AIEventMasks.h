// The trigger event codes that read only the frame's pad mask (and the
// previous one): one table row per code, so the trigger test answers them
// without the event dispatch. Internal to the AI's trigger tests.
//
// Kinds: held (some bit of `bits` set), fresh (some bit set now and none of
// them in the previous mask), clear (no bit set), both (every bit set),
// never (a code without a test). The other codes (kind 0) have their own
// rows in checkOtherEvent.
#pragma once
#include <cstdint>

#include "CAIManager.h"

namespace aievents {

enum Kind : uint8_t { kOther = 0, kHeld, kFresh, kClear, kBoth, kNever };

struct MaskCode {
  Kind kind;
  uint32_t bits;
  // The kind as one test: ((events & bits) == equal) != invert, and no bit
  // of oldBits in the previous mask.
  uint32_t equal;
  uint32_t oldBits;
  uint32_t invert;
  constexpr MaskCode(Kind k, uint32_t b)
      : kind(k),
        bits(b),
        equal(k == kBoth ? b : 0),
        oldBits(k == kFresh ? b : 0),
        invert(k == kHeld || k == kFresh || k == kNever ? 1 : 0) {}
};

constexpr int kCodes = 122;

// The row of each code 0 .. 121.
extern const MaskCode kMaskCodes[kCodes];

// -1 when the code is not a mask code, else its answer (0 or 1).
inline int maskEvent(int code, uint32_t events, uint32_t old) {
  if (code < 0 || code >= kCodes) return 0;  // no test: false
  const MaskCode& m = kMaskCodes[code];
  if (m.kind == kOther) return -1;
  return static_cast<int>((static_cast<uint32_t>((events & m.bits) == m.equal) ^ m.invert) &
                          static_cast<uint32_t>((old & m.oldBits) == 0));
}

}  // namespace aievents
