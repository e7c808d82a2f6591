// Seed writer of host_input_fuzz: make_host_input_seeds <corpus folder>.
// Each seed is byte 0 (the reader: 0 the input script, 1 the host command
// line, 2 the version file) and the reader's bytes: the demo's front-end
// walk, its whole cycle and the documentation's example script, scripts of every pad kind, stick values
// and quit lines, a script with CR LF line ends, scripts with each of the
// documented errors; command lines of every host option in both forms,
// and refused ones (an unknown option, a flag with a value, --frames-every
// alone, a repeated option, a value past its range); the demo's version
// file, an empty one, one of exactly the 21 bytes kept and a longer one.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SeedFiles.h"

namespace {

std::vector<uint8_t> seed(uint8_t reader, const std::string& text) {
  std::vector<uint8_t> b{reader};
  b.insert(b.end(), text.begin(), text.end());
  return b;
}

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Command-line words as the target splits them.
std::string words(const std::vector<std::string>& list) {
  std::string text;
  for (size_t i = 0; i < list.size(); ++i) text += (i ? "\n" : "") + list[i];
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = seedfiles::targetFolder(argc, argv, "host_input_fuzz");
  if (dir.empty()) return 2;
  const std::string walk = readText(QUIMBLES_DEMO_DATA "/scripts/frontend_walk.txt");
  const std::string cycle = readText(QUIMBLES_DEMO_DATA "/scripts/demo_cycle.txt");
  const std::string version = readText(QUIMBLES_DEMO_DATA "/date.inf");
  if (walk.empty() || cycle.empty() || version.empty()) {
    std::fprintf(stderr, "the demo's scripts or version file cannot be read\n");
    return 1;
  }
  struct Seed {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Seed seeds[] = {
      {"script_frontend_walk", seed(0, walk)},
      {"script_demo_cycle", seed(0, cycle)},
      {"script_example",
       seed(0,
            "# port 0: a DualShock in digital mode; the game switches it to analogue\n"
            "0   0 plug digital\n60  0 buttons START\n62  0 buttons\n120 0 sticks 0 128 128 128\n"
            "180 0 sticks 128 128 128 128\n240 0 plug none\n300 0 plug digital\n600 quit\n")},
      {"script_kinds",
       seed(0, "0 0 plug dualshock\n0 1 plug digitalonly\n30 1 plug other\n60 1 plug digital\n90 0 plug none\n"
               "120 0 plug DUALSHOCK\n")},
      {"script_buttons_sticks",
       seed(0, "0 0 plug dualshock\n1 0 buttons x square triangle circle l1 l2 r1 r2 l3 r3 up down left right start "
               "select\n2 0 sticks 0 255 1 254\n3 0 buttons\n4 0 sticks 128 128 128 128\n")},
      {"script_quits", seed(0, "0 0 plug dualshock\n900 quit\n300 quit # the earlier one\n\t450\tquit\n")},
      {"script_crlf", seed(0, "0 0 plug dualshock\r\n10 0 buttons START\r\n12 0 buttons\r\n20 quit\r\n")},
      {"script_unknown_button", seed(0, "1 0 buttons X\n2 0 buttons X Z\n")},
      {"script_bad_port", seed(0, "# c\n\n1 2 plug digital\n")},
      {"script_bad_sticks", seed(0, "1 0 sticks 1 2 3\n")},
      {"script_bad_quit", seed(0, "5 quit now\n")},
      {"script_frame_too_big", seed(0, "18446744073709551616 0 plug none\n")},
      {"options_all",
       seed(1, words({"--data-root", "/tmp/d", "--write-root=/tmp/w", "--seed", "0x2a", "--frame-limit", "600",
                      "--input-script", "s.txt", "--frames", "out", "--frames-every", "30", "--audio-wav", "a.wav",
                      "--window"}))},
      {"options_equals", seed(1, words({"--seed=4294967295", "--frame-limit=4294967295", "--frames=f",
                                        "--frames-every=1", "--audio-wav=x.wav", "--input-script=y"}))},
      {"options_window_first", seed(1, words({"--window", "--seed", "1"}))},
      {"options_overlay", seed(1, words({"--data-overlay", "/tmp/o", "--data-root=/tmp/d"}))},
      {"options_unknown", seed(1, words({"--bogus"}))},
      {"options_flag_value", seed(1, words({"--window=1"}))},
      {"options_every_alone", seed(1, words({"--frames-every", "3"}))},
      {"options_repeated", seed(1, words({"--frames", "a", "--frames", "b"}))},
      {"options_past_range", seed(1, words({"--frame-limit", "4294967296"}))},
      {"options_missing_value", seed(1, words({"--seed"}))},
      {"version_demo", seed(2, version)},
      {"version_empty", seed(2, "")},
      {"version_21_bytes", seed(2, "123456789012345678901")},
      {"version_long", seed(2, std::string("12192026a-very-long-version-line\n") + std::string(40, 'x'))},
  };
  bool ok = true;
  for (const Seed& s : seeds) ok = seedfiles::write(dir + "/" + s.name, s.bytes) && ok;
  if (!ok) {
    std::fprintf(stderr, "can't write the seeds under %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
