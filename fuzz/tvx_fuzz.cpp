// The speech-event file: the input read as a file (header, both blocks
// bounded by the file), attached when its checks pass, then events
// registered on both queues with parameter words from the input and served,
// with the C library's random numbers seeded. Reports go on instead of
// stopping.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzCheck.h"
#include "TROV.h"
#include "ZCore.h"

namespace {

bool goOn(char*, int, const char*, const char*, const char*, int) { return false; }
void quiet(const char*) {}
const ZCore::Platform kQuiet = {goOn, quiet};

class FuzzTROV : public TROV {
 public:
  int getMillisecondTicks() override { return now; }
  void onSelect(_t_callBackData* d) {
    FUZZ_CHECK(d->queue < 2);
    FUZZ_CHECK(static_cast<int>(d->sampleID) < getNumSamples());
    ++reported;
  }
  int now = 100;
  int reported = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZCore::setPlatform(&kQuiet);
  if (size < kTrovFileHeaderBytes) return 0;
  const _TROV_fileHeader h = trovReadFileHeader(data);
  FuzzTROV t;
  FUZZ_CHECK(t.init(2, 1, 32) == 0);
  if (t.verifyVersion(&h) != 0) return 0;
  if (h.controlDataSize == 0 || h.sampleTableSize == 0 || uint64_t{h.controlDataOffset} + h.controlDataSize > size ||
      uint64_t{h.sampleTableOffset} + h.sampleTableSize > size)
    return 0;
  std::vector<uint8_t> control(data + h.controlDataOffset, data + h.controlDataOffset + h.controlDataSize);
  std::vector<uint8_t> table(data + h.sampleTableOffset, data + h.sampleTableOffset + h.sampleTableSize);
  if (t.attachControlData(control.data(), h.controlDataSize, table.data(), h.sampleTableSize,
                          static_cast<uint32_t>(size)) != 0)
    return 0;
  t.registerSelectCallback(makeFunctor(static_cast<ZFunctor1<_t_callBackData*>*>(nullptr), t, &FuzzTROV::onSelect));
  std::srand(static_cast<unsigned>(size));
  const uint32_t events = control[0] | control[1] << 8;
  for (int round = 0; round < 8; ++round) {
    uint32_t params[31];
    for (int i = 0; i < 31; ++i) {
      const size_t at = (static_cast<size_t>(round) * 31 + static_cast<size_t>(i)) % size;
      params[i] = (round % 3 == 0) ? static_cast<uint32_t>(data[at] % 50) : static_cast<uint32_t>(-1 + (data[at] & 1));
    }
    const unsigned queue = static_cast<unsigned>(round & 1);
    const unsigned id = events ? static_cast<unsigned>(round) % events : 0;
    for (int words = 0; words <= 2; ++words) t.registerEvent(queue, id, params, 4 * words);
    t.select(queue, static_cast<unsigned>(round % 3));
    t.now += 700;
    if (round == 4) t.setGameNumber(2);
  }
  t.select(0u, 0u, 0);
  return 0;
}
