// The console's pixel arithmetic (see RasterRules.h).
#include "RasterRules.h"

#include <cmath>

#include "rwimmediate.h"

namespace rwraster {

namespace {

// A blend factor as the console can take it: zero, one, an alpha or its
// inverse. Colour factors have no console form and take the alpha of the
// same operand (the nearest the console has).
enum class Factor : uint8_t { Zero, One, Alpha, InvAlpha };
struct Term {
  Factor factor;
  uint8_t alpha;  // kBlendAs / kBlendAd for Alpha and InvAlpha
};

Term term(uint32_t blend, uint32_t fallback) {
  switch (blend) {
    case rwBLENDZERO: return {Factor::Zero, kBlendAs};
    case rwBLENDONE: return {Factor::One, kBlendAs};
    case rwBLENDSRCCOLOR:
    case rwBLENDSRCALPHA:
    case rwBLENDSRCALPHASAT: return {Factor::Alpha, kBlendAs};
    case rwBLENDINVSRCCOLOR:
    case rwBLENDINVSRCALPHA: return {Factor::InvAlpha, kBlendAs};
    case rwBLENDDESTCOLOR:
    case rwBLENDDESTALPHA: return {Factor::Alpha, kBlendAd};
    case rwBLENDINVDESTCOLOR:
    case rwBLENDINVDESTALPHA: return {Factor::InvAlpha, kBlendAd};
    default: return term(fallback, rwBLENDSRCALPHA);
  }
}

bool usesAlpha(Factor f) { return f == Factor::Alpha || f == Factor::InvAlpha; }

}  // namespace

BlendForm blendForm(uint32_t srcBlend, uint32_t destBlend) {
  const Term s = term(srcBlend, rwBLENDSRCALPHA);
  const Term d = term(destBlend, rwBLENDINVSRCALPHA);
  // One alpha serves both terms: the source term's when it has one.
  const uint8_t alpha = usesAlpha(s.factor) ? s.alpha : usesAlpha(d.factor) ? d.alpha : static_cast<uint8_t>(kBlendFix);
  const uint8_t Cs = kBlendCs, Cd = kBlendCd, Z = kBlendZero;
  using F = Factor;
  const F sf = s.factor, df = d.factor;
  if (!usesAlpha(sf) && !usesAlpha(df)) {
    // Sums of Cs and Cd with factors 0 or 1: (Cs - 0) * 128 / 128 + D.
    return BlendForm{sf == F::One ? Cs : Z, Z, kBlendFix, df == F::One ? Cd : Z};
  }
  if (sf == F::Alpha && df == F::Zero) return {Cs, Z, alpha, Z};
  if (sf == F::Alpha && df == F::One) return {Cs, Z, alpha, Cd};
  if (sf == F::Zero && df == F::Alpha) return {Cd, Z, alpha, Z};
  if (sf == F::One && df == F::Alpha) return {Cd, Z, alpha, Cs};
  if (sf == F::InvAlpha && df == F::Alpha) return {Cd, Cs, alpha, Cs};
  if (sf == F::Zero && df == F::InvAlpha) return {Z, Cd, alpha, Cd};
  if (sf == F::InvAlpha && df == F::Zero) return {Z, Cs, alpha, Cs};
  // Alpha / inverse alpha, and the pairs the console has no form for
  // (alpha / alpha, inverse / inverse, one / inverse, inverse / one):
  // (Cs - Cd) * alpha / 128 + Cd.
  return {Cs, Cd, alpha, Cd};
}

int fogFactor(float z, float fogDistance, float farFog) {
  if (!(z > fogDistance)) return 255;
  if (!(farFog > fogDistance) || !(z < farFog)) return 0;
  const float f = 255.0f * (farFog - z) / (farFog - fogDistance);
  if (!std::isfinite(f)) {
    // A difference left the float range (distances near its ends): the
    // same in double, never an undefined conversion.
    const double g = 255.0 * (static_cast<double>(farFog) - z) / (static_cast<double>(farFog) - fogDistance);
    const double w = std::floor(g + 0.5);
    return w < 0.0 ? 0 : w > 255.0 ? 255 : static_cast<int>(w);
  }
  const int v = static_cast<int>(std::floor(f + 0.5f));
  return v < 0 ? 0 : v > 255 ? 255 : v;
}

}  // namespace rwraster
