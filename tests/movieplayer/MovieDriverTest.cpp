// The movie player's driver: movies played through PlayMovie over the
// console's models, seen (the woven frames, each picture's number read out
// of them) and heard (the audio output's samples), with what the player
// prints; the player's opening and closing, the pad's skip, the silent flag,
// the logo in place of a missing movie, the sound driver's load and the
// sound's IOP memory, streams whose display would never start, a read error.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "DriverHarness.h"
#include "Golden.h"
#include "HostClock.h"
#include "HostFault.h"
#include "HostTrace.h"
#include "MovieHarness.h"
#include "MovieTools.h"
#include "audiodec.h"
#include "disp.h"
#include "eecd.h"
#include "SRBMemory.h"
#include "eeSysHeap.h"
#include "eedma.h"
#include "eegs.h"
#include "eekernel.h"
#include "eepad.h"
#include "iopsdrdrv.h"
#include "rwsky.h"

namespace {

using drivertest::Frames;
using drivertest::Printed;
using drivertest::Sound;

std::vector<int> upTo(int n) {
  std::vector<int> v(static_cast<size_t>(n));
  std::iota(v.begin(), v.end(), 0);
  return v;
}

bool traced(const std::string& line) {
  for (const std::string& l : host::traceLines())
    if (l == line) return true;
  return false;
}

int tracedCount(const std::string& prefix) {
  int n = 0;
  for (const std::string& l : host::traceLines()) n += l.rfind(prefix, 0) == 0;
  return n;
}

// The index of the first trace line starting with `prefix`, or -1.
int tracedAt(const std::string& prefix) {
  const std::vector<std::string> lines = host::traceLines();
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
  return -1;
}

// Where the player finds its sound driver and a movie named without a
// device: the host in the development form, the disc in the release form.
#ifdef ZRELEASE
const std::string kDriver = "cdrom0:\\IOP\\MODULES\\SDRDRV.IRX";
#else
const std::string kDriver = "host0:iop/modules/SDRDRV.IRX";
#endif

// The line the player prints on opening `path` ("movies/<name>.pss").
std::string fileLine(const std::string& path) {
#ifdef ZRELEASE
  std::string disc = "\\";
  for (char c : path) disc += c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return "file: " + disc + ";1\n";
#else
  return "file: host0:" + path + "\n";
#endif
}

// The audio information the player prints for the demo movies' sound
// header (docs/movie-format.md): its fields as the generator writes them.
std::string audioInformation(int pictures) {
  const int frames = (movies::soundFrameOfPicture(pictures) + 255) / 256 * 256;
  char text[1024];
  std::snprintf(text, sizeof text,
                "-------- audio information --------------------\n"
                "[MVhd]\n"
                "header size:                            40\n"
                "type(0:PCM big, 1:PCM little, 2:ADPCM): 1\n"
                "sampling rate:                          48000Hz\n"
                "channels:                               2\n"
                "interleave size:                        512\n"
                "interleave start block address:         0\n"
                "interleave end block address:           0\n"
                "[MVbd]\n"
                "data size:                              %d\n",
                frames * 4);
  return text;
}

class MovieDriver : public testing::Test {
 protected:
  void SetUp() override {
    drivertest::resetConsole();
    // The game's start-up takes its main thread to priority 64.
    ChangeThreadPriority(0, 64);
  }
  void TearDown() override {
    drivertest::resetConsole();
    if (!m_root.empty()) std::filesystem::remove_all(m_root);
  }
  // A data root of its own holding `files`.
  void root(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files) {
    m_root = movietest::makeDataRoot(files);
    drivertest::resetConsole(m_root.c_str());
    ChangeThreadPriority(0, 64);
  }
  static std::vector<uint8_t> demoFile(const char* path) {
    std::vector<uint8_t> bytes;
    movies::readFile(std::string(QUIMBLES_DEMO_DATA) + "/" + path, &bytes);
    return bytes;
  }
  std::string m_root;
};

// ---- the teaser end to end ------------------------------------------------------------------

struct TeaserRun {
  std::vector<int> shown;
  std::vector<uint64_t> frameHashes;
  uint64_t soundHash = 0;
  std::vector<uint64_t> clicks;       // absolute 48 kHz frames
  std::vector<int64_t> pictureBlank;  // the even field's blank of pictures 0, 30, 60
  std::string text;
  std::vector<uint8_t> kept;
};

TeaserRun playTeaser() {
  TeaserRun run;
  Printed printed;
  Frames frames(WIDESCREEN, 640, 448, 45);
  Sound sound;
  PlayMovie("movies/teaser.pss", false);
  run.shown = frames.shown();
  for (const drivertest::Frame& f : frames.frames()) run.frameHashes.push_back(f.hash);
  run.soundHash = sound.hash();
  run.clicks = sound.clicks();
  for (int n : {0, 30, 60}) {
    const int64_t presented = frames.firstBlankOf(n);
    run.pictureBlank.push_back(presented < 0 ? -1 : presented - 1);
  }
  run.text = printed.text();
  run.kept = frames.kept();
  return run;
}

TEST_F(MovieDriver, TheTeaserShowsEveryPictureOnceWithItsSoundInStepAndPlaysAlikeTwice) {
  host::traceEnable(true);
  const TeaserRun run = playTeaser();
  EXPECT_FALSE(moviePlayerOpen());

  EXPECT_EQ(run.shown, upTo(90));
  // What the player says, in this order.
  const std::string expected[] = {
      "Suspended RenderWare.\n",
      "load '" + kDriver + "'\n",
      "================== decode MPEG2 =========== 0 =========\n",
      fileLine("movies/teaser.pss"),
      audioInformation(90),
      "Resuming RenderWare.\n",
  };
  size_t at = 0;
  for (const std::string& line : expected) {
    const size_t found = run.text.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << line << "\n" << run.text;
    at = found + line.size();
  }
  EXPECT_EQ(run.text.find("[ Error ]"), std::string::npos) << run.text;
  // Priority 1 for the movie and back; the GS reset once, by the opening.
  const int raised = tracedAt("ChangeThreadPriority(1, 1)");
  const int back = tracedAt("ChangeThreadPriority(1, 64)");
  EXPECT_GE(raised, 0);
  EXPECT_GT(back, raised);
  EXPECT_EQ(tracedCount("sceGsResetGraph("), 1);

  // A click on pictures 0, 30 and 60, each within one field (800 frames at
  // 48 kHz) of the even field that first shows its picture.
  ASSERT_EQ(run.clicks.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    ASSERT_GE(run.pictureBlank[k], 0);
    const int64_t fieldFrame = run.pictureBlank[k] * 800;
    EXPECT_LE(std::llabs(static_cast<int64_t>(run.clicks[k]) - fieldFrame), 800) << "the click of picture " << 30 * k;
  }
  EXPECT_TRUE(rastertest::matchesGolden("teaser_widescreen", run.kept.data(), 640, 480));

  // The same again: the same frames, the same sound.
  drivertest::resetConsole();
  ChangeThreadPriority(0, 64);
  const TeaserRun again = playTeaser();
  EXPECT_EQ(again.frameHashes, run.frameHashes);
  EXPECT_EQ(again.soundHash, run.soundHash);
}

TEST_F(MovieDriver, TheSecondMovieOfTheRunCountsOneAndLoadsNothing) {
  Printed printed;
  PlayMovie("movies/zlogo.pss", false);
  printed.clear();
  PlayMovie("movies/vlogo.pss", false);
  EXPECT_NE(printed.text().find("================== decode MPEG2 =========== 1 =========\n"), std::string::npos);
  EXPECT_EQ(printed.text().find("load '"), std::string::npos) << printed.text();
  EXPECT_NE(printed.text().find(audioInformation(30)), std::string::npos) << "the second movie has its sound too";
}

TEST_F(MovieDriver, OnAConsumerConsoleTheBlockIsTheLargeBlockStoresTemporaryBuffer) {
  Printed printed;
  ee::sysSetMainMemory(ee::kConsumerMemory);
  SRBMemory::initialize();
  host::traceEnable(true);
  PlayMovie("movies/zlogo.pss", false);
  // Hint 5: the temporary buffer takes the resource arena's room, and gives
  // it back when the player closes.
  const int taken = tracedAt("RwResourcesSetArenaSize(1024)");
  const int back = tracedAt("RwResourcesSetArenaSize(4194304)");
  EXPECT_GE(taken, 0);
  EXPECT_GT(back, taken);
  EXPECT_LT(taken, tracedAt("RpSkySuspend("));
  EXPECT_GT(back, tracedAt("RpSkyResume("));
  ee::sysSetMainMemory(ee::kDevelopmentKitMemory);
  SRBMemory::initialize();
}

// ---- the pad -------------------------------------------------------------------------------

TEST_F(MovieDriver, OnlyANewPressFromTheEleventhPictureOnEndsTheMovie) {
  // Where each picture shows when nobody presses (runs are alike).
  int64_t blankOf5 = 0, blankOf12 = 0;
  {
    Frames frames(WIDESCREEN, 640, 448);
    PlayMovie("movies/teaser.pss", false);
    ASSERT_EQ(frames.shown(), upTo(90));
    blankOf5 = frames.firstBlankOf(5) - 1;
    blankOf12 = frames.firstBlankOf(12) - 1;
  }
  struct Case {
    const char* what;
    std::string script;
    bool ends;
    int64_t pressedAt;
  };
  const Case cases[] = {
      {"a press at picture 5", std::to_string(blankOf5) + " 0 buttons x\n" + std::to_string(blankOf5 + 4) + " 0 buttons\n",
       false, 0},
      {"a button held from before the start", "0 0 buttons x\n", false, 0},
      {"a new press at picture 12", std::to_string(blankOf12) + " 0 buttons x\n", true, blankOf12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    drivertest::resetConsole();
    ChangeThreadPriority(0, 64);
    std::string error;
    ASSERT_TRUE(eePadLoadScript(c.script.c_str(), &error)) << error;
    Printed printed;
    Frames frames(WIDESCREEN, 640, 448);
    PlayMovie("movies/teaser.pss", false);
    const std::vector<int> shown = frames.shown();
    if (!c.ends) {
      EXPECT_EQ(shown, upTo(90));
      EXPECT_EQ(printed.count("decode thread: aborted\n"), 0);
      continue;
    }
    const int64_t aborted = printed.blankOf("decode thread: aborted\n");
    ASSERT_GE(aborted, 0) << printed.text();
    EXPECT_LE(aborted - c.pressedAt, 3) << "within three fields of the press";
    // What was decoded is still shown, in order; then the movie ends.
    ASSERT_GE(shown.size(), 13u);
    EXPECT_EQ(std::vector<int>(shown.begin(), shown.begin() + 13), upTo(13));
    EXPECT_LE(shown.back(), 16);
    EXPECT_LT(frames.frames().back().blank, static_cast<uint64_t>(c.pressedAt) + 30);
  }
}

TEST_F(MovieDriver, MovieAnswersThePadAsLastRead) {
  // The body of one movie answers controller_val; PlayMovie answers 0.
  Printed printed;
  ASSERT_TRUE(eePadLoadScript("0 0 buttons x circle\n", nullptr));
  ASSERT_EQ(beginMovie(WIDESCREEN), 0);
  ChangeThreadPriority(0, 1);
  clearGsMem(0, 0, 0, 640, 480);
  sceGsSetDefDBuff(&mpegdb, SCE_GS_PSMCT32, 640, 240, SCE_GS_ZNOUSE, 0, SCE_GS_NOCLEAR);
  const int answer = g_pMP->movie("movies/showbust.pss");
  EXPECT_EQ(answer, EE_PAD_X | EE_PAD_CIRCLE);
  EXPECT_EQ(controller_val, answer);
  EXPECT_EQ(PlayMovie("movies/showbust.pss", false), 0);
  endMovie();
}

// ---- opening and closing ---------------------------------------------------------------------

TEST_F(MovieDriver, TheSilentFlagLastsOneMovie) {
  Printed printed;
  host::traceEnable(true);
  PlayMovie("movies/zlogo.pss", true);
  EXPECT_EQ(isWithAudio, 1);
  EXPECT_EQ(printed.count("-------- audio information"), 0);
  EXPECT_FALSE(traced("sceMpegAddStrCallback(1, 0)")) << "its sound packets are skipped";
  EXPECT_EQ(iopSdrState().blocksPlayed, 0u);
  PlayMovie("movies/vlogo.pss", false);
  EXPECT_EQ(printed.count("-------- audio information"), 1);
  EXPECT_TRUE(traced("sceMpegAddStrCallback(1, 0)"));
  EXPECT_GT(iopSdrState().blocksPlayed, 0u);
}

TEST_F(MovieDriver, BeginTwiceKeepsTheBlockAndAMovieInsideLeavesThePlayerOpen) {
  {
    // The block: 5,246,336 bytes taken by the opening, given back by the closing.
    const uint32_t before = ee::sysAllocatedBytes();
    EXPECT_EQ(beginMovie(WIDESCREEN), 0);
    EXPECT_GE(ee::sysAllocatedBytes(), before + 5246336u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(g_pMP) - reinterpret_cast<uintptr_t>(g_pMPMemoryOrigin), 0u + (64 - reinterpret_cast<uintptr_t>(g_pMPMemoryOrigin) % 64) % 64);
    endMovie();
    EXPECT_EQ(ee::sysAllocatedBytes(), before);
  }
  Printed printed;
  EXPECT_EQ(beginMovie(FULLSCREEN), 0);
  MoviePlayer* block = g_pMP;
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u);
  EXPECT_EQ(beginMovie(ACTUALSIZE), 0);
  EXPECT_EQ(g_pMP, block);
  EXPECT_EQ(g_movieMode, ACTUALSIZE);
  Frames frames(ACTUALSIZE, 320, 224);
  PlayMovie("movies/trailer.pss", false);
  EXPECT_EQ(g_pMP, block);
  EXPECT_TRUE(rwhost::skySuspended());
  EXPECT_EQ(frames.shown(), upTo(30)) << "shown at its own size";
  endMovie();
  EXPECT_FALSE(moviePlayerOpen());
  EXPECT_FALSE(rwhost::skySuspended());
  EXPECT_EQ(printed.count("Suspended RenderWare.\n"), 1);
  EXPECT_EQ(printed.count("Resuming RenderWare.\n"), 1);
}

TEST_F(MovieDriver, WhenTheKitCannotBeSuspendedThePlayerStaysClosedAndPlaysNothing) {
  Printed printed;
  host::traceEnable(true);
  const uint32_t heldBefore = ee::sysAllocatedBytes();
  host::faultArm("RpSkySuspend", 2);
  EXPECT_EQ(beginMovie(WIDESCREEN), 1);
  EXPECT_FALSE(moviePlayerOpen());
  EXPECT_EQ(g_pMPMemoryOrigin, nullptr);
  EXPECT_LT(ee::sysAllocatedBytes(), heldBefore + 4096) << "the block given back";
  EXPECT_EQ(PlayMovie("movies/zlogo.pss", false), 0);
  EXPECT_FALSE(moviePlayerOpen());
  EXPECT_EQ(printed.text(), "Failed to Suspend RenderWare!\nFailed to Suspend RenderWare!\n");
  EXPECT_EQ(tracedCount("sceGsResetGraph("), 0) << "the GS is never reset under a running kit";
  EXPECT_EQ(isWithAudio, 1);
}

// ---- the file ---------------------------------------------------------------------------------

TEST_F(MovieDriver, AMissingMoviePlaysTheLogoAndBothMissingPlayNothing) {
  root({{"movies/vulogo.pss", demoFile("movies/vulogo.pss")}});
  {
    Printed printed;
    Frames frames(WIDESCREEN, 640, 448);
    PlayMovie("movies/none.pss", false);
    EXPECT_EQ(printed.count("Can't Open file movies/none.pss\n"), 1);
    EXPECT_EQ(printed.count("Can't Open file"), 1);
    EXPECT_NE(printed.text().find(fileLine("movies/vulogo.pss")), std::string::npos);
    EXPECT_EQ(frames.shown(), upTo(30));
  }
  root({});
  Printed printed;
  Frames frames(WIDESCREEN, 640, 448);
  PlayMovie("movies/none.pss", false);
  EXPECT_EQ(printed.count("Can't Open file movies/none.pss\n"), 1);
  EXPECT_EQ(printed.count("Can't Open file movies/vulogo.pss\n"), 1);
  EXPECT_EQ(printed.count("================== decode MPEG2"), 1);
  EXPECT_TRUE(frames.shown().empty());
  EXPECT_EQ(printed.count("Resuming RenderWare.\n"), 1);
}

TEST_F(MovieDriver, AnOpenThatCanPassIsTriedAgainUpTo4000Times) {
  // From the host in either form (the errors are the host's).
  {
    Printed printed;
    Frames frames(ACTUALSIZE, 320, 224);
    host::faultArm("sceOpen", 3);  // an input/output error three times
    g_movieMode = ACTUALSIZE;
    PlayMovie("host0:movies/carbbust.pss", false);
    EXPECT_EQ(printed.count("Can't Open file host0:movies/carbbust.pss\n"), 3);
    EXPECT_EQ(frames.shown(), upTo(30));
  }
  drivertest::resetConsole();
  Printed printed;
  host::faultArm("sceOpen", 4000);
  PlayMovie("host0:movies/carbbust.pss", false);
  EXPECT_EQ(printed.count("Can't Open file host0:movies/carbbust.pss\n"), 4000);
  EXPECT_NE(printed.text().find(fileLine("movies/vulogo.pss")), std::string::npos) << "then the logo";
}

#ifdef ZRELEASE
TEST_F(MovieDriver, TheReleaseFormReadsTheDriverAndTheMovieFromTheDisc) {
  Printed printed;
  host::traceEnable(true);
  PlayMovie("movies/teaser.pss", false);
  EXPECT_NE(printed.text().find("load 'cdrom0:\\IOP\\MODULES\\SDRDRV.IRX'\n"), std::string::npos) << printed.text();
  EXPECT_TRUE(traced("sceCdSearchFile(\"\\MOVIES\\TEASER.PSS;1\")"));
}
#endif

TEST_F(MovieDriver, AReadErrorStopsEverythingBeforeTheDecodeThreadGoes) {
  Printed printed;
  Frames frames(WIDESCREEN, 640, 448);
  host::traceEnable(true);
  eeCdFailStRead(SCECdErREAD, 1, 20);  // the 21st 64 KB piece
  PlayMovie("cdrom0:movies/teaser.pss", false);
  EXPECT_NE(printed.text().find("sceCdStRead failed : SCECdErREAD\n"), std::string::npos);
  const std::vector<int> shown = frames.shown();
  ASSERT_FALSE(shown.empty());
  EXPECT_LT(shown.back(), 89) << "the movie ended early";
  // The sound stopped and the IPU's channels held before tear-down.
  const int stopped = tracedAt("sceSdRemote(0x80e0, 0x0, 0x2)");
  const int terminated = tracedAt("TerminateThread(");
  EXPECT_GE(stopped, 0);
  EXPECT_LT(stopped, terminated);
  EXPECT_FALSE(iopSdrState().transferring);
  EXPECT_EQ(*eeRegister(D4_CHCR) & D_CHCR_STR, 0u);
  EXPECT_EQ(printed.count("Resuming RenderWare.\n"), 1);
}

// ---- sound for the run -----------------------------------------------------------------------

TEST_F(MovieDriver, WithoutItsDriverOrItsIopMemoryEveryMovieOfTheRunIsSilent) {
  {
    Printed printed;
    Frames frames(ACTUALSIZE, 320, 224);
    g_movieMode = ACTUALSIZE;
    host::faultArm("sceSifLoadModule", 600);
    PlayMovie("movies/showbust.pss", false);
    EXPECT_EQ(printed.count("Cannot load '" + kDriver + "'\n"), 600);
    EXPECT_EQ(printed.count("load '" + kDriver), 600) << "never loaded";
    EXPECT_EQ(printed.count("-------- audio information"), 0);
    EXPECT_EQ(frames.shown(), upTo(30));
    printed.clear();
    PlayMovie("movies/showbust.pss", false);
    EXPECT_EQ(printed.count("load '"), 0) << "no second try";
    EXPECT_EQ(printed.count("-------- audio information"), 0);
    EXPECT_EQ(isWithAudio, 1);
  }
  drivertest::resetConsole();
  Printed printed;
  Frames frames(ACTUALSIZE, 320, 224);
  g_movieMode = ACTUALSIZE;
  // From the host in either form, so that the sound's ring is the first IOP
  // allocation (the disc's streaming buffer would be).
  host::faultArm("sceSifAllocIopHeap", 1);
  PlayMovie("host0:movies/showbust.pss", false);
  EXPECT_NE(printed.text().find("Cannot allocate IOP memory for ad->iopBuff\n"), std::string::npos);
  EXPECT_EQ(printed.count("-------- audio information"), 0);
  EXPECT_EQ(frames.shown(), upTo(30));
  PlayMovie("host0:movies/showbust.pss", false);
  EXPECT_EQ(printed.count("-------- audio information"), 0) << "silent for the run";
  EXPECT_EQ(iopSdrState().blocksPlayed, 0u);
}

// ---- displays that would never start ----------------------------------------------------------

TEST_F(MovieDriver, ADisplayThatWouldNeverStartStartsWithWhatIsDecoded) {
  struct Case {
    const char* what;
    const char* fixture;
    bool sound;
    int pictures;
    bool heard;
  };
  const Case cases[] = {
      {"no sound packets while sound is on", "fixture_640x480", false, 26, false},
      {"one picture, its sound under the IOP ring", "fixture_one", true, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    movies::PssOptions options;
    options.sound = c.sound;
    root({{"movies/fixture.pss", movies::writeProgramStream(movietest::elementaryStream(c.fixture), options)}});
    Printed printed;
    Frames frames(FULLSCREEN, c.fixture[8] == '6' ? 640 : 320, c.fixture[8] == '6' ? 480 : 240);
    Sound sound;
    g_movieMode = FULLSCREEN;
    const uint64_t start = host::clockNow();
    PlayMovie("movies/fixture.pss", false);
    EXPECT_EQ(frames.shown(), upTo(c.pictures)) << printed.text();
    EXPECT_EQ(sound.clicks().size(), c.heard ? 1u : 0u);
    EXPECT_LT(host::clockNow() - start, 10 * host::kClockNsPerSecond) << "nothing waits 10 s";
  }
}

TEST_F(MovieDriver, TheFixtureAtActualSize) {
  movies::PssOptions options;
  options.sound = true;
  root({{"movies/fixture.pss", movies::writeProgramStream(movietest::elementaryStream("fixture_320x240"), options)}});
  Printed printed;
  Frames frames(ACTUALSIZE, 320, 240, 5);
  Sound sound;
  g_movieMode = ACTUALSIZE;
  PlayMovie("movies/fixture.pss", false);
  EXPECT_EQ(frames.shown(), upTo(12));
  ASSERT_EQ(sound.clicks().size(), 1u);
  EXPECT_TRUE(rastertest::matchesGolden("actualsize_320x240", frames.kept().data(), 640, 480));
}

}  // namespace

namespace {

// ---- the host program ---------------------------------------------------------------------------

std::string readText(const std::string& path) {
  std::vector<uint8_t> bytes;
  movies::readFile(path, &bytes);
  return std::string(bytes.begin(), bytes.end());
}

TEST(PlayMovieProgram, TheTeaserHeadlessSaysWhatItDoesAndSoundsTheSameTwice) {
  char folder[] = "/tmp/playmovie-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string dir = folder;
  std::string logs[2];
  std::vector<uint8_t> wavs[2];
  for (int run = 0; run < 2; ++run) {
    const std::string wav = dir + "/run" + std::to_string(run) + ".wav";
    const std::string log = dir + "/run" + std::to_string(run) + ".log";
    const std::string command = std::string(PLAY_MOVIE_PROGRAM) + " movies/teaser.pss --data-root " +
                                QUIMBLES_DEMO_DATA + " --write-root " + dir + "/write --audio-wav " + wav + " > " + log +
                                " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << readText(log);
    logs[run] = readText(log);
    ASSERT_TRUE(movies::readFile(wav, &wavs[run]));
  }
  // The consumer console's block (hint 5: the temporary buffer) around the
  // movie, in this order.
  const std::string expected[] = {
      "Static XLMA : Buffer 5246336\n",
      "Suspended RenderWare.\n",
      "load '" + kDriver + "'\n",
      "================== decode MPEG2 =========== 0 =========\n",
      fileLine("movies/teaser.pss"),
      audioInformation(90),
      "Resuming RenderWare.\n",
      "Re-initializing Resource Arena\n",
  };
  size_t at = 0;
  for (const std::string& line : expected) {
    const size_t found = logs[0].find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << line << "\n" << logs[0];
    at = found + line.size();
  }
  EXPECT_EQ(logs[0].find("load '", logs[0].find("load '") + 1), std::string::npos) << "the driver loads once";
  EXPECT_EQ(wavs[0], wavs[1]);
  // Three clicks a second apart (48 kHz stereo, 16-bit, after the header).
  ASSERT_GT(wavs[0].size(), 44u);
  std::vector<size_t> clicks;
  const size_t frames = (wavs[0].size() - 44) / 4;
  size_t last = 0;
  for (size_t f = 0; f < frames; ++f) {
    const int16_t left = static_cast<int16_t>(wavs[0][44 + 4 * f] | wavs[0][45 + 4 * f] << 8);
    if (std::abs(left) <= 12000) continue;
    if (clicks.empty() || f - last > 4800) clicks.push_back(f);
    last = f;
  }
  ASSERT_EQ(clicks.size(), 3u);
  EXPECT_EQ(clicks[1] - clicks[0], 48000u);
  EXPECT_EQ(clicks[2] - clicks[1], 48000u);
  std::filesystem::remove_all(dir);
}

}  // namespace
