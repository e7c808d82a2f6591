// The older builds' positional-sound levels and music restart: the
// half-circle azimuth from the listener's direction, and the level music
// queued again after a conversation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "../../gamesound/SoundLevelFixture.h"
#include "CAIManager.h"
#include "SndLibFileSonyPS2.h"
#include "iopmemory.h"

namespace {

#if !defined(QUIMBLES_VARIANT_EARLY)
// A sound description with inner radius 100 and outer radius 300.
struct Description {
  uint8_t bytes[SOUND_DESCRIPTION_TABLE::kSize] = {};
  Description() {
    bytes[16] = 100;
    bytes[18] = 300 & 0xFF;
    bytes[19] = 300 >> 8;
  }
};
#endif

TEST(OlderSoundAzimuth, VolumeByDistanceAndAzimuthByTheAngleToTheListenersDirection) {
#if !defined(QUIMBLES_VARIANT_EARLY)
  Description d;
#endif
  struct Case {
    float x, z;  // the sound, the listener at the origin
    int volume, azimuth;
  };
  // Worked by hand: inner 100, outer 300, maximum 100; the volume falls as
  // 100 x (300^2 - d^2) / (300^2 - 100^2); the azimuth is 359 x angle / 2pi.
  const Case cases[] = {
      {0, 90, 100, 0},      // ahead, within the inner radius
      {200, 0, 62, 89},     // right: 100 x 50000 / 80000 = 62.5
      {-200, 0, 62, 89},    // left: the same, left and right are not told apart
      {0, -300, 0, 179},    // behind, at the outer radius: 0
      {0, -301, 0, 0},      // past it: silent
      {150, 150, 56, 44},   // 45 degrees: 100 x 45000 / 80000 = 56.25, 359 / 8 = 44.9
  };
  CAIManager* ai = CAIManager::instance();
  for (const ZVec3& direction : {ZVec3(0, 0, 1), ZVec3(0, 0, 2), ZVec3(0, 5, 2)}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.x << "," << c.z << " dir length " << direction.z);
      SOUND_OBJECT s{};
#if defined(QUIMBLES_VARIANT_EARLY)
      // The oldest build's slot holds its radii and measures the distance
      // from the listener itself.
      s.InnerRadius = 100;
      s.OuterRadius = 300;
#else
      s.sd = SOUND_DESCRIPTION_TABLE{d.bytes};
      s.Dist = c.x * c.x + c.z * c.z;
#endif
      s.Pos = ZVec3(c.x, 0, c.z);
      s.MaxVolume = 100;
      int volume = -1, azimuth = -1;
      ai->CalcSoundAzimuth(ZVec3(0, 0, 0), direction, s, volume, azimuth);
      EXPECT_EQ(volume, c.volume);
      EXPECT_EQ(azimuth, c.azimuth);
    }
  }
}

TEST(OlderSoundAzimuth, AngleBetweenVectorsStaysDefinedForAnyLength) {
  const float pi = 3.14159265f;
  struct Case {
    ZVec3 a, b;
    float angle;
  };
  const Case cases[] = {
      {ZVec3(0, 0, 1), ZVec3(0, 0, 2), 0.0f},          // a longer direction: cosine 2 unclamped
      {ZVec3(0, 0, 1), ZVec3(0, 0, -2), pi},           // behind
      {ZVec3(1, 0, 0), ZVec3(0, 9, 3), pi / 2},        // y is ignored
      {ZVec3(0, 0, 0), ZVec3(0, 0, 1), 0.0f},          // no length
      {ZVec3(1, 0, 1), ZVec3(-3, 0, 0), 3 * pi / 4},
  };
  for (const Case& c : cases) {
    const float angle = CAIManager::AngleBetweenVectors(c.a, c.b);
    EXPECT_FALSE(std::isnan(angle));
    EXPECT_NEAR(angle, c.angle, 1e-5f);
  }
}

class OlderMusicRestart : public soundtest::SoundLevelFixture {};

TEST_F(OlderMusicRestart, TheLastLevelMusicIsQueuedAgainOnlyWhenNoneIsActive) {
  ASSERT_TRUE(startUp());
  CAIManager* ai = CAIManager::instance();
  ASSERT_NE(musicHandle(), 0);
  // music.txt: row 0 unused, row 1 the level's music.
  uint8_t music[2 * MUSIC_TABLE::kSize] = {};
  std::strcpy(reinterpret_cast<char*>(music + MUSIC_TABLE::kSize), "music/dreskflr.zs");
  ai->m_Music = AIRows<MUSIC_TABLE>(music);
  ai->m_MusicCount = 2;
  ai->m_lastPlayingMusicVol = 90;

  struct Case {
    const char* what;
    int lastId;
    bool active;
    int queued;
  };
  const Case cases[] = {
      {"none played", 0, false, 0},
      {"music active", 1, true, 0},
      {"a row past the table", 2, false, 0},
      {"after a conversation", 1, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    streams()->purgeAll(musicHandle());
    // A speech line left the stream without its loop.
    streams()->setLoop(musicHandle(), 0);
    ai->m_lastPlayingMusic_ID = c.lastId;
    ai->m_musicActive = c.active;
    ai->RestartMusic();
    EXPECT_EQ(streams()->getNumItemsQueued(musicHandle()), c.queued);
    EXPECT_EQ(static_cast<bool>(ai->m_musicActive), c.active || c.queued == 1);
    EXPECT_EQ(streams()->findStream(musicHandle())->m_playOptions.m_looping, c.queued);  // the music loops again
  }
  streams()->purgeAll(musicHandle());
  ai->m_Music = AIRows<MUSIC_TABLE>();
  ai->m_MusicCount = 0;
}

}  // namespace

namespace {

class OlderMidiData : public soundtest::SoundLevelFixture {};

// A piece outside the level's sound package is read from its own file
// through the console file, whole into IOP memory; a file that cannot be had
// whole gives null and keeps no IOP memory.
TEST_F(OlderMidiData, APieceIsReadWholeIntoIopMemoryOrNotAtAll) {
  ASSERT_TRUE(startUp());
  std::FILE* f = std::fopen(QUIMBLES_DEMO_DATA "/sound/dreskhum.zm", "rb");
  ASSERT_NE(f, nullptr);
  std::vector<uint8_t> bytes(1 << 16);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  ASSERT_GT(bytes.size(), 0u);

  CAIManager* ai = CAIManager::instance();
  const unsigned ticketsBefore = _fsLast;
  uint8_t* data = ai->LoadMIDIData("dreskhum.zm");
  ASSERT_NE(data, nullptr);
  EXPECT_GE(_fsLast - ticketsBefore, 3u);  // open, read and close through the ticket queue
  const uint32_t address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data));
  std::vector<uint8_t> back(bytes.size());
  ASSERT_TRUE(iopMemoryRead(address, back.data(), static_cast<uint32_t>(back.size())));
  EXPECT_EQ(back, bytes);
  sceSifFreeIopHeap(address);

  const uint32_t largest = iopHeapLargestFree();
  struct Case {
    const char* name;
    const char* fault;
  } cases[] = {{"missing.zm", nullptr}, {"dreskhum.zm", "sceSifAllocIopHeap"}, {"dreskhum.zm", "sceRead"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.fault) host::faultArm(c.fault, 1);
    EXPECT_EQ(ai->LoadMIDIData(c.name), nullptr);
    host::faultClear();
    EXPECT_EQ(iopHeapLargestFree(), largest);
  }
}

}  // namespace
