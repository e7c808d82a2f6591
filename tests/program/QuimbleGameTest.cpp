// The game program end to end: quimblegame run as a child process on the
// demo data with the demo's cycle (data/demo/scripts/demo_cycle.txt), a
// fresh write root and seed 1: its status, the lines of its log in the
// application cycle's order, the saved game it leaves, two pictures against
// their goldens, and a second run giving the same log, frames and sound.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Golden.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct CycleRun {
  int status = -1;
  std::string log;
  fs::path root;
};

// One run of the program into `root` (frames, WAV, write root, log) over
// `data` (the demo data by default).
CycleRun runCycle(const fs::path& root, const std::string& data = QUIMBLES_DEMO_DATA) {
  CycleRun run;
  run.root = root;
  fs::remove_all(root);
  fs::create_directories(root);
  const std::string command = std::string("'") + QUIMBLEGAME + "' --data-root '" + data +
                              "' --write-root '" + (root / "write").string() + "' --input-script '" +
                              QUIMBLES_DEMO_DATA + "/scripts/demo_cycle.txt' --frames '" + (root / "frames").string() +
                              "' --frames-every 30 --audio-wav '" + (root / "cycle.wav").string() +
                              "' --seed 1 > '" + (root / "log.txt").string() + "' 2>&1";
  const int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.log = readFile(root / "log.txt");
  return run;
}

class QuimbleGame : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    char made[] = "/tmp/quimblegame-XXXXXX";
    s_folder = mkdtemp(made) ? made : "";
    s_first = runCycle(fs::path(s_folder) / "first");
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    if (!s_folder.empty() && !getenv("QUIMBLES_KEEP_RUNS")) fs::remove_all(s_folder, ignored);
  }
  static std::string s_folder;
  static CycleRun s_first;
};

// The line the movie player prints for a movie's file: the development
// host's name, or the release form's disc name.
#if defined(ZRELEASE)
#define MOVIE_LINE(host, disc) "file: \\MOVIES\\" disc ".PSS;1\n"
#else
#define MOVIE_LINE(host, disc) "file: host0:movies/" host ".pss\n"
#endif

std::string QuimbleGame::s_folder;
CycleRun QuimbleGame::s_first;

// The cycle's lines, in the order the application prints them: start-up,
// the four logo movies, the title, the front end, level 1's intro and
// session, its save, level 3's intro and session; the run ends at the
// script's quit with status 0.
TEST_F(QuimbleGame, TheDemoCyclePlaysInTheApplicationsOrder) {
  ASSERT_EQ(s_first.status, 0) << s_first.log.substr(s_first.log.size() > 3000 ? s_first.log.size() - 3000 : 0);
  const char* const kLines[] = {
      "Start of Quimbleton\n",
      MOVIE_LINE("VULogo", "VULOGO"),
      MOVIE_LINE("ZLogo", "ZLOGO"),
      MOVIE_LINE("VLogo", "VLOGO"),
      MOVIE_LINE("teaser", "TEASER"),
      "Loading screen echo = Splash screen loading",
      "INFO: before FE allocced/num allocs: ",
      "INFO: after FE allocced/unused/top memory: ",
      MOVIE_LINE("dreskflr", "DRESKFLR"),
      "INFO: before GAME allocced/unused/top memory: ",
      "Loading screen echo = Game data loading",
      "Before game is created\n",
      "Loading screen echo = Shadows init",
      "INFO: after GAME allocced/unused/top memory: ",
      "After game has been deleted\n",
      "SRBMemcard::write - saving data",
      "Loading screen echo = MEMORY: AFTER GAME= ",
      MOVIE_LINE("meetzib", "MEETZIB"),
      "Before game is created\n",
      "Loading screen echo = Level loading",
  };
  size_t at = 0;
  for (const char* line : kLines) {
    const size_t found = s_first.log.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << line;
    at = found + 1;
  }
  // The second session is level 3's, and nothing ended the run but the
  // quit: no failure line, no second "After game".
  EXPECT_EQ(s_first.log.find("Quimbleton application has failed to run()"), std::string::npos);
  EXPECT_EQ(s_first.log.find("After game has been deleted", s_first.log.find(MOVIE_LINE("meetzib", "MEETZIB"))),
            std::string::npos);
}

// The saved game "ANA" on the card in port 0 holds level 1 complete on its
// one coin: the data file of its folder, level 1's record at byte 4 + 20 x
// 1 of the 1,340-byte file form (after the 4-byte version; coins at 0,
// complete at 12).
TEST_F(QuimbleGame, TheCardHoldsLevelOneCompleteOnItsCoin) {
  ASSERT_EQ(s_first.status, 0);
  std::string data;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(s_first.root / "write" / "memcard" / "port0")) {
    if (!e.is_regular_file()) continue;
    const std::string name = e.path().filename().string();
    // The save's data file bears the folder's own name.
    if (name.find("BASCUS-95286") != std::string::npos && e.file_size() == 1340) data = readFile(e.path());
  }
  ASSERT_EQ(data.size(), 1340u);
  const auto u32 = [&](size_t offset) {
    return static_cast<uint32_t>(static_cast<uint8_t>(data[offset])) |
           static_cast<uint32_t>(static_cast<uint8_t>(data[offset + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(data[offset + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(data[offset + 3])) << 24;
  };
  const size_t level1 = 4 + 20 * 1;
  EXPECT_EQ(u32(level1 + 0), 1u) << "level 1 coins";
  EXPECT_EQ(static_cast<uint8_t>(data[level1 + 12]), 1) << "level 1 complete";
}

// Two pictures of the run: the first logo movie at its 15th picture and the
// title with its prompt (frames 300 and 660 of those presented), against
// their goldens.
TEST_F(QuimbleGame, ALogoFrameAndTheTitleAsTheGoldensShowThem) {
  ASSERT_EQ(s_first.status, 0);
  struct Shot {
    const char* frame;
    const char* golden;
  };
  for (const Shot& shot : {Shot{"frame-000300.png", "program_logo_vulogo"}, Shot{"frame-000660.png", "program_title"}}) {
    SCOPED_TRACE(shot.frame);
    rastertest::Image image;
    ASSERT_TRUE(rastertest::readPng((s_first.root / "frames" / shot.frame).string(), &image));
    EXPECT_TRUE(rastertest::matchesGolden(shot.golden, image.rgba.data(), image.width, image.height));
  }
}

// A second run with the same data, script and seed: the same log, the same
// frames, the same sound.
TEST_F(QuimbleGame, ASecondRunGivesTheSameLogFramesAndSound) {
  ASSERT_EQ(s_first.status, 0);
  const CycleRun second = runCycle(fs::path(s_folder) / "second");
  ASSERT_EQ(second.status, 0);
  if (second.log != s_first.log) {
    size_t at = 0;
    while (at < second.log.size() && at < s_first.log.size() && second.log[at] == s_first.log[at]) ++at;
    const size_t from = s_first.log.rfind('\n', at) == std::string::npos ? 0 : s_first.log.rfind('\n', at) + 1;
    ADD_FAILURE() << "the logs differ from byte " << at << ":\nfirst:  " << s_first.log.substr(from, 200)
                  << "\nsecond: " << second.log.substr(from, 200);
  }
  EXPECT_TRUE(readFile(second.root / "cycle.wav") == readFile(s_first.root / "cycle.wav")) << "the sound differs";
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(s_first.root / "frames"))
    names.push_back(e.path().filename().string());
  ASSERT_GT(names.size(), 50u);
  for (const std::string& name : names)
    EXPECT_TRUE(readFile(second.root / "frames" / name) == readFile(s_first.root / "frames" / name)) << name;
}

// A run whose game session cannot start (level 1's description file gone
// from a copy of the data): run answers false, the entry reports it, prints
// the memory manager's statistics and its last line, and the launcher's
// status is 1.
TEST_F(QuimbleGame, ARunThatFailsEndsWithItsLinesAndStatusOne) {
  const fs::path data = fs::path(s_folder) / "data";
  fs::copy(QUIMBLES_DEMO_DATA, data, fs::copy_options::recursive);
  fs::remove(data / "levels" / "dreskflr" / "dreskflr.lvl");
  const CycleRun run = runCycle(fs::path(s_folder) / "failing", data.string());
  EXPECT_EQ(run.status, 1);
  size_t at = 0;
  for (const char* line : {"Before game is created\n", "Quimbleton application has failed to run()\n",
                           "Memory Usage Breakdown\n", "End of Quimbleton\n"}) {
    const size_t found = run.log.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << line << "\n"
                                        << run.log.substr(run.log.size() > 2000 ? run.log.size() - 2000 : 0);
    at = found + 1;
  }
  EXPECT_EQ(run.log.find("After game has been deleted"), std::string::npos);
}

}  // namespace
