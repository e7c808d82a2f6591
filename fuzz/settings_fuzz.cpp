// libFuzzer target: the settings applied from a saved game's bytes.
//
// Each input is laid over the in-memory saved game (as a read from the card
// leaves it; a short input is padded with zeros), then updateFromMC applies
// its settings. The target checks what a saved game of any bytes may give:
//   - each volume is a whole number in 0..100 and its saved copy is that
//     number as a float;
//   - the controller preset is 0, 1 or 2 and its saved copy the same;
//   - the screen offsets are within -60..60 and -30..30, their saved copies
//     the same, and the four display-register images hold 638 + x (the
//     double buffer's) or 636 + x (the anti-aliased pair's) and 50 + y in
//     their position fields and nothing else changed;
//   - the stereo and vibration bytes are 0 or 1 and match the settings.
// Then updateToMC and a second updateFromMC must give the same settings
// (what was applied survives its own round trip).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FuzzCheck.h"
#include "QuimblesApplicationSettings.h"
#include "SRBMemcard.h"
#include "SavedGameData.h"
#include "rwsky.h"

namespace {

constexpr uint64_t kImage = 0x0123456789abcdefull;
constexpr uint64_t kPositionBits = 0xfffull | (0x7ffull << 12);

struct Applied {
  int music, sfx, speech, preset, x, y;
  bool stereo, vibration;
};

Applied applied(QuimblesApplicationSettings* s) {
  return {s->getVolumeMusic(), s->getVolumeSFX(),   s->getVolumeSpeech(),  s->getControllerSetup(),
          s->get_iX_offset(),  s->get_iY_offset(), s->getAudioStereo(), s->getControllerVibration()};
}

void checkVolume(int v, float saved) {
  FUZZ_CHECK(v >= 0 && v <= 100);
  FUZZ_CHECK(saved == static_cast<float>(v));
}

bool same(const Applied& a, const Applied& b) {
  return a.music == b.music && a.sfx == b.sfx && a.speech == b.speech && a.preset == b.preset && a.x == b.x &&
         a.y == b.y && a.stereo == b.stereo && a.vibration == b.vibration;
}

void checkRegisters(int x, int y) {
  for (const SweDisplayEnv& env : sweDb.disp) {
    FUZZ_CHECK((env.display & 0xfff) == static_cast<uint64_t>(638 + x));
    FUZZ_CHECK(((env.display >> 12) & 0x7ff) == static_cast<uint64_t>(50 + y));
    FUZZ_CHECK((env.display & ~kPositionBits) == (kImage & ~kPositionBits));
  }
  for (uint64_t image : tcaaDisp) {
    FUZZ_CHECK((image & 0xfff) == static_cast<uint64_t>(636 + x));
    FUZZ_CHECK(((image >> 12) & 0x7ff) == static_cast<uint64_t>(50 + y));
    FUZZ_CHECK((image & ~kPositionBits) == (kImage & ~kPositionBits));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuimblesApplicationSettings* settings = QuimblesApplicationSettings::instance();
  savedgamedata* saved = SRBMemcard::instance()->getSavedGameData();
  for (SweDisplayEnv& env : sweDb.disp) env.display = kImage;
  tcaaDisp[0] = tcaaDisp[1] = kImage;

  std::memset(saved, 0, sizeof *saved);
  std::memcpy(saved, data, size < sizeof *saved ? size : sizeof *saved);
  settings->updateFromMC();

  const Applied a = applied(settings);
  checkVolume(a.music, saved->SoundVolumeMusic);
  checkVolume(a.sfx, saved->SoundVolumeSFX);
  checkVolume(a.speech, saved->SoundVolumeSpeech);
  FUZZ_CHECK(a.preset >= 0 && a.preset <= 2);
  FUZZ_CHECK(saved->iControllerSetup == a.preset);
  FUZZ_CHECK(a.x >= -QuimblesApplicationSettings::kMaxXOffset && a.x <= QuimblesApplicationSettings::kMaxXOffset);
  FUZZ_CHECK(a.y >= -QuimblesApplicationSettings::kMaxYOffset && a.y <= QuimblesApplicationSettings::kMaxYOffset);
  FUZZ_CHECK(saved->iScreenOffsetX == a.x && saved->iScreenOffsetY == a.y);
  checkRegisters(a.x, a.y);
  FUZZ_CHECK(saved->bAudioStereo == (a.stereo ? 1 : 0));
  FUZZ_CHECK(saved->m_bControllerVibration == (a.vibration ? 1 : 0));

  settings->updateToMC();
  settings->updateFromMC();
  const Applied b = applied(settings);
  FUZZ_CHECK(same(a, b));  // the applied settings survive their round trip
  return 0;
}
