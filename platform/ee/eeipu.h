// The image processing unit (IPU), as the movie player and the MPEG
// library use it: its input side (an 8-quadword FIFO fed by DMA channel 4,
// a 2-quadword bit buffer the decoder reads), its output through DMA
// channel 3, and its registers.
//
//   IPU_CMD   writing command 0 (bits 28-31) with a bit pointer in bits 0-6
//             is the bit-stream clear: the FIFO and the bit buffer are
//             emptied and the next bits are read from the first quadword
//             that arrives, past its first (pointer) bits. Other commands
//             are the MPEG library's own and are not modelled.
//   IPU_CTRL  bits 0-3 the input FIFO's count, bits 4-7 the output FIFO's
//             count (channel 3 takes every output quadword as it is made,
//             so it reads 0 whenever the IPU is idle), bit 31 busy (commands
//             finish at once: 0). Writes keep bits 16-23 (the decoding
//             settings) and ignore the rest.
//   IPU_BP    bits 0-6 the bit pointer into the bit buffer's first
//             quadword, bits 8-11 the input FIFO's count, bits 16-17 the
//             bit buffer's count (quadwords). Read only.
//
// The decoder's side (the MPEG library): it reads the bytes the IPU holds
// (bit buffer from the bit pointer, then the FIFO), and says how many it
// consumed; the bit buffer refills from the FIFO and channel 4 refills the
// FIFO as they go. Colour conversion takes the FIFO and the bit buffer for
// its own data: the bit-stream bytes they held are gone, and only a rewind
// of channel 4 (the player's restart) brings them back.
//
// Any thread; the model shares the DMA controller's lock.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint32_t IPU_CMD = 0x10002000;
constexpr uint32_t IPU_CTRL = 0x10002010;
constexpr uint32_t IPU_BP = 0x10002020;
constexpr uint32_t IPU_TOP = 0x10002030;

constexpr uint32_t IPU_CTRL_BUSY = 1u << 31;
constexpr int kIpuFifoQuadwords = 8;
constexpr int kIpuBitBufferQuadwords = 2;
// The most bytes the IPU holds for the decoder at once.
constexpr int kIpuHeldBytes = 16 * (kIpuFifoQuadwords + kIpuBitBufferQuadwords);

// The bytes the decoder may read next: channel 4 is let fill the FIFO and
// the bit buffer first. Copies them to `out` (room for kIpuHeldBytes) and
// returns how many; 0 when the IPU is dry.
int eeIpuPeek(uint8_t* out);
// The decoder consumed `bytes` of what eeIpuPeek gave (no more than that).
void eeIpuConsume(int bytes);
// Colour conversion takes the input side: FIFO and bit buffer emptied.
void eeIpuTakeInput();
// Colour conversion's output: `bytes` (a multiple of 16) through channel 3
// into memory. False (nothing stored past the point) when channel 3 is not
// running or ends before all of it is stored.
bool eeIpuOutput(const uint8_t* bytes, size_t size);
// The same output made where channel 3 stores it: when the channel is
// running and its current element takes all `size` bytes (a multiple of 16)
// inside one mapped range, `produce` writes them there at once and the
// channel moves on as eeIpuOutput would; true. Otherwise nothing is written
// or changed (false), and the caller stores them through eeIpuOutput, which
// stores what fits and meets the error where it lies. `produce` runs with
// the model locked: it must not use the DMA registers or the IPU.
bool eeIpuOutputInPlace(size_t size, void (*produce)(uint8_t* destination, void* context), void* context);

// Back to reset (tests); eeKernelResetForTest calls it.
void eeIpuResetForTest();
