// Plays one movie headless, as the game plays it between its screens:
//
//   play_movie <path> [--mode full|wide|actual] [--silent]
//              [--frames DIR] [--audio-wav FILE] [host options]
//
// The console is a consumer console (the player's block comes from the
// large-block store's temporary buffer); the graphics kit and the sound are
// started as the game starts them (the sound library's and audio modules,
// the front end's bank); then beginMovie with the mode (wide when not
// given), PlayMovie with the path (a path without a device is read from
// "host0:", the data root), endMovie. What the movie shows goes to the host
// display (--frames DIR: one PNG a frame, 640 x 480, in DIR), what it plays
// to the audio module's sinks (--audio-wav FILE: 48 kHz stereo). The host
// options are docs/host-options.md's (--data-root, --write-root, --seed).
// Everything the game prints goes to the standard output.
//
// Exit status: 0 when the movie was played (whatever it held), 2 for a bad
// command line, 1 when the start-up failed.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AsyncFileSystem.h"
#include "HostOptions.h"
#include "MoviePlayer.h"
#include "QuimblesGameSound.h"
#include "RWWrapper.h"
#include "RasterDevice.h"
#include "SRBMemory.h"
#include "ZMath.h"
#include "eeSysHeap.h"
#include "iopaudio.h"

namespace {

int usage(const char* why) {
  std::fprintf(stderr, "play_movie: %s\n", why);
  std::fprintf(stderr,
               "usage: play_movie <path> [--mode full|wide|actual] [--silent] [--frames DIR] [--audio-wav FILE]\n"
               "                  [--data-root DIR] [--write-root DIR] [--seed N]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string path, frames, wav;
  PLAYBACKMODE mode = WIDESCREEN;
  bool silent = false;
  std::vector<const char*> hostArgs = {argv[0]};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= argc || !*argv[i + 1]) return false;
      *out = argv[++i];
      return true;
    };
    std::string text;
    if (a == "--mode") {
      if (!value(&text)) return usage("--mode needs full, wide or actual");
      if (text == "full")
        mode = FULLSCREEN;
      else if (text == "wide")
        mode = WIDESCREEN;
      else if (text == "actual")
        mode = ACTUALSIZE;
      else
        return usage("--mode is full, wide or actual");
    } else if (a == "--silent") {
      silent = true;
    } else if (a == "--frames") {
      if (!value(&frames)) return usage("--frames needs a folder");
    } else if (a == "--audio-wav") {
      if (!value(&wav)) return usage("--audio-wav needs a file name");
    } else if (a.compare(0, 2, "--") == 0) {
      hostArgs.push_back(argv[i]);
      if (a.find('=') == std::string::npos && i + 1 < argc) hostArgs.push_back(argv[++i]);
    } else if (path.empty()) {
      path = a;
    } else {
      return usage("one movie at a time");
    }
  }
  if (path.empty()) return usage("which movie?");
  host::HostOptions options;
  std::string error;
  if (!host::parseHostOptions(static_cast<int>(hostArgs.size()), hostArgs.data(), &options, &error))
    return usage(error.c_str());
  if (options.hasSeed) ZSetRandSeed(options.seed);

  // The console and its memory.
  ee::sysSetMainMemory(ee::kConsumerMemory);
  SRBMemory::initialize();

  // The picture and the sound sinks.
  std::unique_ptr<rwraster::PngFramePresenter> png;
  if (!frames.empty()) {
    mkdir(frames.c_str(), 0777);
    png = std::make_unique<rwraster::PngFramePresenter>(frames.c_str());
    host::displayAddPresenter(png.get());
  }
  if (!wav.empty()) {
    char option[] = "--audio-wav";
    char* args[] = {argv[0], option, wav.data()};
    if (iopAudioHostOptions(3, args) != 0) return 1;
  }

  // The game's start-up of what a movie needs: the kit, the file system,
  // the sound.
  RWWrapper::instance();
  AsyncFileSystem::instance();
  if (!QuimblesGameSound::startUp()) std::printf("play_movie: the game's sound did not start\n");

  beginMovie(mode);
  PlayMovie(path.c_str(), silent);
  endMovie();

  iopAudioCloseWav();
  if (png) host::displayRemovePresenter(png.get());
  std::printf("play_movie: %s played\n", path.c_str());
  return 0;
}
