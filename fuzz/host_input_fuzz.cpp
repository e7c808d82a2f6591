// libFuzzer target: the host's readers of the command line and the pads'
// script (docs/host-options.md, docs/input-script.md), then 600 frames of
// pad reads over what they left.
//
// Input: byte 0 chooses the reader (its value modulo kReaders), the rest is
// what that reader reads:
//   0  an input script (eePadLoadScript): loaded or refused;
//   1  a host command line: the rest split into words at NUL and LF bytes
//      (at most 64 words), after the program's name (parseHostOptions);
//   2  the version file "date.inf" laid over the version text
//      (quimblesstartup::readVersion).
// Then both ports are opened and the clock runs 600 vertical blanks; at
// each, every port's state, request state, report and identifier are read,
// and every 60th blank a mode switch and an actuator table are sent. The
// quit lines of a script are kept, never armed, so the run goes on to the
// end. Without a loaded script (the other readers, or a refused script)
// nothing of the input reaches the pads: both stay unplugged, and those 600
// blanks are the same for every such input. They are run once at start-up;
// such an input checks that its pads are unplugged and runs one blank.
//
// Checked:
//   - the script: a refusal names a line of the input ("input script line
//     N: ", N from 1 to the input's lines) and leaves no script (the pads
//     stay unplugged); a loaded script has a quit frame only when it has a
//     quit line;
//   - the command line: a refusal is one of the parser's three messages
//     and applies nothing (the data root and the frame limit unchanged); an
//     accepted one has --frames-every 1 unless --frames was given, a frame
//     limit of at most 2^32 - 1, and sets the data root it names (less
//     its trailing separators);
//   - the version text: "VERSION = " then the file's first 21 bytes at
//     most, what they do not cover of the placeholder "MMDDYYv" as it was,
//     zeros after it, the last of its 32 bytes a zero;
//   - the pads, every blank: states 0, 2, 5 or 6; request states 0 or 2; a
//     report of a connected pad has byte 0 zero, identifier 4, 5 or 7 in
//     the high nibble with 1 (digital) or 3 words in the low one, no stick
//     bytes in a digital report, and zeros from byte 8; no pad, no report.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "HostClock.h"
#include "HostFatal.h"
#include "HostFiles.h"
#include "HostOptions.h"
#include "QuimblesStartUp.h"
#include "eepad.h"

namespace {

enum Reader : uint8_t {
  kInputScript = 0,
  kHostOptions = 1,
  kVersionFile = 2,
  kReaders = 3,
};

constexpr int kFrames = 600;
constexpr size_t kMostWords = 64;

alignas(64) unsigned char g_dma[kEePadPorts][kEePadDmaBufferSize];

bool startsWith(const std::string& text, const char* prefix) { return text.compare(0, std::strlen(prefix), prefix) == 0; }

// Answers whether the script was loaded.
bool readScript(const uint8_t* bytes, size_t size) {
  const std::string text(reinterpret_cast<const char*>(bytes), size);
  std::string error;
  // The loader reads up to a NUL, as a C string.
  const std::string asRead = text.substr(0, text.find('\0'));
  if (eePadLoadScript(asRead.c_str(), &error)) {
    if (eePadScriptQuitFrame() != kEePadNoQuit) FUZZ_CHECK(asRead.find("quit") != std::string::npos);
    return true;
  }
  FUZZ_CHECK(startsWith(error, "input script line "));
  const long line = std::strtol(error.c_str() + std::strlen("input script line "), nullptr, 10);
  long lines = 1;
  for (char c : asRead) lines += c == '\n';
  FUZZ_CHECK(line >= 1 && line <= lines);
  FUZZ_CHECK(eePadScriptQuitFrame() == kEePadNoQuit);
  return false;
}

void readOptions(const uint8_t* bytes, size_t size) {
  std::vector<std::string> words;
  std::string word;
  for (size_t i = 0; i < size && words.size() < kMostWords; ++i) {
    const char c = static_cast<char>(bytes[i]);
    if (c == '\0' || c == '\n') {
      words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty() && words.size() < kMostWords) words.push_back(word);
  std::vector<const char*> argv = {"quimblegame"};
  for (const std::string& w : words) argv.push_back(w.c_str());
  const std::string rootBefore = host::filesDataRoot();
  host::HostOptions options;
  std::string error;
  if (!host::parseHostOptions(static_cast<int>(argv.size()), argv.data(), &options, &error)) {
    FUZZ_CHECK(startsWith(error, "unknown host option \"") || startsWith(error, "bad or repeated value for host option \"") ||
               error == "host option \"--frames-every\" needs \"--frames\"");
    FUZZ_CHECK(host::filesDataRoot() == rootBefore);
    FUZZ_CHECK(host::frameLimit() == 0);
    return;
  }
  FUZZ_CHECK(options.framesEvery >= 1);
  FUZZ_CHECK(options.framesEvery == 1 || !options.framesDir.empty());
  FUZZ_CHECK(options.frameLimit <= 0xffffffffull);
  FUZZ_CHECK(host::frameLimit() == options.frameLimit);
  // The root as set: trailing separators dropped (HostFiles.h).
  std::string root = options.dataRoot;
  while (!root.empty() && root.back() == '/') root.pop_back();
  if (!root.empty() && root.size() < static_cast<size_t>(host::kFilePathMax)) FUZZ_CHECK(root == host::filesDataRoot());
  // The run below is the pads', not the options': nothing they set stays.
  host::setFrameLimit(0);
  host::filesSetDataRoot(nullptr);
  host::filesSetDataOverlay(nullptr);
  host::filesSetWriteRoot(nullptr);
}

void readVersionFile(const uint8_t* bytes, size_t size) {
  using namespace quimblesstartup;
  char text[kVersionTextSize];
  std::memset(text, 0x5A, sizeof text);
  readVersion(reinterpret_cast<const char*>(bytes), size, text);
  char expected[kVersionTextSize] = "VERSION = MMDDYYv";
  const size_t laid = size < kVersionTextSize - kVersionPrefix - 1 ? size : kVersionTextSize - kVersionPrefix - 1;
  std::memcpy(expected + kVersionPrefix, bytes, laid);
  FUZZ_CHECK(std::memcmp(text, expected, kVersionTextSize) == 0);
}

void checkReport(const unsigned char* r) {
  FUZZ_CHECK(r[0] == 0);
  const int id = r[1] >> 4, words = r[1] & 0xF;
  FUZZ_CHECK(id == PAD_ID_DIGITAL || id == 5 || id == PAD_ID_DUALSHOCK);
  FUZZ_CHECK(words == (id == PAD_ID_DIGITAL ? 1 : 3));
  if (id == PAD_ID_DIGITAL)
    for (int i = 4; i < 8; ++i) FUZZ_CHECK(r[i] == 0);
  for (int i = 8; i < kEePadReportSize; ++i) FUZZ_CHECK(r[i] == 0);
}

void playPads(int frames) {
  FUZZ_CHECK(scePadInit(0) == 1);
  for (int port = 0; port < kEePadPorts; ++port) FUZZ_CHECK(scePadPortOpen(port, 0, g_dma[port]) == 1);
  static const unsigned char kAlign[kEePadActuatorBytes] = {0, 1, 0xFF, 0xFF, 0xFF, 0xFF};
  for (int frame = 0; frame < frames; ++frame) {
    for (int port = 0; port < kEePadPorts; ++port) {
      const int state = scePadGetState(port, 0);
      FUZZ_CHECK(state == PAD_STATE_DISCONNECTED || state == PAD_STATE_CONNECTED || state == PAD_STATE_EXECUTING ||
                 state == PAD_STATE_STABLE);
      const int request = scePadGetReqState(port, 0);
      FUZZ_CHECK(request == PAD_REQUEST_COMPLETE || request == PAD_REQUEST_BUSY);
      unsigned char report[kEePadReportSize];
      std::memset(report, 0xA5, sizeof report);
      const int read = scePadRead(port, 0, report);
      const bool plugged = eePadPlugged(port) != EePadKind::None;
      FUZZ_CHECK(read == (plugged ? kEePadReportSize : 0));
      if (read) checkReport(report);
      const int id = scePadInfoMode(port, 0, PAD_INFO_MODE_CURRENT_ID, 0);
      FUZZ_CHECK(plugged ? (id == PAD_ID_DIGITAL || id == 5 || id == PAD_ID_DUALSHOCK) : id == 0);
      if (frame % 60 == 0 && plugged) {
        scePadSetMainMode(port, 0, PAD_MAIN_MODE_ANALOGUE, PAD_MAIN_MODE_LOCK);
        scePadSetActAlign(port, 0, kAlign);
      }
    }
    host::clockAdvanceToNextVBlank();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The whole run of the unplugged pads, which every input without a
  // script would repeat.
  host::clockResetForTest();
  eePadResetForTest();
  playPads(kFrames);
  eePadResetForTest();
  host::clockResetForTest();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  host::clockResetForTest();
  eePadResetForTest();
  const uint8_t* rest = data + 1;
  const size_t restSize = size - 1;
  bool scripted = false;
  switch (static_cast<Reader>(data[0] % kReaders)) {
    case kInputScript:
      scripted = readScript(rest, restSize);
      break;
    case kHostOptions:
      readOptions(rest, restSize);
      break;
    case kVersionFile:
      readVersionFile(rest, restSize);
      break;
    default:
      break;
  }
  if (!scripted)
    for (int port = 0; port < kEePadPorts; ++port) FUZZ_CHECK(eePadPlugged(port) == EePadKind::None);
  playPads(scripted ? kFrames : 1);
  eePadResetForTest();
  host::clockResetForTest();
  return 0;
}
