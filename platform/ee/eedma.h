// The DMA controller, as the movie player drives it: channel 2 (to the GIF,
// so to the GS model), channel 3 (from the IPU) and channel 4 (to the IPU),
// through their memory-mapped registers (eeRegister).
//
// Addresses in registers and tags are physical console addresses (eeAddress
// of a mapped buffer; bits 28-31 clear): a transfer that meets any other
// address stops with the bus-error flag (D_STAT bit 15) and a line on
// standard error. Bytes the DMA reads are read when it reads them, so a
// buffer written through its uncached view (eeUncached) is seen at once.
//
// Registers (32 bits each):
//   D_CTRL    bit 0 DMA enable (on after reset), bit 1 cycle stealing; kept.
//   D_STAT    bits 0-9 channel end (set when a channel ends; writing 1
//             clears), bits 16-25 masks (writing 1 toggles), bit 15 bus error.
//   D_ENABLER / D_ENABLEW  read and write views of one register: while bit
//             16 is set every channel holds; clearing it lets them go on.
//   Dn_CHCR   bit 0 direction (1 from memory), bits 2-3 mode (0 normal,
//             1 source chain), bit 6 tag transfer, bit 8 start (cleared by
//             the channel when it ends; writing 0 stops it where it stands),
//             bits 16-31 the upper half of the last tag read.
//   Dn_MADR   the next address; Dn_QWC the quadwords left of the current
//             element; Dn_TADR (chain mode) the next tag's address.
//
// Chain mode (channels 2 and 4). A channel started with a quadword count
// of 0 reads a tag at TADR at once; started with quadwords left it moves
// them first. When an element's quadwords are done the channel ends if the
// tag last read (CHCR bits 16-31) was REFE or END, else it reads the next
// tag. Tags: bits 0-15 quadword count, bits 28-30 id, bits 32-62 address.
//   REFE 0 (move qwc from ADDR, then end), CNT 1 (move the qwc following
//   the tag; the next tag follows them), NEXT 2 (move the qwc following the
//   tag, then go on at the tag at ADDR), REF 3 (move qwc from ADDR, the
//   next tag follows this one), REFS 4 (as REF), END 7 (move the qwc
//   following the tag, then end). Other ids stop the channel with the
//   bus-error flag.
// Channel 4 moves quadwords only while the IPU's input FIFO has room, and
// goes on by itself whenever the IPU takes from it. Channel 2 runs its whole
// list at once into the GS model; channel 3 stores what the IPU outputs.
// A channel that ends raises its DMA-end interrupt (eeKernelRaiseDmac),
// after its registers show the end; from inside an interrupt handler the
// interrupt is raised when the handler returns.
//
// Any thread may use the registers; the model is locked.
#pragma once
#include <cstdint>

constexpr uint32_t D_CTRL = 0x1000E000;
constexpr uint32_t D_STAT = 0x1000E010;
constexpr uint32_t D_ENABLER = 0x1000F520;
constexpr uint32_t D_ENABLEW = 0x1000F590;

constexpr uint32_t D2_CHCR = 0x1000A000;
constexpr uint32_t D2_MADR = 0x1000A010;
constexpr uint32_t D2_QWC = 0x1000A020;
constexpr uint32_t D2_TADR = 0x1000A030;
constexpr uint32_t D3_CHCR = 0x1000B000;
constexpr uint32_t D3_MADR = 0x1000B010;
constexpr uint32_t D3_QWC = 0x1000B020;
constexpr uint32_t D4_CHCR = 0x1000B400;
constexpr uint32_t D4_MADR = 0x1000B410;
constexpr uint32_t D4_QWC = 0x1000B420;
constexpr uint32_t D4_TADR = 0x1000B430;

// CHCR fields.
constexpr uint32_t D_CHCR_DIR = 1u << 0;       // from memory
constexpr uint32_t D_CHCR_MOD_CHAIN = 1u << 2;
constexpr uint32_t D_CHCR_TTE = 1u << 6;
constexpr uint32_t D_CHCR_STR = 1u << 8;
constexpr uint32_t D_CHCR_TAG_MASK = 0xFFFF0000u;
constexpr uint32_t D_CHCR_TAG_ID_MASK = 0x70000000u;

// Tag ids (bits 28-30 of a tag's first word).
enum : uint32_t {
  DMA_TAG_REFE = 0,
  DMA_TAG_CNT = 1,
  DMA_TAG_NEXT = 2,
  DMA_TAG_REF = 3,
  DMA_TAG_REFS = 4,
  DMA_TAG_END = 7,
};

// A tag's first 64 bits.
constexpr uint64_t eeDmaTag(uint32_t id, uint32_t qwc, uint32_t address) {
  return static_cast<uint64_t>(qwc & 0xFFFF) | static_cast<uint64_t>(id & 7) << 28 |
         static_cast<uint64_t>(address & 0x7FFFFFFF) << 32;
}

// The enable register's hold bit.
constexpr uint32_t D_ENABLE_HOLD = 1u << 16;

// Back to the state after reset (tests): every channel stopped, registers
// 0, D_CTRL 1, no hold. eeKernelResetForTest calls it.
void eeDmaResetForTest();

// Quadwords channel `channel` has moved since the last reset (tests).
uint64_t eeDmaQuadwordsMoved(int channel);
