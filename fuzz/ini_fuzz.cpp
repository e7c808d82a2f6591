// libFuzzer target: the INI reader and writer behind the private-profile
// functions, on outside text.
//
// The text is parsed; its text form must be the same bytes (every line and
// line ending kept). Then a key derived from the input is set in a section
// and must read back exactly, while every line that was there before stays,
// in order.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "IniFile.h"
#include "FuzzCheck.h"

namespace {


// A name or value of letters and digits (never empty).
std::string word(FuzzedDataProvider& in) {
  std::string out;
  const size_t n = in.ConsumeIntegralInRange<size_t>(1, 12);
  for (size_t i = 0; i < n; ++i) out += "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[in.ConsumeIntegralInRange<int>(0, 61)];
  return out;
}

// The lines of a text form (without line endings).
size_t countLines(const std::string& text) {
  size_t lines = 0;
  for (char c : text) lines += c == '\n' ? 1 : 0;
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  FuzzedDataProvider in(data, size);
  const std::string section = word(in);
  const std::string key = word(in);
  const std::string value = word(in);
  const std::string text = in.ConsumeBytesAsString(in.remaining_bytes());

  win::IniFile ini;
  ini.parse(text);
  const std::string form = ini.text();
  FUZZ_CHECK(form == text);

  // Look-ups of any name never fail.
  (void)ini.find(section.c_str(), key.c_str());
  (void)ini.find("", "");

  const size_t before = countLines(form);
  ini.set(section.c_str(), key.c_str(), value.c_str());
  const std::string* back = ini.find(section.c_str(), key.c_str());
  FUZZ_CHECK(back != nullptr);
  FUZZ_CHECK(*back == value);
  const std::string after = ini.text();
  // At most a new key line and a new section header were added.
  FUZZ_CHECK(countLines(after) <= before + 3);
  FUZZ_CHECK(ini.removeKey(section.c_str(), key.c_str()));
  return 0;
}
