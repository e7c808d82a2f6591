// The speech player over the demo's speech file: its two channels, which
// situation goes where, volumes and fades, the mouth, stop.
#include "AudioStream.h"
#include "SoundLevelFixture.h"

// Reports of development checks: compiled out of the release build.
#if defined(ZRELEASE)
#define EXPECT_REPORT(condition) \
  if (true) {                     \
  } else                          \
    EXPECT_TRUE(condition)
#else
#define EXPECT_REPORT(condition) EXPECT_TRUE(condition)
#endif

namespace soundtest {
namespace {

class SpeechPlayer : public SoundLevelFixture {
 protected:
  void SetUp() override {
    SoundLevelFixture::SetUp();
    ASSERT_TRUE(startUp());
    trov = QuimblesTROV::instance();
    frames(2);
    records();
  }
  ZAudio::Stream* stream(QuimblesTROV::e_who who) { return streams()->findStream(channelHandle(who)); }
  QuimblesTROV* trov = nullptr;
};

TEST_F(SpeechPlayer, TwoStreamsSixFileObjectsAndTheData) {
  const struct {
    QuimblesTROV::e_who who;
    int vol, azimuth;
    GameSound::e_sndType type;
  } channels[] = {{QuimblesTROV::DIALOG, 95, 0, GameSound::SNDTYPE_SPEECH},
                  {QuimblesTROV::PA_ANNOUNCER, 127, 180, GameSound::SNDTYPE_AMBIENCE}};
  for (const auto& c : channels) {
    ZAudio::Stream* s = stream(c.who);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->blocksize, 16384u);
    EXPECT_EQ(s->numChunks, 12u);
    EXPECT_EQ(s->m_playOptions.m_vol, c.vol);
    EXPECT_EQ(s->m_playOptions.m_use3dpos, 1);
    EXPECT_EQ(s->m_playOptions.m_looping, 0);
    EXPECT_EQ(s->m_playOptions.m_azimuth, c.azimuth);
    EXPECT_EQ(s->m_normalFilePriority, 60);
    EXPECT_EQ(s->m_needyFilePriority, 40);
    EXPECT_EQ(s->m_needyFreeSpaceTrigger, 40140u);
    const QuimblesTROV::t_trovStream& t = trov->channel(c.who);
    EXPECT_EQ(t.stype, c.type);
    EXPECT_EQ(t.curBaseVol, 127);
    for (SndLibFileAFS_TROV* f : t.m_pSndFiles) EXPECT_NE(f, nullptr);  // six opens in all
  }
  EXPECT_TRUE(trov->engine().isAttached());
  EXPECT_EQ(trov->engine().getNumSamples(), 6);
  EXPECT_NE(CoreCapture::text().find("controlDataSize: 288, sampleTableSize: 84\n"), std::string::npos);
}

TEST_F(SpeechPlayer, SituationsGoToTheirChannels) {
  trov->log(true);
  const struct {
    int situation;
    int queue;
  } cases[] = {{24, 1}, {36, 1}, {23, 0}, {37, 0}, {49, 0}};
  for (const auto& c : cases) {
    CoreCapture::text().clear();
    trov->triggerEvent(c.situation, 100, 0, nullptr);
    EXPECT_NE(CoreCapture::text().find("Register Event: queue: " + std::to_string(c.queue) + ", eventID: 0, numParms: 1"),
              std::string::npos)
        << c.situation;
    trov->stop(QuimblesTROV::DIALOG);
    trov->stop(QuimblesTROV::PA_ANNOUNCER);
    frames(3);
  }
  // Volume 0 registers nothing.
  CoreCapture::text().clear();
  trov->triggerEvent(1, 0, 0, nullptr);
  EXPECT_EQ(CoreCapture::text().find("Register Event"), std::string::npos);
  // A playing channel takes no new event.
  RecordingSpeaker torvo;
  trov->triggerEvent(1, 200, 90, &torvo);
  EXPECT_TRUE(trov->isPlaying(QuimblesTROV::DIALOG));
  EXPECT_EQ(trov->channel(QuimblesTROV::DIALOG).curBaseVol, 127);  // 200 is clamped
  CoreCapture::text().clear();
  trov->triggerEvent(1, 100, 0, nullptr);
  EXPECT_EQ(CoreCapture::text().find("Register Event"), std::string::npos);
  EXPECT_EQ(trov->speaker(QuimblesTROV::DIALOG), &torvo);
  trov->log(false);
}

TEST_F(SpeechPlayer, FadesAndSlidersApplyPerChannel) {
  ZAudio::SndInterface_Base* sound = si();
  sound->m_milliseconds = 1000;
  trov->fade(QuimblesTROV::DIALOG, 0.25, 1000);
  sound->m_milliseconds = 1500;
  trov->evolve();
  EXPECT_FLOAT_EQ(trov->channel(QuimblesTROV::DIALOG).fadeCurrentPercent, 0.625f);
  const int dialog = channelHandle(QuimblesTROV::DIALOG), announcer = channelHandle(QuimblesTROV::PA_ANNOUNCER);
  EXPECT_EQ(stream(QuimblesTROV::DIALOG)->m_playOptions.m_vol, 59);  // scaleVol(SPEECH, 79)
  sound->m_milliseconds = 2500;
  trov->evolve();
  EXPECT_EQ(trov->channel(QuimblesTROV::DIALOG).fadeStartTime, -1);
  EXPECT_EQ(stream(QuimblesTROV::DIALOG)->m_playOptions.m_vol, 23);  // scaleVol(SPEECH, 31)
  // 0 ms is reported and ends at the next step; 1.5 is taken as 1.0.
  CoreCapture::reports().clear();
  trov->fade(QuimblesTROV::DIALOG, 1.5, 0);
  EXPECT_REPORT(CoreCapture::reported("msec > 0"));
  EXPECT_REPORT(CoreCapture::reported("destPercent <= 1.0f"));
  sound->m_milliseconds = 2501;
  trov->evolve();
  EXPECT_FLOAT_EQ(trov->channel(QuimblesTROV::DIALOG).fadeCurrentPercent, 1.0f);
  EXPECT_EQ(stream(QuimblesTROV::DIALOG)->m_playOptions.m_vol, 95);
  // Sliders: the announcer follows the effects volume, the dialog speech.
  // Setting a volume re-applies it at once: the settings tell GameSound
  // (the listener its .cpp installs), whose updateSlider reaches the speech
  // player.
  records();
  const int before = ZAudio::xferbufDataCount();
  QuimblesApplicationSettings::instance()->setVolumeSFX(50);
  EXPECT_EQ(stream(QuimblesTROV::PA_ANNOUNCER)->m_playOptions.m_vol, 63);
  EXPECT_EQ(stream(QuimblesTROV::DIALOG)->m_playOptions.m_vol, 95);
  EXPECT_EQ(ZAudio::xferbufDataCount() - before, 12);  // the announcer's record
  QuimblesApplicationSettings::instance()->setVolumeSpeech(50);
  EXPECT_EQ(stream(QuimblesTROV::DIALOG)->m_playOptions.m_vol, 47);
  EXPECT_EQ(stream(QuimblesTROV::PA_ANNOUNCER)->m_playOptions.m_vol, 63);
  EXPECT_EQ(ZAudio::xferbufDataCount() - before, 24);  // and the dialog's
  // The speech player's own pass touches only the streams of its type.
  trov->updateSlider(GameSound::SNDTYPE_MUSIC);
  EXPECT_EQ(ZAudio::xferbufDataCount() - before, 24);
  trov->updateSlider(GameSound::SNDTYPE_SPEECH);
  EXPECT_EQ(stream(QuimblesTROV::DIALOG)->m_playOptions.m_vol, 47);
  EXPECT_EQ(ZAudio::xferbufDataCount() - before, 36);
  (void)dialog;
  (void)announcer;
}

TEST_F(SpeechPlayer, TheMouthFollowsTheMarkersAndRestsOnStop) {
  RecordingSpeaker speaker;
  trov->play(QuimblesTROV::DIALOG, 1, &speaker);
  ASSERT_TRUE(trov->isPlaying(QuimblesTROV::DIALOG));
  ZAudio::Stream* s = stream(QuimblesTROV::DIALOG);
  s->m_mostRecentMarkerData.channel = 5;
  s->m_mostRecentMarkerData.value = 20;
  s->m_mostRecentMarkerData.flags = 4;
  CoreCapture::text().clear();
  trov->handleLips(QuimblesTROV::DIALOG);
  EXPECT_NE(CoreCapture::text().find("Warning: phoneme out of range. (5)\n"), std::string::npos);
  EXPECT_EQ(speaker.calls.back(), std::make_pair(std::string("shh"), 20));
  s->m_mostRecentMarkerData.channel = 3;
  trov->handleLips(QuimblesTROV::DIALOG);
  EXPECT_EQ(speaker.calls.back(), std::make_pair(std::string("eee"), 20));
  trov->stop(QuimblesTROV::DIALOG);
  EXPECT_EQ(speaker.calls.back(), std::make_pair(std::string("shh"), 0));
  EXPECT_EQ(trov->speaker(QuimblesTROV::DIALOG), nullptr);
  // The cancelled read ends within a frame or two; then nothing is queued.
  frames(3);
  EXPECT_FALSE(trov->isPlaying(QuimblesTROV::DIALOG));
}

}  // namespace
}  // namespace soundtest
