// Seed writer of textbase_fuzz: make_textbase_seeds <corpus folder>. Writes
// the demo's English file as the demo generator makes it, the text base's
// own YES/NO/OK example and its faults (the last offset at the body's end, a
// count of 0, a middle offset outside, a body without its last zero, a file
// cut in its table and in its body, a count far beyond the file), and texts
// that share their bytes.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "DemoFrontEndAssets.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes file(int32_t count, int32_t size, const std::vector<int16_t>& offsets, const std::string& body) {
  Bytes b;
  auto put = [&b](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put(static_cast<uint32_t>(count), 4);
  put(static_cast<uint32_t>(size), 4);
  for (int16_t o : offsets) put(static_cast<uint16_t>(o), 2);
  b.insert(b.end(), body.begin(), body.end());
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
  const std::string yesNoOk("YES\0NO\0\0OK\0\0", 12);
  const kitbytes::Bytes english = demofe::languageFile(demofe::kEnglishTexts);
  bool ok = save(folder, "demo_english", Bytes(english.begin(), english.end()));
  ok &= save(folder, "yes_no_ok", file(3, 12, {0, 4, 8}, yesNoOk));
  ok &= save(folder, "last_offset_at_end", file(3, 12, {0, 4, 12}, yesNoOk));
  ok &= save(folder, "count_zero", file(0, 12, {}, yesNoOk));
  ok &= save(folder, "middle_offset_outside", file(3, 12, {0, -4, 8}, yesNoOk));
  ok &= save(folder, "no_last_zero", file(2, 6, {0, 4}, "ABCDEF"));
  ok &= save(folder, "shared_bytes", file(3, 8, {0, 2, 4}, std::string("NOPE\0NO\0", 8)));
  ok &= save(folder, "cut_table", file(3, 12, {0, 4}, ""));
  ok &= save(folder, "cut_body", file(3, 12, {0, 4, 8}, std::string("YES\0NO", 6)));
  ok &= save(folder, "count_beyond", file(0x7fffffff, 12, {0, 4, 8}, yesNoOk));
  if (!ok) std::fprintf(stderr, "make_textbase_seeds: cannot write under %s\n", folder.c_str());
  return ok ? 0 : 1;
}
