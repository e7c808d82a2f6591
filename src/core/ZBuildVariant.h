// Which build of the game this is, as constants the code can test with
// `if constexpr`: the reference game, or one of its variants (chosen at
// configure time for the whole tree, cmake/Variants.cmake). Where a member or
// a signature differs, headers test the macros themselves
// (QUIMBLES_VARIANT_<NAME>, QUIMBLES_OLDER).
#pragma once

namespace ZBuildVariant {

#if defined(QUIMBLES_VARIANT_EARLY)
constexpr bool kEarly = true;
#else
constexpr bool kEarly = false;
#endif
#if defined(QUIMBLES_VARIANT_OLD)
constexpr bool kOld = true;
#else
constexpr bool kOld = false;
#endif
#if defined(QUIMBLES_VARIANT_LATE)
constexpr bool kLate = true;
#else
constexpr bool kLate = false;
#endif
#if defined(QUIMBLES_VARIANT_LATE2)
constexpr bool kLate2 = true;
#else
constexpr bool kLate2 = false;
#endif
#if defined(QUIMBLES_VARIANT_LATE3)
constexpr bool kLate3 = true;
#else
constexpr bool kLate3 = false;
#endif

// The two older builds share the older core (three-float vectors and more).
#if defined(QUIMBLES_OLDER)
constexpr bool kOlder = true;
#else
constexpr bool kOlder = false;
#endif
static_assert(kOlder == (kEarly || kOld), "QUIMBLES_OLDER goes with the early and old builds only");
static_assert(int(kEarly) + int(kOld) + int(kLate) + int(kLate2) + int(kLate3) <= 1, "one variant at a time");

constexpr bool kReference = !(kEarly || kOld || kLate || kLate2 || kLate3);

// The program's name: "quimblegame" or "quimblegame-<variant>".
constexpr const char* kProgramName = kEarly   ? "quimblegame-early"
                                     : kOld   ? "quimblegame-old"
                                     : kLate  ? "quimblegame-late"
                                     : kLate2 ? "quimblegame-late2"
                                     : kLate3 ? "quimblegame-late3"
                                              : "quimblegame";

}  // namespace ZBuildVariant
