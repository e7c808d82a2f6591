// The launcher (see HostMain.h).
//
// It sits above the other platform layers (it installs the rasterising
// device, the pad script, the audio module's WAV sink and the window), so
// tools/check-layers counts this file with the platform layer although it
// lives beside the host options it reads.
//
// What the run installs is kept here, in one place, so that the two ways a
// run ends take the same things back: the entry returning (finish, on the
// program's thread or after it joined) and an end from inside the run
// (the end hook, on whichever thread ends it: the program's at a vertical
// blank, or the window's after a close the program did not answer).
#include "HostMain.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "HostClock.h"
#include "HostDisplay.h"
#include "HostFatal.h"
#include "HostOptions.h"
#include "RasterDevice.h"
#include "Window.h"
#include "eepad.h"
#include "iopaudio.h"
#include "rwdevice.h"

namespace host {
namespace {

std::atomic<uint32_t> g_seed{1};
std::atomic<bool> g_seedGiven{false};
std::atomic<int> g_exitStatus{0};

struct Run {
  ProgramEntry entry = nullptr;
  std::unique_ptr<rwraster::RasterDevice> device;
  std::unique_ptr<rwraster::PngFramePresenter> png;
  IopAudioWavWriter wav;
  bool windowOpen = false;
};
Run g_run;

const char* programName(int argc, char** argv) {
  if (argc < 1 || !argv[0] || !*argv[0]) return "quimblegame";
  const char* slash = std::strrchr(argv[0], '/');
  return slash ? slash + 1 : argv[0];
}

// The files of the run complete and closed; what any thread may do while
// the program may still run: the presenter leaves the display under its
// lock (a frame being written is finished first), the WAV writer leaves the
// module's sinks under the module's lock.
void closeOutputs() {
  if (g_run.png) displayRemovePresenter(g_run.png.get());
  iopAudioRemoveSink(&g_run.wav);
  g_run.wav.close();
}

void endHook(int) { closeOutputs(); }

// The program's thread, after the entry returned: the device's drawing
// finished, then everything taken back.
void finish() {
  setRunEndHook(nullptr);
  if (g_run.device) g_run.device->finish();
  closeOutputs();
  rwhost::setDevice(nullptr);
  g_run.device.reset();
  g_run.png.reset();
  clearQuit();
}

int runEntry(void*) {
  g_run.entry();
  return exitStatus();
}

int refuse(const char* name, const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", name, why.c_str());
  if (g_run.windowOpen) window::close();
  g_run.windowOpen = false;
  return kExitBadOption;
}

}  // namespace

uint32_t programSeed() { return g_seed.load(); }

bool programSeedGiven() { return g_seedGiven.load(); }

void setExitStatus(int status) { g_exitStatus.store(status == 0 ? 0 : kExitFailedRun); }

int exitStatus() { return g_exitStatus.load(); }

int programMain(int argc, char** argv, ProgramEntry entry) {
  const char* name = programName(argc, argv);
  HostOptions options;
  std::string error;
  if (!parseHostOptions(argc, argv, &options, &error)) {
    std::fprintf(stderr, "%s: %s\n%s", name, error.c_str(), hostOptionsUsage());
    return kExitBadOption;
  }
  if (options.window) {
    std::string why;
    if (!window::open(name, &why)) {
      std::fprintf(stderr, "%s: --window: %s\n", name, why.c_str());
      return kExitNoWindow;
    }
    g_run.windowOpen = true;
  }

  // Pad 0's DualShock goes in first, so that the script's frame-0 events
  // (an unplug) come after it.
  eePadPlug(0, EePadKind::DualShock);
  if (!options.inputScript.empty()) {
    if (!eePadLoadScriptFile(options.inputScript.c_str(), &error))
      return refuse(name, "--input-script " + options.inputScript + ": " + error);
    setQuitFrame(eePadScriptQuitFrame());
  }
  if (!options.framesDir.empty()) {
    std::error_code made;
    std::filesystem::create_directories(options.framesDir, made);
    if (made || !std::filesystem::is_directory(options.framesDir, made))
      return refuse(name, "--frames " + options.framesDir + ": the folder cannot be made");
  }
  if (!options.audioWav.empty() && !g_run.wav.open(options.audioWav.c_str()))
    return refuse(name, "--audio-wav " + options.audioWav + ": the file cannot be written");

  g_seed.store(options.seed);
  g_seedGiven.store(options.hasSeed);
  g_exitStatus.store(0);
  g_run.entry = entry;

  g_run.device = std::make_unique<rwraster::RasterDevice>();
  rwhost::setDevice(g_run.device.get());
  if (!options.framesDir.empty()) {
    g_run.png = std::make_unique<rwraster::PngFramePresenter>(options.framesDir.c_str(), options.framesEvery);
    displayAddPresenter(g_run.png.get());
  }
  if (g_run.wav.isOpen()) iopAudioAddSink(&g_run.wav);
  clockSetPaced(false);
  setRunEndHook(endHook);

  int status = 0;
  if (!entry) {
    status = kExitFailedRun;
  } else if (g_run.windowOpen) {
    status = window::run(runEntry, nullptr);
  } else {
    status = runEntry(nullptr);
  }
  finish();
  if (g_run.windowOpen) window::close();
  g_run.windowOpen = false;
  std::fflush(nullptr);
  return status;
}

}  // namespace host
