// The music steps of the function codes: a fade of the level music to a
// percentage (code 27) and a step of its pitch bend (code 103).
//
// Main thread only, inside the AI pass. Nothing happens without an audio
// interface.
#include "CAIManager.h"
#include "AudioStream_Base.h"
#include "Game_SndInterface.h"

void CAIManager::SetMusicVolume(int percent) {
  // Designer data: reported, never a trap; the fade keeps its destination
  // within 0..1 itself.
  if (percent > 100) aiReport("SetMusicVolume fade percent out of range.\n");
  FadeMusic(percent / 100.0, 1000);
}

void CAIManager::BumpMusicPitch(int step) {
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  if (!si) return;
  int pitch = m_musicPitch + step;
  // 8191 is the largest bend up; there is none below 0.
  if (pitch < 0) pitch = 0;
  if (pitch > 8191) pitch = 8191;
  m_musicPitch = pitch;
  if (m_MusicHandle && si->m_AudioStream) si->m_AudioStream->setPitchBend(m_MusicHandle, static_cast<ZAudio::s16>(pitch));
}
