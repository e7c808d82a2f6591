// A console program for the launcher's tests: host::programMain with an
// entry that does what a game's main does to the host, frame by frame, and
// lets pad 0 choose how the run ends.
//
// At its start the entry prints one line on standard output:
//   probe: seed <s> given <0|1>, device <raster|other>, paced <0|1>, thread <main|other> id <kernel id>, pad 0 <kind>
// Then, each frame: it reads pad 0; START: host::setExitStatus(1) and return;
// SELECT: return; TRIANGLE: the fatal red screen; anything else: it presents
// a 16 x 12 frame whose every pixel is (frame mod 256, buttons' high byte,
// buttons' low byte, 255) and waits for the next vertical blank. The sound
// runs from the start (the audio module's output: silence), so a WAV file
// holds 800 frames per blank. Nothing else ends it: the script's quit, the
// frame limit or a closed window do, or after 100,000 frames it returns
// failed with a line.
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

#include "HostClock.h"
#include "HostDisplay.h"
#include "HostFatal.h"
#include "HostMain.h"
#include "RasterDevice.h"
#include "eekernel.h"
#include "eepad.h"
#include "iopaudio.h"
#include "rwdevice.h"

namespace {

std::thread::id g_processThread;
alignas(64) unsigned char g_padBuffer[kEePadDmaBufferSize];

const char* kindName(EePadKind kind) {
  switch (kind) {
    case EePadKind::None: return "none";
    case EePadKind::Digital: return "digital";
    case EePadKind::DualShock: return "dualshock";
    case EePadKind::DigitalOnly: return "digitalonly";
    case EePadKind::Other: return "other";
  }
  return "?";
}

int probeMain() {
  const bool raster = dynamic_cast<rwraster::RasterDevice*>(&rwhost::device()) != nullptr;
  std::printf("probe: seed %u given %d, device %s, paced %d, thread %s id %d, pad 0 %s\n", host::programSeed(),
              host::programSeedGiven() ? 1 : 0, raster ? "raster" : "other", host::clockPaced() ? 1 : 0,
              std::this_thread::get_id() == g_processThread ? "main" : "other", GetThreadId(),
              kindName(eePadPlugged(0)));
  std::fflush(stdout);
  iopAudioStartOutput();
  scePadInit(0);
  scePadPortOpen(0, 0, g_padBuffer);
  std::vector<uint8_t> picture(16 * 12 * 4);
  for (uint64_t frame = 0; frame < 100000; ++frame) {
    unsigned char report[kEePadReportSize] = {};
    uint16_t buttons = 0;
    if (scePadRead(0, 0, report) == kEePadReportSize) buttons = static_cast<uint16_t>(~(report[2] << 8 | report[3]));
    if (buttons & EE_PAD_START) {
      host::setExitStatus(1);
      return 0;
    }
    if (buttons & EE_PAD_SELECT) return 0;
    if (buttons & EE_PAD_TRIANGLE) host::fatalScreen(host::FatalScreen::Red, 255, 0, 0);
    for (size_t i = 0; i < picture.size(); i += 4) {
      picture[i] = static_cast<uint8_t>(frame);
      picture[i + 1] = static_cast<uint8_t>(buttons >> 8);
      picture[i + 2] = static_cast<uint8_t>(buttons);
      picture[i + 3] = 255;
    }
    host::displayPresent(picture.data(), 16, 12);
    sceGsSyncV(0);
  }
  std::printf("probe: no end came\n");
  host::setExitStatus(1);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  g_processThread = std::this_thread::get_id();
  return host::programMain(argc, argv, probeMain);
}
