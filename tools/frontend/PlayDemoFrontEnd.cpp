// Plays the demo's front end from a pad script, in the application's order,
// into pictures and a WAV file:
//
//   play_demo_frontend --script FILE [--frames DIR] [--every N]
//                      [--audio-wav FILE] [--until main-menu] [--max-frames N]
//
// The run is the program's first: the headless front-end harness
// (tests/support/FrontEndHarness) over a copy of the bundled demo data with
// a fresh write root (an empty card in slot 1), seed 1, the game's sound and
// the HUD. The stages follow the application cycle: the legal picture, then
// again and again the title, the front end (unless the title passes it by
// for a level already set) and the level stage with what follows a level
// (the tally, the card's statistics, the save screen).
//
// --script FILE     the pads (docs/input-script.md); its frame numbers
//                   count the vertical blanks from the start of the run.
// --frames DIR      every Nth frame shown (--every N, 1 by default) as
//                   DIR/frame-NNNNNN.png, numbered by the frame shown from
//                   0; without it nothing is drawn into pixels.
// --audio-wav FILE  the mixed sound of the whole run (48 kHz, 16-bit stereo).
// --until main-menu the run ends once a save screen after a completed level
//                   has answered GO TO MAIN MENU (the only end there is, and
//                   the default).
// --max-frames N    the vertical blanks the run may take to get there
//                   (20000 by default): past them the program names the
//                   screen it was in and exits with status 5.
//
// Status 0 when the run reached its end, 1 when it could not start or a
// stage failed, 2 for a bad command line or script, 5 when the frames ran
// out.
#include "PlayDemoFrontEnd.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "FrontEndHarness.h"
#include "HostDisplay.h"
#include "HostFatal.h"
#include "LevelHarness.h"
#include "RasterDevice.h"
#include "iopaudio.h"

namespace playfe {

namespace {

constexpr uint64_t kDefaultMaxFrames = 20000;

struct CommandLine {
  std::string script;
  std::string frames;
  uint64_t every = 1;
  uint64_t maxFrames = kDefaultMaxFrames;
};

void usage() {
  std::fprintf(stderr,
               "usage: play_demo_frontend --script FILE [--frames DIR] [--every N] [--audio-wav FILE]\n"
               "                          [--until main-menu] [--max-frames N]\n");
}

// A whole decimal number from 1 to 10^12.
bool count(const char* text, uint64_t* out) {
  if (!text || !*text || std::strlen(text) > 13) return false;
  uint64_t value = 0;
  for (const char* c = text; *c; ++c) {
    if (*c < '0' || *c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(*c - '0');
  }
  if (value < 1 || value > 1000000000000ull) return false;
  *out = value;
  return true;
}

// False (with a line on standard error) for a bad command line.
bool parse(int argc, char** argv, CommandLine* line) {
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (option == "--script" || option == "--frames" || option == "--every" || option == "--audio-wav" ||
        option == "--until" || option == "--max-frames") {
      if (!value) {
        std::fprintf(stderr, "play_demo_frontend: %s needs a value\n", option.c_str());
        return false;
      }
      ++i;
    } else {
      std::fprintf(stderr, "play_demo_frontend: unknown option '%s'\n", option.c_str());
      return false;
    }
    if (option == "--script") {
      line->script = value;
    } else if (option == "--frames") {
      line->frames = value;
    } else if (option == "--every") {
      if (!count(value, &line->every)) {
        std::fprintf(stderr, "play_demo_frontend: --every takes a whole number from 1, not '%s'\n", value);
        return false;
      }
    } else if (option == "--max-frames") {
      if (!count(value, &line->maxFrames)) {
        std::fprintf(stderr, "play_demo_frontend: --max-frames takes a whole number from 1, not '%s'\n", value);
        return false;
      }
    } else if (option == "--until") {
      if (std::strcmp(value, "main-menu") != 0) {
        std::fprintf(stderr, "play_demo_frontend: --until knows main-menu only, not '%s'\n", value);
        return false;
      }
    }
    // --audio-wav is the audio module's own option (iopAudioHostOptions).
  }
  if (line->script.empty()) {
    std::fprintf(stderr, "play_demo_frontend: --script FILE is needed\n");
    return false;
  }
  return true;
}

// Writes every Nth frame shown as PNG.
class EveryNthFrame : public host::FramePresenter {
 public:
  EveryNthFrame(std::string folder, uint64_t every) : m_folder(std::move(folder)), m_every(every) {}
  void present(const host::DisplayFrame& frame) override {
    const uint64_t number = m_shown++;
    if (number % m_every != 0 || m_failed) return;
    char path[64];
    std::snprintf(path, sizeof path, "/frame-%06llu.png", static_cast<unsigned long long>(number));
    const std::string file = m_folder + path;
    if (rwraster::writePng(file.c_str(), frame.rgba, frame.width, frame.height)) {
      ++m_written;
    } else {
      m_failed = true;
      std::fprintf(stderr, "play_demo_frontend: cannot write %s\n", file.c_str());
    }
  }
  uint64_t shown() const { return m_shown; }
  uint64_t written() const { return m_written; }
  bool failed() const { return m_failed; }

 private:
  std::string m_folder;
  uint64_t m_every;
  uint64_t m_shown = 0, m_written = 0;
  bool m_failed = false;
};

}  // namespace

int playDemoFrontEnd(int argc, char** argv, const AtEnd& atEnd, const Observer& observer) {
  CommandLine line;
  if (!parse(argc, argv, &line)) {
    usage();
    return 2;
  }
  std::string script;
  {
    bool read = false;
    if (std::FILE* file = std::fopen(line.script.c_str(), "rb")) {
      char buffer[4096];
      size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) script.append(buffer, n);
      read = !std::ferror(file);
      std::fclose(file);
    }
    if (!read) {
      std::fprintf(stderr, "play_demo_frontend: input script %s: cannot be read\n", line.script.c_str());
      return 2;
    }
  }
  std::error_code made;
  if (!line.frames.empty() && !std::filesystem::create_directories(line.frames, made) && made) {
    std::fprintf(stderr, "play_demo_frontend: cannot make the frames folder %s\n", line.frames.c_str());
    return 2;
  }
  if (iopAudioHostOptions(argc, argv) != 0) return 2;

  harness::DemoData demo;
  if (!demo.available()) {
    std::fprintf(stderr, "play_demo_frontend: the demo data could not be copied: %s\n", demo.why().c_str());
    iopAudioCloseWav();
    return 1;
  }
  harness::Options options = harness::demoOptions(demo);
  options.sound = true;
  options.hud = true;
  options.seed = 1;
  options.rasterise = !line.frames.empty();
  EveryNthFrame pictures(line.frames, line.every);

  int status = 0;
  uint64_t blanks = 0;
  {
    harness::FrontEndHarness run(options);
    if (!run.soundStarted()) {
      std::fprintf(stderr, "play_demo_frontend: sound start-up failed\n");
      status = 1;
    }
    std::string error;
    if (status == 0 && !run.loadPadScript(script, &error)) {
      std::fprintf(stderr, "play_demo_frontend: %s: %s\n", line.script.c_str(), error.c_str());
      status = 2;
    }
    if (status == 0) {
      if (options.rasterise) host::displayAddPresenter(&pictures);
      // The save screen showed in the present level stage.
      bool saveShown = false;
      const uint64_t maxFrames = line.maxFrames;
      run.setFrameHook([&](uint64_t blank, const char* screen) {
        if (run.saveGameScreen()) saveShown = true;
        if (blank < maxFrames) {
          if (observer) observer(run, blank, screen);
          return;
        }
        std::fprintf(stderr, "play_demo_frontend: the run did not reach the main menu within %llu frames (in %s)\n",
                     static_cast<unsigned long long>(maxFrames), screen ? screen : "no screen");
        std::fflush(stdout);
        iopAudioCloseWav();
        // The program leaves from inside the screen's loop: the demo data's
        // copy goes first, as its owner's end would take it.
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(demo.dataRoot()).parent_path(), ignored);
        std::fflush(nullptr);
        std::_Exit(host::kExitHang);
      });

      run.intro();
      for (;;) {
        if (!run.title()) {
          const int level = run.frontEnd(0);
          if (level < 0) {
            std::fprintf(stderr, "play_demo_frontend: the front end could not be initialised\n");
            status = 1;
            break;
          }
        }
        saveShown = false;
        const int level = run.currentLevel();
        if (run.levelStage() < 0) {
          std::fprintf(stderr, "play_demo_frontend: level %d could not be loaded\n", level);
          status = 1;
          break;
        }
        // GO TO MAIN MENU on the save screen leaves no level set.
        if (saveShown && run.currentLevel() < 0) break;
      }
      blanks = run.blank();
      run.setFrameHook(nullptr);
      if (status == 0 && atEnd) atEnd(run);
      if (options.rasterise) host::displayRemovePresenter(&pictures);
    }
  }
  iopAudioCloseWav();
  std::fflush(stdout);
  if (status != 0) return status;
  if (pictures.failed()) return 1;
  std::printf("play_demo_frontend: at the main menu after %llu vertical blanks", static_cast<unsigned long long>(blanks));
  if (options.rasterise)
    std::printf("; %llu frames shown, %llu written to %s", static_cast<unsigned long long>(pictures.shown()),
                static_cast<unsigned long long>(pictures.written()), line.frames.c_str());
  std::printf("\n");
  return 0;
}

}  // namespace playfe
