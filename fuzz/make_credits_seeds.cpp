// Seed writer of credits_fuzz: make_credits_seeds <corpus folder>. Each seed
// is byte 0 (the count of pad bytes), the pad bytes and the credits text:
// the demo's credits with still pads, held UP, held DOWN and an X after a
// few seconds; two CR LF lines and '~'; a leading '~'; a 200-character
// line; CR LF CR LF against LF LF; a text without '~'; a NUL inside a line;
// and an empty item.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "DemoCreditsAssets.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes seed(const Bytes& pads, const std::string& text) {
  Bytes b;
  b.push_back(static_cast<uint8_t>(pads.size()));
  b.insert(b.end(), pads.begin(), pads.end());
  b.insert(b.end(), text.begin(), text.end());
  return b;
}

bool save(const std::string& folder, const std::string& name, const Bytes& bytes) {
  std::FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
  if (!f) return false;
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const kitbytes::Bytes demoBytes = democredits::creditsText();
  const std::string demo(demoBytes.begin(), demoBytes.end());
  std::string twoHundred;
  for (int i = 0; i < 200; ++i) twoHundred += static_cast<char>('A' + i % 26);
  bool ok = save(folder, "demo_still", seed({}, demo));
  ok &= save(folder, "demo_up", seed(Bytes(250, 1), demo));
  ok &= save(folder, "demo_down", seed(Bytes(250, 2), demo));
  Bytes cross(40, 0);
  cross.push_back(0xFF);
  ok &= save(folder, "demo_x", seed(cross, demo));
  ok &= save(folder, "two_lines", seed({}, "ADA\r\nBRAM\r\n~\r\n"));
  ok &= save(folder, "leading_tilde", seed({}, "~ADA\r\nBRAM\r\n"));
  ok &= save(folder, "line_200", seed({}, twoHundred + "\r\nEND\r\n~"));
  ok &= save(folder, "crlf_crlf_lf_lf", seed({}, "ADA\r\n\r\nBRAM\n\nCLEO\n~"));
  ok &= save(folder, "no_tilde", seed({0, 3, 0xFE}, "ADA\r\nBRAM"));
  ok &= save(folder, "nul_inside", seed({}, std::string("ADA\r\nBR\0AM\r\n~", 14)));
  ok &= save(folder, "empty_item", seed({}, ""));
  if (!ok) {
    std::fprintf(stderr, "can't write the seeds under %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
