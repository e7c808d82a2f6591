// Shared between the kernel model's register and blank code and the
// hardware models (DMA controller, IPU, GS); not for callers of the kernel.
#pragma once
#include <cstddef>
#include <cstdint>

namespace eehw {

// The register models: true when one of them owns the address (the value
// read is stored in *value).
bool readRegister(uint32_t address, uint32_t* value);
bool writeRegister(uint32_t address, uint32_t value);

// Back to reset (eeKernelResetForTest).
void resetForTest();

// Whether the GS model's and the MPEG library's pixel loops use the host
// processor's 256-bit lanes (AVX2) where it has them: on from the start when
// it does. Both forms give the same integers; tests turn the wide form off
// to check the other. Returns the setting before the call.
bool setWideLanes(bool on);
bool wideLanes();

}  // namespace eehw

namespace eegs {

// Quadwords arriving through the GIF (path 3): a GIF packet's tags and data
// in order, possibly split anywhere between quadwords.
void gifQuadwords(const uint8_t* data, size_t quadwords);
// The GIF held for a run of pieces (channel 2 running its list): the model
// is locked once for all of them, from construction to destruction, and
// quadwords() is gifQuadwords without locking again. Nothing else of the GS
// model may be called on this thread meanwhile.
class GifRun {
 public:
  GifRun();
  ~GifRun();
  GifRun(const GifRun&) = delete;
  GifRun& operator=(const GifRun&) = delete;
  void quadwords(const uint8_t* data, size_t quadwords);
};
// The start of vertical blank `index`: before the kernel's handlers run
// (the status register's field changes), and after them (the field is taken).
void fieldStart(uint64_t index);
void vblank(uint64_t index);
bool ownsRegister(uint32_t address);
uint32_t readRegister(uint32_t address);
void writeRegister(uint32_t address, uint32_t value);
void resetForTest();

}  // namespace eegs
