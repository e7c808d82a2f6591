// play_demo_frontend's entry run in this process with the demo's walk
// (data/demo/scripts/frontend_walk.txt): where the walk ends (the card, the
// blanks, the pictures, the sound), and the lines it gives for a bad command
// line, a bad script and a run that does not get to its end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../gamesound/SoundLevelFixture.h"
#include "Base.h"
#include "FrontEndHarness.h"
#include "HostClock.h"
#include "HostFatal.h"
#include "PlayDemoFrontEnd.h"
#include "SRBMemcard.h"
#include "SavedGameFixture.h"
#include "eemc.h"

namespace {

namespace fs = std::filesystem;

class PlayDemoFrontEnd : public testing::Test {
 protected:
  void SetUp() override { soundtest::prepareLevelSound(); }
  void TearDown() override {
    BASE_CloseForTest();
    ZCore::setPlatform(nullptr);
    std::error_code ignored;
    if (!m_folder.empty()) fs::remove_all(m_folder, ignored);
  }

  // A temporary folder of the test's own, made at the first call.
  const std::string& folder() {
    if (m_folder.empty()) {
      char made[] = "/tmp/quimbles-playfe-XXXXXX";
      if (mkdtemp(made)) m_folder = made;
    }
    return m_folder;
  }

  // Runs the entry on `args` (the program's name first), keeping what it
  // printed.
  int run(std::vector<std::string> args, const playfe::AtEnd& atEnd = playfe::AtEnd()) {
    args.insert(args.begin(), "play_demo_frontend");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = playfe::playDemoFrontEnd(static_cast<int>(args.size()), argv.data(), atEnd);
    m_err = testing::internal::GetCapturedStderr();
    m_out = testing::internal::GetCapturedStdout();
    return status;
  }
  std::string file(const std::string& name, const std::string& text) {
    const std::string path = folder() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  std::string m_folder, m_out, m_err;
};

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

// The whole walk: intro, title, profile "ANA"; game options: audio (music
// 100 -> 80, effects 100 -> 90), controller (preset 1, vibration off),
// centre screen (X 12), the credits to their end, TRIANGLE and the save
// question answered YES; extras: concept art 02, MOVIE2 played; door 1,
// "dreskflr" paused and resumed, coin and exit, tally, save YES, GO TO MAIN
// MENU. Every 100th frame is written; the card's data file is read as bytes
// and the card read back into fresh memory before the harness goes.
TEST_F(PlayDemoFrontEnd, TheWalkEndsAtTheMainMenuWithTheOptionsAndLevel1SavedOnTheCard) {
  const std::string frames = folder() + "/frames", wav = folder() + "/walk.wav";
  int complete = -1;
  uint32_t coins = 0;
  std::string name;
  std::vector<uint8_t> dataFile;
  harness::FrontEndHarness::Statistics stats;
  const int status = run({"--script", QUIMBLES_FRONTEND_WALK, "--frames", frames, "--every", "100", "--audio-wav", wav,
                          "--until", "main-menu"},
                         [&](harness::FrontEndHarness& h) {
                           stats = h.lastStatistics();
                           char jis[64];
                           SRBMemcard::toJIS("ANA", jis);
                           const std::string dir = std::string(harness::FrontEndHarness::kCardPrefix) + jis;
                           char host[512];
                           if (eeMcHostPath(0, ("/" + dir + "/" + dir).c_str(), host, sizeof host)) {
                             std::ifstream in(host, std::ios::binary);
                             dataFile.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                           }
                           SRBMemcard* card = SRBMemcard::instance();
                           card->reset();
                           if (!card->setSelection(0, 0) || !card->read()) return;
                           complete = card->isLevelComplete(1);
                           coins = card->getLevelCoins(1);
                           if (const char* n = card->getSavedGameName(0, 0)) name = n;
                         });
  ASSERT_EQ(status, 0) << m_err;

  // The card's saved game "ANA" holds level 1 complete on its one coin.
  EXPECT_EQ(name, "ANA");
  EXPECT_EQ(complete, 1);
  EXPECT_EQ(coins, 1u);
  EXPECT_EQ(stats.level, 1);
  EXPECT_EQ(stats.coins, 1u);

  // The data file, field by field at its offsets (little-endian): the
  // settings the option screens left, level 1's record as the completion
  // stored it, and a checksum computed here on its own.
  ASSERT_EQ(dataFile.size(), 1340u);
  struct Field {
    const char* what;
    size_t at;
    uint32_t value;
  };
  const Field kFields[] = {
      {"music volume 80.0 (four steps of 5 down)", 1308, 0x42a00000u},
      {"effects volume 90.0 (two steps of 5 down)", 1312, 0x42b40000u},
      {"speech volume 100.0 (untouched)", 1316, 0x42c80000u},
      {"screen offset X 12 (three steps of 4 right)", 1320, 12u},
      {"screen offset Y 0", 1324, 0u},
      {"controller preset 1 (SETUP 2)", 1328, 1u},
      {"level 1 coins", mcfixture::levelAt(1) + 0, 1u},
      {"level 1 canisters", mcfixture::levelAt(1) + 4, 0u},
      {"level 1 mice", mcfixture::levelAt(1) + 8, 0u},
      // No scare challenge: 30 seconds less a best scare time of 0.
      {"level 1 fastest time", mcfixture::levelAt(1) + 16, 30u},
      {"lives (a fresh game's 8)", mcfixture::kLivesAt, 8u},
  };
  for (const Field& f : kFields) EXPECT_EQ(mcfixture::get32(dataFile, f.at), f.value) << f.what;
  EXPECT_EQ(dataFile[1332], 1) << "stereo on (untouched)";
  EXPECT_EQ(dataFile[1333], 0) << "vibration off";
  EXPECT_EQ(dataFile[mcfixture::levelAt(1) + 12], 1) << "level 1 complete";
  EXPECT_EQ(dataFile[mcfixture::levelAt(1) + 13], 0) << "level 1 logo, first half";
  EXPECT_EQ(dataFile[mcfixture::levelAt(1) + 14], 0) << "level 1 logo, second half";
  EXPECT_EQ(static_cast<uint16_t>(dataFile[1336] | dataFile[1337] << 8), mcfixture::checksumOf(dataFile));
  // The card was written three times: the profile created, the options
  // saved (YES to "SAVE DATA" after TRIANGLE), the level saved (YES).
  size_t writes = 0;
  for (size_t at = m_out.find("SRBMemcard::write - saving data"); at != std::string::npos;
       at = m_out.find("SRBMemcard::write - saving data", at + 1))
    ++writes;
  EXPECT_EQ(writes, 3u);

  // The last line: the blanks and the frames.
  unsigned long long blanks = 0, shown = 0, written = 0;
  const size_t at = m_out.rfind("play_demo_frontend: at the main menu after ");
  ASSERT_NE(at, std::string::npos) << m_out.substr(m_out.size() > 2000 ? m_out.size() - 2000 : 0);
  ASSERT_EQ(std::sscanf(m_out.c_str() + at,
                        "play_demo_frontend: at the main menu after %llu vertical blanks; %llu frames shown, %llu written",
                        &blanks, &shown, &written),
            3);
  // The run ends once GO TO MAIN MENU (X at 5059) is taken, not later.
  EXPECT_GT(blanks, 5059u);
  EXPECT_LT(blanks, 5170u);
  // Screens show a frame a blank, the level one every two blanks.
  EXPECT_GT(shown, blanks / 2);
  EXPECT_LE(shown, blanks);
  // Frames 0, 100, 200, ... of those shown, and no other file.
  EXPECT_EQ(written, (shown + 99) / 100);
  std::vector<std::string> files;
  for (const fs::directory_entry& e : fs::directory_iterator(frames)) files.push_back(e.path().filename().string());
  EXPECT_EQ(files.size(), written);
  for (unsigned long long n = 0; n < shown; n += 100) {
    char expected[32];
    std::snprintf(expected, sizeof expected, "frame-%06llu.png", n);
    EXPECT_TRUE(fs::is_regular_file(frames + "/" + expected)) << expected;
  }

  // The WAV: 48 kHz 16-bit stereo, the run's length (800 sample frames a
  // blank) and not silent.
  std::ifstream in(wav, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), 44u);
  EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
  EXPECT_EQ(std::memcmp(bytes.data() + 8, "WAVE", 4), 0);
  EXPECT_EQ(le16(bytes, 20), 1);
  EXPECT_EQ(le16(bytes, 22), 2);
  EXPECT_EQ(le32(bytes, 24), 48000u);
  EXPECT_EQ(le16(bytes, 34), 16);
  const uint32_t sampleFrames = le32(bytes, 40) / 4;
  EXPECT_EQ(le32(bytes, 40), bytes.size() - 44);
  EXPECT_NEAR(static_cast<double>(sampleFrames), blanks * 800.0, 1600.0);
  size_t loud = 0;
  for (size_t i = 44; i + 1 < bytes.size(); i += 2)
    if (static_cast<int16_t>(le16(bytes, i)) != 0) ++loud;
  EXPECT_GT(loud, bytes.size() / 20) << "the run's sound is mostly silence";
}

// Bad command lines and scripts: status 2 and a line that says what is
// wrong, before any stage runs.
TEST_F(PlayDemoFrontEnd, BadCommandLinesAndScriptsAreRefusedWithALine) {
  const std::string good = file("good.txt", "10 0 buttons X\n");
  struct Case {
    std::vector<std::string> args;
    const char* line;
  };
  const Case kCases[] = {
      {{}, "--script FILE is needed"},
      {{"--script"}, "--script needs a value"},
      {{"--script", good, "--every", "0"}, "--every takes a whole number from 1, not '0'"},
      {{"--script", good, "--max-frames", "-5"}, "--max-frames takes a whole number from 1, not '-5'"},
      {{"--script", good, "--until", "tally"}, "--until knows main-menu only, not 'tally'"},
      {{"--script", good, "--fast"}, "unknown option '--fast'"},
      {{"--script", folder() + "/missing.txt"}, "missing.txt: cannot be read"},
      {{"--script", folder()}, ": cannot be read"},
      {{"--script", file("button.txt", "10 0 buttons X\n12 0 buttons Z\n")}, "input script line 2: unknown button 'Z'"},
      // Frames that are not plain decimal numbers reach the script's reader
      // as they stand.
      {{"--script", file("word.txt", "x 0 buttons X\n")}, "input script line 1: bad frame number 'x'"},
      {{"--script", file("minus.txt", "# a comment\n-1 0 buttons X\n")}, "input script line 2: bad frame number '-1'"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(run(c.args), 2) << c.line;
    EXPECT_NE(m_err.find(c.line), std::string::npos) << m_err;
  }
}

// A run that does not get to its end within --max-frames stops there with a
// line naming the screen, status 5, and a WAV that holds what was played:
// the walk cut at 400 blanks, in the title. (The death test runs the body
// again in a child process, which names the WAV after its parent, this
// process.)
TEST_F(PlayDemoFrontEnd, ARunShortOfItsEndStopsAtTheFrameLimit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string wav = "/tmp/quimbles-playfe-short-" + std::to_string(getpid()) + ".wav";
  const auto cut = [] {
    std::string path = "/tmp/quimbles-playfe-short-" + std::to_string(getppid()) + ".wav";
    std::string script = QUIMBLES_FRONTEND_WALK;
    std::vector<char*> argv = {const_cast<char*>("play_demo_frontend"), const_cast<char*>("--script"), script.data(),
                               const_cast<char*>("--max-frames"), const_cast<char*>("400"),
                               const_cast<char*>("--audio-wav"), path.data(), nullptr};
    playfe::playDemoFrontEnd(7, argv.data());
  };
  EXPECT_EXIT(cut(),
      testing::ExitedWithCode(host::kExitHang),
      "the run did not reach the main menu within 400 frames \\(in QuimblesTitleScreen\\)");
  std::ifstream in(wav, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::remove(wav.c_str());
  ASSERT_GE(bytes.size(), 44u);
  EXPECT_EQ(le32(bytes, 40), bytes.size() - 44);
  EXPECT_NEAR(static_cast<double>(le32(bytes, 40) / 4), 400 * 800.0, 1600.0);
}

}  // namespace
