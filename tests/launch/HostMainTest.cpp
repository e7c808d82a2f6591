// The launcher end to end: the probe program (probe/LaunchProbe.cpp, a
// trivial console entry over host::programMain) run as a child process with
// host options and an input script, its exit status, its lines, the PNG
// frames and the WAV file it leaves, each compared with what the options
// and the script ask for, worked out by hand:
//   - the probe presents frame n while the vertical-blank count is n, then
//     waits for blank n + 1; a quit at frame F ends the run when blank F
//     starts, so frames 0 .. F - 1 were presented; a frame limit L ends it
//     when blank L + 1 starts (frames 0 .. L presented);
//   - the sound is mixed up to each blank: blank b starts at
//     floor(b × 10^9 / 60) ns, which holds floor(that × 48,000 / 10^9)
//     frames: b × 800 when b is a multiple of 3, one less otherwise (blank 1
//     at 16,666,666 ns: 799.99 frames, so 799); 4 bytes each after the WAV's
//     44-byte header.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HostFatal.h"
#include "HostMain.h"
#include "Window.h"

namespace {

namespace fs = std::filesystem;

struct Result {
  int status = -1;
  std::string out, err;
  double seconds = 0;
};

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class Launcher : public testing::Test {
 protected:
  void SetUp() override {
    m_dir = testing::TempDir() + "launch-" + testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }

  std::string path(const std::string& name) const { return m_dir + "/" + name; }

  std::string script(const std::string& name, const std::string& text) const {
    std::ofstream(path(name)) << text;
    return path(name);
  }

  // Runs the probe with the arguments (words without spaces) and the
  // environment settings ("NAME=value ...").
  Result run(const std::vector<std::string>& args, const std::string& env = "") const {
    std::string command = env + " '" LAUNCH_PROBE "'";
    for (const std::string& a : args) command += " '" + a + "'";
    command += " > '" + path("stdout") + "' 2> '" + path("stderr") + "'";
    Result r;
    const auto start = std::chrono::steady_clock::now();
    const int raw = std::system(command.c_str());
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    r.out = readFile(path("stdout"));
    r.err = readFile(path("stderr"));
    return r;
  }

  std::vector<std::string> framesIn(const std::string& folder) const {
    std::vector<std::string> names;
    if (!fs::is_directory(folder)) return names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string m_dir;
};

std::vector<std::string> frameNames(std::vector<int> numbers) {
  std::vector<std::string> names;
  for (int n : numbers) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.png", n);
    names.push_back(name);
  }
  return names;
}

uint32_t le32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

// The WAV file's frames, checked against its header: -1 when it is no
// complete WAV file of silence.
long wavFrames(const std::string& file) {
  const std::string b = readFile(file);
  if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0 || b.compare(36, 4, "data") != 0)
    return -1;
  const uint32_t data = le32(b, 40);
  if (le32(b, 4) != 36 + data || b.size() != 44 + data || data % 4 != 0 || le32(b, 24) != 48000) return -1;
  for (size_t i = 44; i < b.size(); ++i)
    if (b[i] != 0) return -1;
  return static_cast<long>(data / 4);
}

// Pixel (0, 0) of a PNG file as RGBA, empty when it cannot be read.
std::vector<uint8_t> firstPixel(const std::string& file, int* width, int* height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return {};
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  return {pixels[0], pixels[1], pixels[2], pixels[3]};
}

const char* kHeadless = "probe: seed 1 given 0, device raster, paced 0, thread main id 1, pad 0 dualshock\n";

// How each status comes about, with what the run leaves.
TEST_F(Launcher, StatusesAndWhatTheRunLeaves) {
  struct Case {
    const char* name;
    std::string scriptText;             // empty: no --input-script
    std::vector<std::string> options;   // besides the script, frames and WAV
    uint64_t every;                     // 0: no --frames
    bool wav;
    int status;
    std::string out;                    // the whole standard output
    std::string errEnd;                 // the end of standard error
    std::vector<int> frames;
    long wavFrames;
  };
  const Case cases[] = {
      {"quit", "30 quit\n", {"--seed", "0x2a"}, 10, true, 0,
       "probe: seed 42 given 1, device raster, paced 0, thread main id 1, pad 0 dualshock\n",
       "host: quit at vertical blank 30\n", {0, 10, 20}, 30 * 800},
      {"failed run", "5 0 buttons START\n", {}, 1, true, host::kExitFailedRun, kHeadless, "", {0, 1, 2, 3, 4},
       5 * 800 - 1},
      {"entry returns", "3 0 buttons SELECT\n9 quit\n", {}, 0, true, 0, kHeadless, "", {}, 3 * 800},
      {"frame limit", "", {"--frame-limit", "20"}, 7, true, host::kExitHang, kHeadless,
       "host: frame limit of 20 vertical blanks passed in no screen\n", {0, 7, 14}, 21 * 800},
      {"the limit passed before the quit", "22 quit\n", {"--frame-limit=20"}, 0, true, host::kExitHang, kHeadless,
       "passed in no screen\n", {}, 21 * 800},
      {"a quit on the blank that passes the limit", "21 quit\n", {"--frame-limit=20"}, 0, true, 0, kHeadless,
       "host: quit at vertical blank 21\n", {}, 21 * 800},
      {"fatal screen", "2 0 buttons TRIANGLE\n", {}, 1, true, host::kExitRedScreen, kHeadless,
       "host: fatal red screen (255, 0, 0)\n", {0, 1}, 2 * 800 - 1},
      {"script unplugs pad 0", "0 0 plug none\n4 quit\n", {}, 0, false, 0,
       "probe: seed 1 given 0, device raster, paced 0, thread main id 1, pad 0 none\n",
       "host: quit at vertical blank 4\n", {}, -1},
      {"quit at 0", "0 quit\n", {}, 1, true, 0, kHeadless, "host: quit at vertical blank 1\n", {0}, 800 - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(path("frames"));
    fs::remove(path("sound.wav"));
    std::vector<std::string> args = c.options;
    if (!c.scriptText.empty()) {
      args.push_back("--input-script");
      args.push_back(script("script.txt", c.scriptText));
    }
    if (c.every) {
      args.push_back("--frames=" + path("frames"));
      args.push_back("--frames-every");
      args.push_back(std::to_string(c.every));
    }
    if (c.wav) {
      args.push_back("--audio-wav");
      args.push_back(path("sound.wav"));
    }
    const Result r = run(args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
    ASSERT_GE(r.err.size(), c.errEnd.size()) << r.err;
    EXPECT_EQ(r.err.substr(r.err.size() - c.errEnd.size()), c.errEnd);
    if (c.errEnd.empty()) {
      EXPECT_EQ(r.err, "");
    }
    EXPECT_EQ(framesIn(path("frames")), frameNames(c.frames));
    if (c.wav) {
      EXPECT_EQ(wavFrames(path("sound.wav")), c.wavFrames);
    }
  }
}

// Every Nth frame is the frame of that number: its first pixel's red is the
// frame's number (the probe's picture), and it is whole.
TEST_F(Launcher, FramesAreTheNumberedOnes) {
  const Result r = run({"--input-script", script("s.txt", "4 0 buttons X\n40 quit\n"), "--frames", path("f"),
                        "--frames-every", "13"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(framesIn(path("f")), frameNames({0, 13, 26, 39}));
  for (int n : {0, 13, 26, 39}) {
    int w = 0, h = 0;
    const std::vector<uint8_t> pixel = firstPixel(path("f") + "/" + frameNames({n})[0], &w, &h);
    ASSERT_EQ(pixel.size(), 4u) << n;
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 12);
    // X (0x0040) held from frame 4 on: the pixel's blue is the buttons' low byte.
    EXPECT_EQ(pixel, (std::vector<uint8_t>{uint8_t(n), 0, uint8_t(n >= 4 ? 0x40 : 0), 255})) << n;
  }
}

// A bad host option, or a file it names that cannot be had: status 2, a
// line naming it, nothing run and nothing written.
TEST_F(Launcher, BadOptionsAnswer2) {
  std::ofstream(path("plain-file")) << "x";
  struct Case {
    std::vector<std::string> args;
    std::string line;  // standard error holds this line
    bool usage;        // and the usage after it
  };
  const Case cases[] = {
      {{"--bogus"}, "launch_probe: unknown host option \"--bogus\"", true},
      {{"--frames-every", "3"}, "launch_probe: host option \"--frames-every\" needs \"--frames\"", true},
      {{"--seed", "x"}, "launch_probe: bad or repeated value for host option \"--seed\"", true},
      {{"--window=1"}, "launch_probe: bad or repeated value for host option \"--window\"", true},
      {{"--input-script", path("none.txt")},
       "launch_probe: --input-script " + path("none.txt") + ": input script " + path("none.txt") + ": cannot be read",
       false},
      {{"--input-script", script("bad.txt", "1 0 plug tripod\n")},
       "launch_probe: --input-script " + path("bad.txt") + ": input script line 1: unknown pad kind 'tripod'", false},
      {{"--audio-wav", path("no-folder/sound.wav")},
       "launch_probe: --audio-wav " + path("no-folder/sound.wav") + ": the file cannot be written", false},
      {{"--frames", path("plain-file/frames")},
       "launch_probe: --frames " + path("plain-file/frames") + ": the folder cannot be made", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> args = c.args;
    args.push_back("--audio-wav=" + path("never.wav"));
    if (c.args[0] == "--audio-wav") args.pop_back();
    const Result r = run(args);
    EXPECT_EQ(r.status, host::kExitBadOption);
    EXPECT_EQ(r.out, "") << "the entry never ran";
    EXPECT_EQ(r.err.compare(0, c.line.size() + 1, c.line + "\n"), 0) << r.err;
    EXPECT_EQ(r.err.find("host options: [--data-root DIR]") != std::string::npos, c.usage) << r.err;
  }
  EXPECT_FALSE(fs::exists(path("never.wav")));
}

// --window where there is none: status 7 with the reason, before anything
// is read or written.
TEST_F(Launcher, WindowUnavailableAnswers7) {
  const Result r = run({"--window", "--audio-wav", path("sound.wav"), "--input-script", path("none.txt")},
                       "SDL_VIDEODRIVER=no-such-driver");
  EXPECT_EQ(r.status, host::kExitNoWindow);
  EXPECT_EQ(r.out, "");
  const std::string why = window::built() ? "launch_probe: --window: SDL could not start: "
                                          : "launch_probe: --window: this build has no window (built without SDL2)\n";
  EXPECT_EQ(r.err.compare(0, why.size(), why), 0) << r.err;
  EXPECT_FALSE(fs::exists(path("sound.wav")));
}

// With the window (SDL's dummy video and sound drivers: no display): the
// entry runs on a thread of its own, the clock paced at 60 Hz, the files
// written as headless.
TEST_F(Launcher, TheWindowedRunIsPacedOnAThreadOfItsOwn) {
  if (!window::built()) GTEST_SKIP() << "built without the window";
  const Result r = run({"--window", "--input-script", script("s.txt", "30 quit\n"), "--frames", path("f"),
                        "--frames-every", "10", "--audio-wav", path("sound.wav")},
                       "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "probe: seed 1 given 0, device raster, paced 1, thread other id 1, pad 0 dualshock\n");
  EXPECT_NE(r.err.find("host: quit at vertical blank 30\n"), std::string::npos) << r.err;
  EXPECT_GE(r.seconds, 0.45) << "30 blanks at 60 Hz";
  EXPECT_EQ(framesIn(path("f")), frameNames({0, 10, 20}));
  EXPECT_EQ(wavFrames(path("sound.wav")), 30 * 800);
  // The entry returning ends the windowed run too, with its status.
  const Result failed = run({"--window", "--input-script", script("t.txt", "3 0 buttons START\n")},
                            "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy");
  EXPECT_EQ(failed.status, host::kExitFailedRun) << failed.err;
}

}  // namespace
