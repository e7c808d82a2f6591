// Plays the demo level's sound on the virtual clock into a WAV file:
//
//   play_demo_level_sound --audio-wav out.wav
//
// The level "dreskflr" runs in the headless level harness (tests/support),
// in a copy of the bundled demo data, with the game's sound: the
// application's start-up of sound, the level's sound package read at the
// session's start, the AI's frame steps (the music fade and the speech
// player) and the game sound's frame in every frame, 30 a second; the
// session's end frees the level's sound through the AI. On those frames: the
// level music from 0 s; the level's vamp row at 2 s, one of the package's
// two vamps the AI took at load (then the music again); an idle line of torvo, the level's own character, to the
// right at 5 s, which ducks the music while it plays and moves his mouth;
// the announcement at 11 s on the announcer channel (from behind: centred);
// a pause from 15 s to 16 s; the end at 19 s.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "AudioStream_Base.h"
#include "CAIManager.h"
#include "GameSound.h"
#include "Level.h"
#include "LevelHarness.h"
#include "QuimblesTROV.h"
#include "SndInterface_Base.h"
#include "iopaudio.h"

int main(int argc, char** argv) {
  if (iopAudioHostOptions(argc, argv) != 0) return 2;
  harness::DemoData demo;
  if (!demo.available()) {
    std::fprintf(stderr, "the demo data could not be copied: %s\n", demo.why().c_str());
    return 1;
  }
  harness::Options options;
  options.dataRoot = demo.dataRoot();
  options.writeRoot = demo.writeRoot();
  options.sound = true;
  {
    harness::LevelHarness level(options);
    if (!level.load()) {
      std::fprintf(stderr, "the demo level did not load\n");
      return 1;
    }
    if (!level.soundStarted()) {
      std::fprintf(stderr, "sound start-up failed\n");
      return 1;
    }
    GameSound* gs = GameSound::instance();
    if (!gs->getLevelWad().isAttached()) {
      std::fprintf(stderr, "the level's sound package did not load\n");
      return 1;
    }
    SceneEntity* torvo = level.level()->findSceneEntity(ZSizedString<24>("torvo"));
    CAIManager* ai = CAIManager::instance();
    QuimblesTROV* speech = QuimblesTROV::instance();
    std::srand(1);
    ai->StartMusicFile("music/dreskflr.zs", 100);
    for (int f = 0; f < 19 * 30; ++f) {
      // The level's first vamp row (sound description 8 of the demo's
      // tables): one of the two vamps the AI took from the package, once.
      if (f == 2 * 30) ai->CreateSoundObject(8);
      if (f == 2 * 30 + 48) ai->StartMusicFile("music/dreskflr.zs", 100);
      if (f == 5 * 30) speech->triggerEvent(QUIMP_LEVEL_TORVEY_IDLE_DRESKFLOOR, 110, 90, torvo);
      if (f == 11 * 30) speech->triggerEvent(QUIMP_LEVEL_PA_DRESKFLOOR, 127, 0, nullptr);
      if (f == 15 * 30) gs->pause();
      if (f == 16 * 30) gs->unpause();
      level.runFrames(1);
    }
    ai->StopMusic();
    level.runFrames(1);
  }
  iopAudioCloseWav();
  std::printf("played the demo level's sound: 19 s\n");
  return 0;
}
