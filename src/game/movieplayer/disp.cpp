// The movie's display (see disp.h).
//
// Transfer lists. A picture's even-field list uploads it (a GIF image
// transfer per macroblock, taken straight from the decoded picture by DMA
// references, in the order the IPU stored them: all rows of column 0, then
// column 1, ...; the bottom row of macroblocks is skipped) and draws it; its
// odd-field list only draws. The draw is one textured sprite (bilinear)
// whose rectangle depends on the playback mode. The lists depend only on the
// picture's place and size, so the decode thread builds them once a movie.
//
// Fields. The vertical-blank handler sends the oldest decoded picture's
// even-field list on an even field (status 2 -> 1) and its odd-field list on
// the following odd field (1 -> 0); the GIF DMA end of the odd field frees
// the picture. A picture that becomes ready on an odd field waits for the
// next even one, so its fields are always shown even, then odd.
#include "disp.h"

#include <cstring>

#include "MoviePlayer.h"
#include "eeSysHeap.h"
#include "eedma.h"
#include "eekernel.h"
#include "eememory.h"
#include "vobuf.h"

int isCountVblank = 0;
int vblankCount = 0;
int oddeven = 0;
int handler_error = 0;
int frd = 0;
int isFrameEnd = 0;
sceGsDBuff mpegdb;

namespace {

constexpr uint32_t kGifChain = D_CHCR_DIR | D_CHCR_MOD_CHAIN | D_CHCR_STR;

// Writes quadwords of a list through its uncached view.
class ListWriter {
 public:
  ListWriter(uint64_t* list, size_t quadwords) : m_address(eeAddress(list, quadwords * 16)), m_room(quadwords) {
    m_out = m_address ? reinterpret_cast<uint64_t*>(UncachedBytes(m_address, quadwords * 16)) : nullptr;
  }
  ~ListWriter() {
    if (m_address) eeAddressRelease(m_address);
  }
  void qword(uint64_t lo, uint64_t hi) {
    if (!m_out || m_used == m_room) return;
    m_out[2 * m_used] = lo;
    m_out[2 * m_used + 1] = hi;
    ++m_used;
  }
  void ad(uint8_t reg, uint64_t value) { qword(value, reg); }
  size_t used() const { return m_used; }

 private:
  uint32_t m_address;
  uint64_t* m_out = nullptr;
  size_t m_room;
  size_t m_used = 0;
};

uint32_t physical(const void* p, size_t bytes) {
  const uint32_t a = eeAddress(p, bytes);
  if (a) eeAddressRelease(a);  // the buffer's own window keeps it mapped
  return DmaAddr(a);
}

uint32_t fixed(int v) { return static_cast<uint32_t>(v * 16); }

// Sends a DMA chain to the GIF.
void sendChain(const void* list) {
  *eeRegister(D2_QWC) = 0;
  *eeRegister(D2_TADR) = physical(list, 16);
  *eeRegister(D2_CHCR) = kGifChain;
}

}  // namespace

void clearGsMem(int r, int g, int b, int w, int h) {
  sceGsDrawEnv1 env;
  const int height = 2 * ((h / 2 + 31) / 32 * 32) + 2 * ((h + 47) / 32 * 32);
  sceGsSetDefDrawEnv(&env, SCE_GS_PSMCT32, static_cast<short>(w), static_cast<short>(height), SCE_GS_ZNOUSE, 0);
  env.xyoffset1 = gsXyoffset(0, 0);
  sceGsPutDrawEnv(&env);
  // One flat sprite over everything; the environment's scissor keeps it in.
  uint64_t* packet = static_cast<uint64_t*>(ee::sysMemalign(16, 96));
  if (!packet) return;
  const uint32_t address = eeAddress(packet, 96);
  uint64_t* out = reinterpret_cast<uint64_t*>(UncachedBytes(address, 96));
  const uint64_t words[12] = {
      eeDmaTag(DMA_TAG_END, 5, 0), 0,
      gsGifTag(4, true, false, 0, GIF_PACKED, 1), GIF_REG_AD,
      gsPrim(GS_PRIM_SPRITE, false, false, false, false, false, false, false, false), GS_PRIM,
      gsRgbaq(static_cast<uint32_t>(r), static_cast<uint32_t>(g), static_cast<uint32_t>(b), 0x80), GS_RGBAQ,
      gsXyz2(0, 0, 0), GS_XYZ2,
      gsXyz2(fixed(640), fixed(2400), 0), GS_XYZ2,
  };
  if (out) std::memcpy(out, words, sizeof words);
  *eeRegister(D2_QWC) = 0;
  *eeRegister(D2_TADR) = DmaAddr(address);
  *eeRegister(D2_CHCR) = kGifChain;
  sceGsSyncPath(0, 0);
  eeAddressRelease(address);
  ee::sysFree(packet);
}

void setImageTag(uint64_t* tags, VoData* image, int field, int w, int h) {
  // The lists have room for pictures up to 640 x 480 (a larger one is
  // refused by the decoder, which leaves its buffer alone).
  if (w > MAX_WIDTH) w = MAX_WIDTH;
  if (h > MAX_HEIGHT) h = MAX_HEIGHT;
  if (w < 0) w = 0;
  if (h < 0) h = 0;
  ListWriter list(tags, VOTAG_ODD_QWORD);
  const int mbw = w / 16, mbh = h / 16;
  if (field == 0) {
    list.qword(eeDmaTag(DMA_TAG_CNT, 3, 0), 0);
    list.qword(gsGifTag(2, false, false, 0, GIF_PACKED, 1), GIF_REG_AD);
    list.ad(GS_BITBLTBUF, gsBitbltbuf(kDispTextureBlock, MAX_WIDTH / 64, SCE_GS_PSMCT32));
    list.ad(GS_TRXREG, gsTrxreg(16, 16));
    const uint32_t picture = physical(image, sizeof(VoData));
    for (int x = 0; x < mbw; ++x)
      for (int y = 0; y < mbh - 1; ++y) {  // the bottom row is not uploaded
        list.qword(eeDmaTag(DMA_TAG_CNT, 4, 0), 0);
        list.qword(gsGifTag(2, false, false, 0, GIF_PACKED, 1), GIF_REG_AD);
        list.ad(GS_TRXPOS, gsTrxpos(static_cast<uint32_t>(16 * x), static_cast<uint32_t>(16 * y)));
        list.ad(GS_TRXDIR, 0);
        list.qword(gsGifTag(64, false, false, 0, GIF_IMAGE, 0), 0);
        list.qword(eeDmaTag(DMA_TAG_REF, 64, picture + static_cast<uint32_t>((x * mbh + y) * 1024)), 0);
      }
  }
  // The screen rectangle, in primitive coordinates (the field buffer's
  // top-left corner at (1728, 1928)).
  int left, top, width, height;
  switch (g_movieMode) {
    case FULLSCREEN:
      left = 1728, top = 1928, width = 640, height = 240;
      break;
    case ACTUALSIZE:
      left = 2048 - w / 2, top = 2048 - (h / 2) / 2, width = w, height = h / 2;
      break;
    default: {
      const int scaled = w > 0 ? static_cast<int>(static_cast<float>(h) * (640.0f / static_cast<float>(w))) : 0;
      left = 1728, width = 640, height = scaled / 2;
      top = scaled == 448 ? 2048 - ((scaled + 32) / 2) / 2 : 2048 - (scaled / 2) / 2;
      break;
    }
  }
  if (w > 0 && h > 0) {
    list.qword(eeDmaTag(DMA_TAG_END, 9, 0), 0);
    list.qword(gsGifTag(8, true, false, 0, GIF_PACKED, 1), GIF_REG_AD);
    list.ad(GS_TEXFLUSH, 0);
    list.ad(GS_TEX1_1, gsTex1(1, 1));
    list.ad(GS_TEX0_1, gsTex0(kDispTextureBlock, MAX_WIDTH / 64, SCE_GS_PSMCT32, 10, 10, 0, 1));
    list.ad(GS_PRIM, gsPrim(GS_PRIM_SPRITE, false, true, false, false, false, true, false, false));
    list.ad(GS_UV, gsUv(0, 0));
    list.ad(GS_XYZ2, gsXyz2(fixed(left - 2), fixed(top), 0));
    list.ad(GS_UV, gsUv(fixed(w), fixed(h)));
    list.ad(GS_XYZ2, gsXyz2(fixed(left + width), fixed(top + height), 0));
  } else {
    list.qword(eeDmaTag(DMA_TAG_END, 0, 0), 0);  // nothing to draw
  }
}

int vblankHandler(int) {
  oddeven = (*eeRegister(GS_CSR) & GS_CSR_FIELD) ? 1 : 0;
  if (!isCountVblank) {
    ExitHandler();
    return 0;
  }
  ++vblankCount;
  handler_error = sceGsSyncPath(1, 0);
  if (handler_error) {
    ExitHandler();
    return 0;
  }
  VoTag* tag = voBufGetTag(&voBuf);
  if (!tag) {
    ++frd;
    ExitHandler();
    return 0;
  }
  sceGsSetHalfOffset(oddeven ? &mpegdb.draw1 : &mpegdb.draw0, 2048, 2048, static_cast<short>(oddeven ^ 1));
  if (oddeven == 0 && tag->status == VOBUF_STATUS_FULL) {
    sceGsSwapDBuff(&mpegdb, 0);
    sceGsSyncPath(0, 0);
    sendChain(tag->v);
    tag->status = VOBUF_STATUS_TOPDONE;
  } else if (oddeven == 1 && tag->status == VOBUF_STATUS_TOPDONE) {
    sceGsSwapDBuff(&mpegdb, 1);
    sceGsSyncPath(0, 0);
    sendChain(tag->v + 2 * VOTAG_ODD_QWORD);
    tag->status = VOBUF_STATUS_;
    isFrameEnd = 1;
  }
  ExitHandler();
  return 0;
}

int handler_endimage(int) {
  if (isFrameEnd) {
    voBufDecCount(&voBuf);
    isFrameEnd = 0;
  }
  EI();
  return 0;
}

void startDisplay(int waitEven) {
  while (sceGsSyncV(0) == waitEven) {
  }
  frd = 0;
  vblankCount = 0;
  isCountVblank = 1;
}

void endDisplay() {
  isCountVblank = 0;
  frd = 0;
}
