// The graphics synthesiser (GS) as the movie player drives it directly,
// with the kit suspended: its 4 MB local memory, GIF packets arriving by DMA
// channel 2 (packed registers, A+D, image data), the drawing and transfer
// registers, sprites flat or textured, the display of interlaced fields, and
// the graphics library's calls the player uses. The rules are written down
// in docs/gs-model.md, with worked pixels.
//
// Memory is linear: a 32-bit buffer at word address W with width B (in
// units of 64 pixels) holds pixel (x, y) at byte 4 (W + y 64 B + x), taken
// modulo 4 MB. Frame buffers are addressed in pages of 2,048 words (FBP),
// textures and transfers in blocks of 64 words (TBP, DBP). Only the 32-bit
// pixel format (PSMCT32) is drawn and transferred; other formats are kept in
// the registers and draw nothing.
//
// Display. The status register's FIELD bit (CSR bit 13) is the parity of the
// last vertical blank (blank n: n & 1, as sceGsSyncV answers). While the GS
// owns the screen (from sceGsResetGraph until the graphics kit takes it
// back with eeGsReleaseDisplay), each blank, after its interrupt handlers
// have run, takes the field it scans out: 640 x 240 pixels of the buffer
// DISPFB1 names. After every odd field a 640 x 480 frame woven from the last
// even field (lines 0, 2, 4, ...) and this odd one (lines 1, 3, ...) goes to
// the host display (HostDisplay.h). Transfers finish at once, so what a
// blank's handlers draw is what that field shows.
//
// Any thread; the model is locked.
#pragma once
#include <cstdint>

// ---- privileged registers (through eeRegister; 32-bit views) -----------------
constexpr uint32_t GS_PMODE = 0x12000000;
constexpr uint32_t GS_SMODE2 = 0x12000020;
constexpr uint32_t GS_DISPFB1 = 0x12000070;
constexpr uint32_t GS_DISPLAY1 = 0x12000080;
constexpr uint32_t GS_CSR = 0x12001000;
constexpr uint32_t GS_CSR_FIELD = 1u << 13;

// ---- general registers (A+D addresses) -----------------------------------------
enum : uint8_t {
  GS_PRIM = 0x00,
  GS_RGBAQ = 0x01,
  GS_ST = 0x02,
  GS_UV = 0x03,
  GS_XYZF2 = 0x04,
  GS_XYZ2 = 0x05,
  GS_TEX0_1 = 0x06,
  GS_CLAMP_1 = 0x08,
  GS_TEX1_1 = 0x14,
  GS_XYOFFSET_1 = 0x18,
  GS_PRMODECONT = 0x1A,
  GS_TEXFLUSH = 0x3F,
  GS_SCISSOR_1 = 0x40,
  GS_ALPHA_1 = 0x42,
  GS_DTHE = 0x45,
  GS_COLCLAMP = 0x46,
  GS_TEST_1 = 0x47,
  GS_FRAME_1 = 0x4C,
  GS_ZBUF_1 = 0x4E,
  GS_BITBLTBUF = 0x50,
  GS_TRXPOS = 0x51,
  GS_TRXREG = 0x52,
  GS_TRXDIR = 0x53,
  GS_FINISH = 0x61,
};

// Pixel formats and modes of the library calls.
enum : short {
  SCE_GS_PSMCT32 = 0x00,
  SCE_GS_PSMCT16 = 0x02,
  SCE_GS_PSMCT16S = 0x0A,
  SCE_GS_PSMZ32 = 0x30,
  SCE_GS_PSMZ16S = 0x3A,
};
enum : short {
  SCE_GS_NOINTERLACE = 0,
  SCE_GS_INTERLACE = 1,
  SCE_GS_NTSC = 2,
  SCE_GS_FIELD = 0,
  SCE_GS_FRAME = 1,
  SCE_GS_ZNOUSE = 0,  // sceGsSetDefDBuff / sceGsSetDefDrawEnv: no depth test
  SCE_GS_ZALWAYS = 1,
  SCE_GS_NOCLEAR = 0,
  SCE_GS_CLEAR = 1,
};

// Register values of packets, as the GS reads them.
constexpr uint64_t gsGifTag(uint32_t nloop, bool eop, bool pre, uint32_t prim, uint32_t flg, uint32_t nreg) {
  return static_cast<uint64_t>(nloop & 0x7FFF) | static_cast<uint64_t>(eop) << 15 | static_cast<uint64_t>(pre) << 46 |
         static_cast<uint64_t>(prim & 0x7FF) << 47 | static_cast<uint64_t>(flg & 3) << 58 |
         static_cast<uint64_t>(nreg & 15) << 60;
}
constexpr uint32_t GIF_PACKED = 0, GIF_REGLIST = 1, GIF_IMAGE = 2;
constexpr uint64_t GIF_REG_AD = 0xE;
constexpr uint64_t gsPrim(uint32_t type, bool iip, bool tme, bool fge, bool abe, bool aa1, bool fst, bool ctxt, bool fix) {
  return static_cast<uint64_t>(type & 7) | static_cast<uint64_t>(iip) << 3 | static_cast<uint64_t>(tme) << 4 |
         static_cast<uint64_t>(fge) << 5 | static_cast<uint64_t>(abe) << 6 | static_cast<uint64_t>(aa1) << 7 |
         static_cast<uint64_t>(fst) << 8 | static_cast<uint64_t>(ctxt) << 9 | static_cast<uint64_t>(fix) << 10;
}
constexpr uint32_t GS_PRIM_SPRITE = 6;
constexpr uint64_t gsRgbaq(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return static_cast<uint64_t>(r & 0xFF) | static_cast<uint64_t>(g & 0xFF) << 8 | static_cast<uint64_t>(b & 0xFF) << 16 |
         static_cast<uint64_t>(a & 0xFF) << 24 | 0x3F80000000000000ull;  // Q = 1.0f
}
constexpr uint64_t gsXyz2(uint32_t x, uint32_t y, uint32_t z) {
  return static_cast<uint64_t>(x & 0xFFFF) | static_cast<uint64_t>(y & 0xFFFF) << 16 | static_cast<uint64_t>(z) << 32;
}
constexpr uint64_t gsUv(uint32_t u, uint32_t v) {
  return static_cast<uint64_t>(u & 0x3FFF) | static_cast<uint64_t>(v & 0x3FFF) << 16;
}
constexpr uint64_t gsTex0(uint32_t tbp, uint32_t tbw, uint32_t psm, uint32_t tw, uint32_t th, uint32_t tcc, uint32_t tfx) {
  return static_cast<uint64_t>(tbp & 0x3FFF) | static_cast<uint64_t>(tbw & 0x3F) << 14 |
         static_cast<uint64_t>(psm & 0x3F) << 20 | static_cast<uint64_t>(tw & 0xF) << 26 |
         static_cast<uint64_t>(th & 0xF) << 30 | static_cast<uint64_t>(tcc & 1) << 34 | static_cast<uint64_t>(tfx & 3) << 35;
}
constexpr uint64_t gsTex1(uint32_t mmag, uint32_t mmin) {
  return static_cast<uint64_t>(mmag & 1) << 5 | static_cast<uint64_t>(mmin & 7) << 6;
}
constexpr uint64_t gsBitbltbuf(uint32_t dbp, uint32_t dbw, uint32_t dpsm) {
  return static_cast<uint64_t>(dbp & 0x3FFF) << 32 | static_cast<uint64_t>(dbw & 0x3F) << 48 |
         static_cast<uint64_t>(dpsm & 0x3F) << 56;
}
constexpr uint64_t gsTrxpos(uint32_t dsax, uint32_t dsay) {
  return static_cast<uint64_t>(dsax & 0x7FF) << 32 | static_cast<uint64_t>(dsay & 0x7FF) << 48;
}
constexpr uint64_t gsTrxreg(uint32_t rrw, uint32_t rrh) {
  return static_cast<uint64_t>(rrw & 0xFFF) | static_cast<uint64_t>(rrh & 0xFFF) << 32;
}
constexpr uint64_t gsFrame(uint32_t fbp, uint32_t fbw, uint32_t psm) {
  return static_cast<uint64_t>(fbp & 0x1FF) | static_cast<uint64_t>(fbw & 0x3F) << 16 | static_cast<uint64_t>(psm & 0x3F) << 24;
}
constexpr uint64_t gsXyoffset(uint32_t ofx, uint32_t ofy) {
  return static_cast<uint64_t>(ofx & 0xFFFF) | static_cast<uint64_t>(ofy & 0xFFFF) << 32;
}
constexpr uint64_t gsScissor(uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1) {
  return static_cast<uint64_t>(x0 & 0x7FF) | static_cast<uint64_t>(x1 & 0x7FF) << 16 |
         static_cast<uint64_t>(y0 & 0x7FF) << 32 | static_cast<uint64_t>(y1 & 0x7FF) << 48;
}

// ---- the graphics library ----------------------------------------------------------------
// A drawing environment: the values of its registers (context 1), sent in
// this order by sceGsPutDrawEnv as one A+D packet.
struct sceGsDrawEnv1 {
  uint64_t frame1;
  uint64_t zbuf1;
  uint64_t xyoffset1;
  uint64_t scissor1;
  uint64_t prmodecont;
  uint64_t colclamp;
  uint64_t dthe;
  uint64_t test1;
  short width;   // the buffer's size, for sceGsSetHalfOffset
  short height;
};
// A display environment: the values of the display registers.
struct sceGsDispEnv {
  uint64_t pmode;
  uint64_t smode2;
  uint64_t dispfb;
  uint64_t display;
  uint64_t bgcolor;
};
// Two buffers: buffer i is shown by disp[i] and drawn by draw<i>.
struct sceGsDBuff {
  sceGsDispEnv disp[2];
  sceGsDrawEnv1 draw0;
  sceGsDrawEnv1 draw1;
};

// Mode 0 resets the GS (registers, the display, not the memory) and sets the
// video mode; mode 1 sets the video mode only. The GS owns the screen from
// here. 0.
int sceGsResetGraph(short mode, short inter, short omode, short ffmode);
// Two w x h buffers of format psm from word 0 (the second in the next free
// page), each drawn with its offset centred on (2048, 2048) and scissored to
// the buffer; a depth buffer after them unless ztest is SCE_GS_ZNOUSE.
void sceGsSetDefDBuff(sceGsDBuff* db, short psm, short w, short h, short ztest, short zpsm, short clear);
// Shows buffer id (DISPFB1) and sends its drawing environment. 0.
int sceGsSwapDBuff(sceGsDBuff* db, int id);
// A drawing environment of one w x h buffer at word 0, offset centred on
// (2048, 2048), scissored to the buffer. Returns the packet's quadwords (9).
int sceGsSetDefDrawEnv(sceGsDrawEnv1* draw, short psm, short w, short h, short ztest, short zpsm);
// Sends the environment's registers through the GIF. 0.
int sceGsPutDrawEnv(const sceGsDrawEnv1* draw);
// Sets the environment's offset to centre the buffer on (centerx, centery);
// with halfoff, half a line lower (OFY 8/16 smaller). Takes effect when the
// environment is sent. 0.
int sceGsSetHalfOffset(sceGsDrawEnv1* draw, short centerx, short centery, short halfoff);
// Whether a graphics path is still busy: transfers finish at once here, so
// 0 (idle) unless fault injection fails "sceGsSyncPath" (then 1, busy).
int sceGsSyncPath(int mode, unsigned short timeout);

// ---- host side ---------------------------------------------------------------------------
constexpr uint32_t kGsMemoryBytes = 4u << 20;
// The local memory (tests read pictures out of it).
const uint8_t* eeGsMemory();
// The last value written to general register `address` (tests).
uint64_t eeGsRegister(int address);
// Sprites drawn since the last reset (tests).
uint64_t eeGsSpritesDrawn();
// Frames presented since the last reset.
uint64_t eeGsFramesPresented();
// The graphics kit takes the screen back: no more fields are taken.
void eeGsReleaseDisplay();
bool eeGsOwnsDisplay();
// Pixels discarded (on) or drawn (off, the start): discarded, the GS still
// reads every packet, keeps its registers and counts its sprites and frames,
// but draws no sprite, transfers no image into memory and takes no field
// (frames are presented as they stand), so the memory stays as the last
// reset left it. For programs that never look at the pictures (a fuzz
// target of the movie player); set before anything is drawn. Resets leave
// the setting alone. The previous setting.
bool eeGsSetPixelsDiscarded(bool on);
// Back to reset, memory cleared (tests); eeKernelResetForTest calls it.
void eeGsResetForTest();
