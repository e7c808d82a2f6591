// The AI's music and ambience: the timed fades on the library's clock, the
// music start of a description (a file looping, a vamp piece once), the
// vamp pieces and sequences read whole into IOP memory, the ambient loops
// levelled by distance, and the level's end in its order; everything doing
// nothing without an audio interface.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "AIFixture.h"
#include "AsyncFileSystem.h"
#include "HostFault.h"
#include "QuimblesTROV.h"
#include "QuimblesApplicationSettings.h"
#include "RecordingAudio.h"
#include "eekernel.h"
#include "iopmemory.h"

namespace aitest {
namespace {

using Calls = std::vector<std::string>;

// The fade record's start keeps what a designer's data may give in range.
TEST(SoundFade, StartKeepsDurationAndDestinationInRange) {
  struct Case {
    float dest;
    int duration;
    float keptDest;
    int endTime;
  } cases[] = {
      {0.5f, 1000, 0.5f, 6000},
      {0.5f, 0, 0.5f, 5001},   // within 1 ms
      {0.5f, -40, 0.5f, 5001},
      {1.5f, 1000, 1.0f, 6000},
      {-0.5f, 1000, 0.0f, 6000},
  };
  for (const Case& c : cases) {
    soundFadeType f;
    printed([&] { f.start(c.dest, 5000, c.duration); });
    EXPECT_FLOAT_EQ(f.m_destPercent, c.keptDest) << c.dest << " " << c.duration;
    EXPECT_EQ(f.m_endTime, c.endTime) << c.dest << " " << c.duration;
    EXPECT_EQ(f.m_startTime, 5000);
  }
}

class AIMusicTest : public AITest {
 protected:
  void SetUp() override {
    AITest::SetUp();
    QuimblesApplicationSettings* settings = QuimblesApplicationSettings::instance();
    settings->setVolumeSFX(100);
    settings->setVolumeMusic(100);
    AsyncFileSystem::instance();
    // The speech player is made anew with the test's interface.
    QuimblesTROV::killInstanceForTest();
  }
  void TearDown() override {
    if (m_audio) printed([] { CAIManager::instance()->FreeAI(); });
    QuimblesTROV::killInstanceForTest();
    AITest::TearDown();
    if (m_audio) RecordingAudio::uninstall(m_audio);
    settle();
    // The file system goes before the kernel's reset (its worker shares the
    // kernel's semaphores).
    AsyncFileSystem::destroyInstanceForTest();
    eeKernelResetForTest();
    host::faultClear();
  }
  static void settle() {
    AsyncFileSystem& afs = AsyncFileSystem::instance();
    for (int op = 1; op <= AsyncFileSystem::NUM_FILE_OPS; ++op)
      for (int i = 0; i < 20000 && afs.getStatus(op) == AsyncFileSystem::FILEOP_STATUS_BUSY; ++i)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  // A file of the disc's sound folder.
  void soundFile(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(dataRoot() + "/sound");
    std::ofstream(dataRoot() + "/sound/" + name, std::ios::binary) << bytes;
  }

  // The level: music rows 1 (a file) and 2-5 (vamp rows), the ambient rows
  // 1 (at 0,0,300, radii 100/200, reverb 25 mix 40) and 2 (placed on an
  // entity the level lacks, another reverb), one sequence row; the
  // descriptions given.
  void loadLevel(const std::vector<aiwriter::Row>& descriptions, bool withAudio = true) {
    for (int i = 1; i <= 4; ++i) soundFile("vamp0" + std::to_string(i) + ".zs", std::string(100 * i, char('a' + i)));
    soundFile("amb01.mid", "MThd-sequence");
    if (withAudio) m_audio = RecordingAudio::install();
    aiwriter::Database db = emptyDatabase();
    db.table("Entities.txt").row({{"type", 2}, {"Internal_Name", "crate01"}}).row(
        {{"type", 2}, {"Internal_Name", "ghost"}});
    db.table("music.txt").row({}).row({{"Music", "music/dreskflr.zs"}}).row({{"Music", "vamp01.zs"}, {"VAMP_Flag", 1}})
        .row({{"Music", "vamp02.zs"}, {"VAMP_Flag", 1}}).row({{"Music", "vamp03.zs"}, {"VAMP_Flag", 1}})
        .row({{"Music", "vamp04.zs"}, {"VAMP_Flag", 1}});
    db.table("AMB.txt").row({}).row({{"MIDI", "amb01.mid"}});
    db.table("AMBLIST.txt").row({}).row({{"Ambient_Sound_Index", 1}, {"Abs_Z", 300}, {"Inner_Radius", 100},
                                         {"Outer_Radius", 200}, {"Effect", 25}, {"Effect_Level", 40}})
        .row({{"Ambient_Sound_Index", 1}, {"Placement_Entity", 2}, {"Outer_Radius", 200}, {"Effect", 9}});
    db.table("SNDBNKS.txt").row({}).row({});
    db.table("SNDLIST.txt").row({});
    aiwriter::Table& des = db.table("SNDDES.txt");
    des.row({});
    for (const aiwriter::Row& r : descriptions) des.row(r);
    addProbe("crate01");
    loaded = load(db);
    ASSERT_EQ(loaded, 0) << m_printed;
    if (m_audio) {
      ai().setBankHandleForTest(1, 7);
      ai().setAmbientBankForTest(1, 8);
    }
    camera = currentCamera(ZVec3(1.0f, 0.0f, 0.0f), ZVec3(0.0f, 1.0f, 0.0f), ZVec3(0.0f, 0.0f, 1.0f));
    if (m_audio) {
      ai().InitMusic();
      m_audio->take();
    }
  }
  Calls music(int clock) {
    m_audio->setClock(static_cast<unsigned>(clock));
    ai().MonitorMusic();
    return m_audio->take();
  }
  Calls ambience(float x, float z, int clock = 0) {
    m_audio->setClock(static_cast<unsigned>(clock));
    ZVec3 at(x, 0.0f, z);
    camera->setPosition(at);
    ai().MonitorAmbientSound();
    return m_audio->take();
  }

  RecordingAudio* m_audio = nullptr;
  SorbelCamera* camera = nullptr;
  int loaded = -1;
};

TEST_F(AIMusicTest, FadesStepOnTheClockFromWhereverTheMusicStands) {
  loadLevel({{{"Music_ID", 1}, {"Volume_Start", 100}}});
  ai().CreateSoundObject(1);
  EXPECT_EQ(m_audio->take(), (Calls{"stream 5 bend 0", "stream 5 purge", "stream 5 file music/dreskflr.zs looping",
                                    "stream 5 volume 100"}));
  EXPECT_TRUE(ai().musicActive());
  m_audio->setClock(5000);
  ai().FadeMusic(0.0, 1000);
  EXPECT_EQ(music(5500), Calls{"stream 5 volume 50"});
  EXPECT_TRUE(music(5500).empty());  // only a changed volume is sent
  EXPECT_EQ(music(6000), Calls{"stream 5 volume 0"});
  EXPECT_FALSE(ai().musicFade().isFading());
  EXPECT_TRUE(music(6500).empty());
  EXPECT_FLOAT_EQ(ai().musicFade().m_currentPercent, 0.0f);
  // Up, then down again from half-way rather than from 1.0.
  m_audio->setClock(7000);
  ai().FadeMusic(1.0, 1000);
  EXPECT_EQ(music(7500), Calls{"stream 5 volume 50"});
  ai().FadeMusic(0.0, 1000);
  EXPECT_EQ(music(8000), Calls{"stream 5 volume 25"});
  // To 0.4 over 1000 ms from 0.25: 0.325 half-way.
  m_audio->setClock(9000);
  ai().FadeMusic(0.4, 1000);
  EXPECT_EQ(music(9500), Calls{"stream 5 volume 32"});
  EXPECT_EQ(music(10000), Calls{"stream 5 volume 40"});
  // A duration of 0 ends within 1 ms.
  m_audio->setClock(11000);
  printed([&] { ai().FadeMusic(1.0, 0); });
  EXPECT_TRUE(music(11000).empty());
  EXPECT_EQ(music(11001), Calls{"stream 5 volume 100"});
  // Stopped: no fade starts.
  ai().StopMusic();
  EXPECT_EQ(m_audio->take(), (Calls{"stream 5 purge", "stream 5 bend 0"}));
  ai().FadeMusic(0.0, 1000);
  EXPECT_FALSE(ai().musicFade().isFading());
}

// Start-up: the music stream (12 chunks of 16384 bytes, looping, file
// priorities 60 and 40), no music active, the music fade idle, and the
// garage reverb made anew whatever effect was in place.
TEST_F(AIMusicTest, StartUpMakesTheMusicStreamAndTheGarageReverb) {
  m_audio = RecordingAudio::install();
  m_audio->take();
  ai().InitMusic();
  EXPECT_EQ(m_audio->take(),
            (Calls{"stream create 16384 x 12 loop 1", "effect destroy 0", "effect create 0 type 25 mix 20"}));
  const int handle = ai().GetMusicStreamHandle();
  EXPECT_EQ(handle, 5);
  ZAudio::Stream* stream = m_audio->m_AudioStream->findStream(handle);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->m_normalFilePriority, 60);
  EXPECT_EQ(stream->m_needyFilePriority, 40);
  EXPECT_FALSE(ai().musicActive());
  EXPECT_FALSE(ai().musicFade().isFading());
  EXPECT_FLOAT_EQ(ai().musicFade().m_currentPercent, 1.0f);
}

// The user's music volume: the designer volume times the music fade's
// fraction, scaled; a music start alone leaves the fraction out until the
// next slider change. The front end's music is always 127, scaled.
TEST_F(AIMusicTest, TheSliderLevelsTheMusicByItsFade) {
  loadLevel({{{"Music_ID", 1}, {"Volume_Start", 100}}});
  ai().CreateSoundObject(1);
  m_audio->take();
  m_audio->setClock(5000);
  ai().FadeMusic(0.5, 1000);
  EXPECT_EQ(music(6000), Calls{"stream 5 volume 50"});
  QuimblesApplicationSettings::instance()->setVolumeMusic(60);
  struct Case {
    GameSound::e_sndType type;
    Calls calls;
  } cases[] = {
      {GameSound::SNDTYPE_MUSIC, {"stream 5 volume 30"}},     // trunc(100 x 0.5) = 50, x 60 / 100
      {GameSound::SNDTYPE_FE_MUSIC, {"stream 5 volume 76"}},  // trunc(127 x 60 / 100)
      {GameSound::SNDTYPE_SFX, {}},
      {GameSound::SNDTYPE_AMBIENCE, {}},
  };
  for (const Case& c : cases) {
    ai().UpdateSoundSlider(c.type);
    EXPECT_EQ(m_audio->take(), c.calls) << c.type;
  }
  // Started again: its designer volume unfaded (100 x 60 / 100), then the
  // slider brings the fraction back.
  ai().CreateSoundObject(1);
  EXPECT_EQ(m_audio->take().back(), "stream 5 volume 60");
  ai().UpdateSoundSlider(GameSound::SNDTYPE_MUSIC);
  EXPECT_EQ(m_audio->take(), Calls{"stream 5 volume 30"});
}

TEST_F(AIMusicTest, VampRowsPlayOneOfThreePiecesOnceFromIopMemory) {
  loadLevel({{{"Music_ID", 3}, {"Volume_Start", 90}}, {{"Music_ID", 1}, {"Volume_Start", 60}}, {{"Music_ID", 9}}});
  EXPECT_EQ(count(m_printed, "MAX_IOP_STREAM_FILES exceeded\n"), 1);
  ASSERT_EQ(ai().vampCount(), 3);
  for (int i = 0; i < 3; ++i) {
    const IOP_STREAM_OBJECT& piece = ai().vampPiece(i);
    ASSERT_EQ(piece.size, 100 * (i + 1));
    std::string bytes(static_cast<size_t>(piece.size), '\0');
    ASSERT_TRUE(iopMemoryRead(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(piece.ptr)), bytes.data(),
                              static_cast<uint32_t>(piece.size)));
    EXPECT_EQ(bytes, std::string(static_cast<size_t>(piece.size), char('a' + i + 1)));
  }
  // The first draw after seed 1 is 346: piece 346 mod 3 = 1.
  ZSetRandSeed(1);
  ai().CreateSoundObject(1);
  const std::string address = std::to_string(reinterpret_cast<uintptr_t>(ai().vampPiece(1).ptr));
  EXPECT_EQ(m_audio->take(), (Calls{"stream 5 bend 0", "stream 5 purge", "stream 5 memory " + address + " size 200 once",
                                    "stream 5 volume 90"}));
  ai().CreateSoundObject(2);
  EXPECT_EQ(m_audio->take()[2], "stream 5 file music/dreskflr.zs looping");
  std::string out = printed([&] { ai().CreateSoundObject(3); });
  EXPECT_EQ(count(out, "music.txt"), 1);
  EXPECT_TRUE(m_audio->take().empty());
  // The level's end gives the pieces back.
  const uint32_t first = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ai().vampPiece(0).ptr));
  printed([&] { ai().FreeAI(); });
  EXPECT_EQ(ai().vampCount(), 0);
  uint32_t start = 0, size = 0;
  EXPECT_FALSE(iopHeapBlockOf(first, &start, &size));
}

TEST_F(AIMusicTest, DataThatCannotBeHadWholeGivesNullAndSizeZeroAndKeepsNoMemory) {
  loadLevel({});
  soundFile("empty.mid", "");
  int size = -1;
  uint8_t* data = ai().LoadMIDIData("amb01.mid", &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(size, 13);
  sceSifFreeIopHeap(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data)));
  const uint32_t largest = iopHeapLargestFree();
  struct Case {
    const char* name;
    const char* fault;
    const char* why;
  } cases[] = {{"missing.mid", nullptr, "could not be opened"},
               {"empty.mid", nullptr, "is empty"},
               {"amb01.mid", "sceSifAllocIopHeap", "no IOP memory"},
               {"amb01.mid", "sceRead", "of its 13 bytes read"}};  // a read that fails or ends short
  for (const Case& c : cases) {
    if (c.fault) host::faultArm(c.fault);
    size = -1;
    std::string out = printed([&] { data = ai().LoadMIDIData(c.name, &size); });
    host::faultClear();
    EXPECT_EQ(data, nullptr) << c.name;
    EXPECT_EQ(size, 0) << c.name;
    EXPECT_EQ(count(out, c.name), 1) << out;
    EXPECT_EQ(count(out, c.why), 1) << out;
    EXPECT_EQ(iopHeapLargestFree(), largest) << c.name;
  }
}

TEST_F(AIMusicTest, AmbientLoopIsSilentOneFrameThenLevelledAndStopsOutOfRange) {
  loadLevel({{{"Ambient_ID", 1}, {"Volume_Start", 100}}, {{"Ambient_ID", 2}}, {{"Ambient_ID", 7}}});
  // Row 2's other reverb is reported and made row 1's.
  EXPECT_EQ(count(m_printed, "<AISound> Warning: Ambience reverb are not all the same type\n"), 1);
  EXPECT_EQ(ai().m_AmbList.row(2).Effect(), 25);
  const uint8_t* data = ai().ambientMIDIData(1);
  ASSERT_NE(data, nullptr);
  const std::string seq = std::to_string(reinterpret_cast<uintptr_t>(data));

  ai().CreateSoundObject(1);
  EXPECT_EQ(ai().ambientSlot(0).Enable, 1);
  EXPECT_TRUE(ambience(0, 0).empty());  // 300 away
  EXPECT_EQ(ambience(0, 150), (Calls{"effect mix 0 40", "midi play 1 bank 8 data " + seq, "midi volume 1 0"}));
  // 150 away: trunc(100 x (40000 - 22500) / 30000); then half-way between
  // the squared radii (25000): half the volume; inside the inner radius.
  EXPECT_EQ(ambience(0, 150), Calls{"midi volume 1 58"});
  EXPECT_EQ(ambience(150, 250), Calls{"midi volume 1 50"});
  EXPECT_EQ(ambience(0, 250), Calls{"midi volume 1 100"});
  // The sound fade scales it and ends on the clock.
  m_audio->setClock(1000);
  ai().FadeSounds(0.5, 1000);
  EXPECT_EQ(ambience(0, 250, 1500), Calls{"midi volume 1 75"});
  EXPECT_EQ(ambience(0, 250, 2000), Calls{"midi volume 1 50"});
  EXPECT_FALSE(ai().soundFade().isFading());
  ai().FadeSounds(1.0, 10);
  ambience(0, 250, 2010);
  // Out of range: stopped, the slot kept; back: started anew.
  EXPECT_EQ(ambience(0, 50), Calls{"midi stop 1"});
  EXPECT_EQ(ai().ambientSlot(0).Enable, 1);
  EXPECT_EQ(ai().ambientSlot(0).Status, 0);
  EXPECT_EQ(ambience(0, 150), (Calls{"effect mix 0 40", "midi play 2 bank 8 data " + seq, "midi volume 2 0"}));
  ai().StopAllAmbients();
  EXPECT_EQ(m_audio->take(), Calls{"midi stop -1"});
  EXPECT_EQ(ai().ambientSlot(0).Status, 0);

  // A missing placement entity and a row out of the table add nothing.
  std::string out = printed([&] {
    ai().CreateSoundObject(2);
    ai().CreateSoundObject(3);
  });
  EXPECT_EQ(count(out, "AISOUND: Ambience Entity not found!!!!"), 1);
  EXPECT_EQ(count(out, "AMBLIST.txt"), 1);
  EXPECT_EQ(ai().ambientSlot(1).Enable, 0);
  // Eight loops at most; a ninth is dropped without a word.
  for (int i = 1; i < CAIManager::MAX_AMB_SOUNDS; ++i) ai().CreateSoundObject(1);
  out = printed([&] { ai().CreateSoundObject(1); });
  EXPECT_EQ(out, "");
  for (int i = 0; i < CAIManager::MAX_AMB_SOUNDS; ++i) EXPECT_EQ(ai().ambientSlot(i).Enable, 1);
}

// The level's end in its order: ambience, positional sounds and music
// stopped, the ambient rows' data and banks given back, the sound banks
// removed, the speech channels stopped, the level's reverb back.
TEST_F(AIMusicTest, TheLevelsEndReleasesInItsOrder) {
  loadLevel({{{"Music_ID", 1}, {"Volume_Start", 100}}});
  ai().CreateSoundObject(1);
  const uint32_t seq = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ai().ambientMIDIData(1)));
  QuimblesTROV::instance();  // the speech player's channels: dialogue stream 6, announcer 7
  m_audio->take();
  printed([&] { ai().FreeAI(); });
  EXPECT_EQ(m_audio->take(), (Calls{"midi stop -1", "stopAll", "stream 5 purge", "stream 5 bend 0", "remove bank 8",
                                    "remove bank 7", "stream 7 purge", "stream 6 purge", "effect mix 0 20"}));
  uint32_t start = 0, size = 0;
  EXPECT_FALSE(iopHeapBlockOf(seq, &start, &size));
  EXPECT_EQ(ai().ambientMIDIData(1), nullptr);
  EXPECT_FALSE(ai().musicActive());
}

// Counts read as negative make empty arrays: nothing loaded, every row
// reference outside its table.
TEST_F(AIMusicTest, NegativeCountsGiveEmptyTables) {
  m_audio = RecordingAudio::install();
  aiwriter::Database db = emptyDatabase();
  for (const char* tag : {"AMB.txt", "AMBLIST.txt", "music.txt", "SNDBNKS.txt"}) db.table(tag).forceCount(0x8000);
  db.table("SNDDES.txt").row({}).row({{"Music_ID", 1}, {"Ambient_ID", 1}, {"Volume_Start", 100}});
  ASSERT_EQ(load(db), 0) << m_printed;
  EXPECT_EQ(ai().m_AmbSoundsCount, -32768);
  EXPECT_EQ(ai().ambientBankHandle(0), 0);
  EXPECT_EQ(ai().ambientMIDIData(0), nullptr);
  EXPECT_EQ(ai().vampCount(), 0);
  EXPECT_EQ(ai().bankHandle(0), 0);
  const std::string out = printed([&] {
    ai().CreateSoundObject(1);
    ai().MonitorAmbientSound();
  });
  EXPECT_EQ(count(out, "music.txt"), 1);
  EXPECT_EQ(count(out, "AMBLIST.txt"), 1);
  EXPECT_FALSE(ai().musicActive());
  EXPECT_EQ(ai().ambientSlot(0).Enable, 0);
}

TEST_F(AIMusicTest, WithoutAnAudioInterfaceNothingIsLoadedOrPlayed) {
  loadLevel({{{"Music_ID", 1}, {"Ambient_ID", 1}, {"Volume_Start", 100}}, {{"Music_ID", 3}}}, false);
  EXPECT_EQ(ai().vampCount(), 0);
  EXPECT_EQ(ai().ambientMIDIData(1), nullptr);
  EXPECT_EQ(ai().ambientBankHandle(1), 0);
  EXPECT_EQ(ai().LoadMIDIData("amb01.mid"), nullptr);
  ai().CreateSoundObject(1);
  ai().CreateSoundObject(2);
  ai().MonitorAmbientSound();
  ai().MonitorMusic();
  EXPECT_FALSE(ai().musicActive());
  EXPECT_EQ(ai().ambientSlot(0).Enable, 0);
}

}  // namespace
}  // namespace aitest
