// The effect table's bookkeeping: which effect stands at which index, with
// its mix and parameters. The platform layer sends what changed.
#include "SndInterface_Base.h"

namespace ZAudio {

namespace {
// Also refuses when the table itself does not exist, so callers can index m_effects right after a
// true result.
bool indexInRange(SndInterface_Base* si, u8 index) {
  if (!si->m_effects || index >= si->getOptions()->maxActiveEffects) {
    ZAUDIO_REPORT(si, "index < getOptions()->maxActiveEffects", nullptr);
    return false;
  }
  return true;
}
}  // namespace

// An occupied slot or an empty type is reported, but the slot is overwritten all the same. The
// values are copied, so the caller's structure need not outlive the call.
int SndInterface_Base::effectCreate(u8 index, _effect* e) {
  if (!indexInRange(this, index)) return SNDLIB_OutOfRange;
  if (!e) return SNDLIB_OperationFailed;
  _effect& slot = m_effects[index];
  if (slot.type != SNDLIB_EFFECT_TYPE_NONE) ZAUDIO_REPORT(this, "m_effects[index].type == SNDLIB_EFFECT_TYPE_NONE", nullptr);
  if (e->type == SNDLIB_EFFECT_TYPE_NONE) ZAUDIO_REPORT(this, "pEffect->type != SNDLIB_EFFECT_TYPE_NONE", nullptr);
  slot.type = e->type;
  slot.mix = e->mix;
  slot.typeParms[0] = e->typeParms[0];
  slot.typeParms[1] = e->typeParms[1];
  return SNDLIB_ErrOK;
}

int SndInterface_Base::effectDestroy(u8 index) {
  if (!indexInRange(this, index)) return SNDLIB_OutOfRange;
  // The type alone marks a slot as free. The old mix and parameters stay behind until effectCreate
  // writes new ones.
  m_effects[index].type = SNDLIB_EFFECT_TYPE_NONE;
  return SNDLIB_ErrOK;
}

// Changes the mix alone and, unlike the overload below, refuses an empty slot.
int SndInterface_Base::effectModify(u8 index, s8 mix) {
  if (!indexInRange(this, index)) return SNDLIB_OutOfRange;
  if (m_effects[index].type == SNDLIB_EFFECT_TYPE_NONE) return SNDLIB_InvalidHandle;
  m_effects[index].mix = mix;
  return SNDLIB_ErrOK;
}

int SndInterface_Base::effectModify(u8 index, _effect* e) {
  if (!indexInRange(this, index)) return SNDLIB_OutOfRange;
  if (!e) return SNDLIB_OperationFailed;
  _effect& slot = m_effects[index];
  // A differing type is reported and then taken over, so this call can also change the kind of
  // effect in the slot.
  if (slot.type != e->type) ZAUDIO_REPORT(this, "m_effects[index].type == pEffect->type", nullptr);
  if (slot.type == SNDLIB_EFFECT_TYPE_NONE) ZAUDIO_REPORT(this, "m_effects[index].type != SNDLIB_EFFECT_TYPE_NONE", nullptr);
  slot.type = e->type;
  slot.mix = e->mix;
  slot.typeParms[0] = e->typeParms[0];
  slot.typeParms[1] = e->typeParms[1];
  return SNDLIB_ErrOK;
}

}  // namespace ZAudio
