// The credits screen's reader and line layout against a plain split of the
// same bytes, in the same run.
//
//   ReadAndLayOut     a credits menu made over a packed data base whose
//                     item (2, 4) is a generated 64 KB credits text (the
//                     reader: the item's size, a buffer four bytes longer,
//                     the read), then every line of the text fed into the
//                     menu's line objects in turn, as the scroll feeds them
//                     (CR and LF, the 128-character cut, the '~' line)
//   SplitPlainLoop    the same 64 KB, already in memory, split into lines by
//                     the same rules with a plain loop, each line copied
//                     into a 129-byte buffer
//
// The text: headings and names of 6 to 40 characters, an empty line after
// every sixth, a line of 150 characters every fiftieth, CR LF line ends,
// the '~' line last; both sides must find the same number of lines. The
// data base lives in the host's in-memory file store (no disk). The read's
// console line goes to /dev/null while ReadAndLayOut runs. Goal (BENCH_GOAL
// below; Goals.h): ReadAndLayOut at most 2 times SplitPlainLoop.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "Base.h"
#include "BaseFixture.h"
#include "FECreditsMenu.h"
#include "FECreditsTextLine.h"
#include "Goals.h"
#include "HostFiles.h"
#include "HostFs.h"

namespace {

constexpr size_t kTextSize = 64 * 1024;

std::string generatedCredits() {
  static const char* const kWords[] = {"ADA", "BRAM", "CLEO", "DOV", "ESME", "FENWRIGHT", "OLDCASTLE", "MARCHETTI",
                                       "LINDQVIST", "HARROWGATE", "LEAD", "ART", "SOUND", "DESIGN", "TESTING"};
  std::string text;
  unsigned state = 12345u;
  auto next = [&state]() {
    state = state * 1103515245u + 12345u;
    return (state >> 16) & 0x7fff;
  };
  for (int line = 0; text.size() < kTextSize - 200; ++line) {
    std::string words;
    const size_t target = line % 50 == 49 ? 150 : 6 + next() % 35;
    while (words.size() < target) {
      if (!words.empty()) words += ' ';
      words += kWords[next() % 15];
    }
    words.resize(target);
    text += words + "\r\n";
    if (line % 6 == 5) text += "\r\n";
  }
  text.resize(kTextSize - 3, 'X');
  // The last line ends where the '~' line begins.
  text[kTextSize - 5] = '\r';
  text[kTextSize - 4] = '\n';
  text += "~\r\n";
  return text;
}

struct Data {
  Data() : text(generatedCredits()) {
    host::fsSetBackend(host::FsBackend::kMemory);
    host::filesSetDataRoot("/credits-bench/data");
    host::filesSetWriteRoot("/credits-bench/write");
    fixture::BaseWriter writer;
    writer.addItem(FECreditsMenu::kTextBase, FECreditsMenu::kTextItem, fixture::Bytes(text.begin(), text.end()));
    const fixture::Bytes bytes = writer.build();
    const int fd = host::fsOpen(host::filesDataRoot(), "QUIMBLES.BSE", O_WRONLY | O_CREAT | O_TRUNC);
    ok = fd >= 0 && host::fsWrite(fd, bytes.data(), bytes.size()) == static_cast<long long>(bytes.size());
    if (fd >= 0) host::fsClose(fd);
    std::fflush(stdout);
    const int saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    ok = ok && BASE_InitBase() == 0;
    std::fflush(stdout);
    dup2(saved, 1);
    close(null);
    close(saved);
  }
  std::string text;
  bool ok = false;
};

Data& data() {
  static Data d;
  return d;
}

// The lines the reader and the line objects give: the menu made (reading
// the item), then the text fed line by line through the 20 objects.
int readAndLayOut() {
  auto menu = std::make_unique<FECreditsMenu>();
  const char* p = menu->get_CreditsText();
  if (!p) return -1;
  FECreditsTextLine lines[FECreditsMenu::kNumLines];
  int count = 0;
  for (int n = 0; (p = lines[n].feedLine(p)) != nullptr; n = (n + 1) % FECreditsMenu::kNumLines) {
    benchmark::DoNotOptimize(lines[n].get_Text());
    ++count;
  }
  return count;
}

// The same rules over the bytes in memory.
int splitPlainLoop(const char* text, size_t size) {
  char line[FECreditsTextLine::kMaxLength + 1];
  const char* p = text;
  const char* end = text + size;
  int count = 0;
  while (p < end && *p != '~' && *p != '\0') {
    const char* stop = end - p < FECreditsTextLine::kMaxLength ? end : p + FECreditsTextLine::kMaxLength;
    const char* q = p;
    while (q < stop && *q != '\r' && *q != '\n' && *q != '\0') ++q;
    const size_t n = static_cast<size_t>(q - p);
    std::memcpy(line, p, n);
    line[n] = '\0';
    benchmark::DoNotOptimize(line);
    p += n;
    for (int skipped = 0; skipped < 2 && p < end && (*p == '\r' || *p == '\n'); ++skipped) ++p;
    ++count;
  }
  return count;
}

void ReadAndLayOut(benchmark::State& state) {
  Data& d = data();
  if (!d.ok) {
    state.SkipWithError("the data base could not be made");
    return;
  }
  const int expected = splitPlainLoop(d.text.data(), d.text.size());
  std::fflush(stdout);
  const int saved = dup(1);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, 1);
  int count = 0;
  for (auto _ : state) {
    count = readAndLayOut();
    benchmark::DoNotOptimize(count);
  }
  std::fflush(stdout);
  dup2(saved, 1);
  close(null);
  close(saved);
  if (count != expected) state.SkipWithError("the reader's lines differ from the plain loop's");
  state.counters["lines"] = count;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(d.text.size()));
}
BENCHMARK(ReadAndLayOut);

void SplitPlainLoop(benchmark::State& state) {
  Data& d = data();
  int count = 0;
  for (auto _ : state) {
    count = splitPlainLoop(d.text.data(), d.text.size());
    benchmark::DoNotOptimize(count);
  }
  state.counters["lines"] = count;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(d.text.size()));
}
BENCHMARK(SplitPlainLoop);

BENCH_GOAL("credits read and laid out / plain line split", bench::timeRatio("ReadAndLayOut", "SplitPlainLoop"),
           bench::atMost(2));

}  // namespace

BENCH_GOALS_MAIN()
