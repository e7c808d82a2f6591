// Host options (see HostOptions.h).
#include "HostOptions.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "HostFatal.h"
#include "HostFiles.h"

namespace host {
namespace {

// strtoull skips leading blanks and takes a sign, turning "-1" into a huge value, so such text is
// refused before the call.
bool parseSeed(const char* text, uint32_t* out) {
  if (!text || !*text || *text == '-' || *text == '+' || *text == ' ') return false;
  // strtoull reports overflow only through errno, which it never clears, so an old error would
  // otherwise refuse a good number.
  errno = 0;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 0);
  // The test of end refuses trailing text, such as "12x".
  if (errno != 0 || *end != '\0' || value > 0xffffffffull) return false;
  *out = static_cast<uint32_t>(value);
  return true;
}

// A count of frames: 1 to 4294967295, decimal only.
bool parseCount(const char* text, uint64_t* out) {
  // A digit must come first, which rules out signs, blanks and the empty string at once.
  if (!text || *text < '0' || *text > '9') return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  // Zero is refused because frameLimit 0 stands for "not given".
  if (errno != 0 || *end != '\0' || value == 0 || value > 0xffffffffull) return false;
  *out = value;
  return true;
}

// The target doubles as the record that the option was given: a filled one means a repeat, and an
// empty value is refused because it would look like no option at all.
bool takeText(const char* value, std::string* out) {
  if (!out->empty() || !*value) return false;
  *out = value;
  return true;
}

}  // namespace

const char* hostOptionsUsage() {
  return "host options: [--data-root DIR] [--data-overlay DIR] [--write-root DIR] [--seed N] [--frame-limit N]\n"
         "              [--input-script FILE] [--frames DIR [--frames-every N]] [--audio-wav FILE] [--window]\n";
}

bool parseHostOptions(int argc, const char* const* argv, HostOptions* out, std::string* error) {
  // Filled locally and copied to out at the end, so a refused command line leaves out as it was.
  HostOptions options;
  // framesEvery starts at 1, a value the user may also give, so only a flag can show a repeat.
  bool haveData = false, haveOverlay = false, haveWrite = false, haveEvery = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i] ? argv[i] : "";
    std::string name = arg;
    const char* value = nullptr;
    const size_t equals = name.find('=');
    // Split at the first equals sign, so "--frames=a=b" gives the name "--frames" and the value
    // "a=b".
    if (name.compare(0, 2, "--") == 0 && equals != std::string::npos) {
      value = arg + equals + 1;
      name.resize(equals);
    } else if (i + 1 < argc) {
      // Only a candidate: i moves past it at the foot of the loop, once the option has accepted
      // it.
      value = argv[i + 1];
    }
    bool separate = equals == std::string::npos;
    bool ok = value != nullptr;
    if (name == "--window") {
      // A flag: no value of its own, so the next argument is an option again.
      ok = separate && !options.window;
      options.window = true;
      separate = false;
    } else if (name == "--seed") {
      ok = ok && !options.hasSeed && parseSeed(value, &options.seed);
      options.hasSeed = true;
    } else if (name == "--frame-limit") {
      ok = ok && options.frameLimit == 0 && parseCount(value, &options.frameLimit);
    } else if (name == "--frames-every") {
      ok = ok && !haveEvery && parseCount(value, &options.framesEvery);
      haveEvery = true;
    } else if (name == "--input-script") {
      ok = ok && takeText(value, &options.inputScript);
    } else if (name == "--frames") {
      ok = ok && takeText(value, &options.framesDir);
    } else if (name == "--audio-wav") {
      ok = ok && takeText(value, &options.audioWav);
    } else if (name == "--data-root") {
      ok = ok && !haveData && *value;
      haveData = true;
      if (ok) options.dataRoot = value;
    } else if (name == "--data-overlay") {
      ok = ok && !haveOverlay && *value;
      haveOverlay = true;
      if (ok) options.dataOverlay = value;
    } else if (name == "--write-root") {
      ok = ok && !haveWrite && *value;
      haveWrite = true;
      if (ok) options.writeRoot = value;
    } else {
      if (error) *error = std::string("unknown host option \"") + arg + "\"";
      return false;
    }
    if (!ok) {
      if (error) *error = std::string("bad or repeated value for host option \"") + name + "\"";
      return false;
    }
    if (separate) ++i;
  }
  // Checked after the loop, so the two options may come in either order.
  if (haveEvery && options.framesDir.empty()) {
    if (error) *error = "host option \"--frames-every\" needs \"--frames\"";
    return false;
  }
  // The first calls that reach beyond this function, placed after the last possible refusal.
  if (!options.dataRoot.empty()) filesSetDataRoot(options.dataRoot.c_str());
  if (!options.dataOverlay.empty()) filesSetDataOverlay(options.dataOverlay.c_str());
  if (!options.writeRoot.empty()) filesSetWriteRoot(options.writeRoot.c_str());
  if (options.frameLimit != 0) setFrameLimit(options.frameLimit);
  if (out) *out = options;
  return true;
}

}  // namespace host
