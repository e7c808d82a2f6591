// The GS model: local memory, the GIF's packet reader, sprites, host-to-local
// transfers and the display of fields (see eegs.h and docs/gs-model.md).
//
// The GIF reads a packet as a stream of quadwords: a GIF tag, then its
// loops. In packed mode each loop has NREG quadwords, one per register
// descriptor of the tag (A+D writes the register named in bits 64-71 with
// bits 0-63; PRIM, RGBAQ, UV, XYZF2 and XYZ2 unpack their quadword; NOP
// writes nothing); reglist mode packs two 64-bit register values per
// quadword; image mode hands its loops' quadwords to the host-to-local
// transfer that TRXDIR started. A packet may arrive in pieces (one DMA
// element at a time): the reader keeps its place between them.
//
// Drawing. A write to XYZ2 (or XYZF2) adds a vertex with the current colour
// and texture coordinates; a sprite is drawn when its second vertex arrives.
// Other primitive types are recorded and draw nothing. A sprite covers the
// pixels whose centres lie in [x0, x1) x [y0, y1) (window coordinates:
// primitive coordinates minus XYOFFSET, in 1/16 pixel), within the scissor.
// Textured, each pixel's texture coordinate is interpolated at its centre
// from the sprite's two corners and the texel fetched nearest (MMAG 0) or
// bilinear (MMAG 1) with four-bit weights, texel centres at (i + 0.5).
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "HostDisplay.h"
#include "HostFault.h"
#include "HostTrace.h"
#include "eegs.h"
#include "eehwPrivate.h"
#include "eekernel.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define EEGS_WIDE_LANES 1
#endif

namespace {

constexpr int kFieldWidth = 640;
constexpr int kFieldHeight = 240;
constexpr uint32_t kMemoryMask = kGsMemoryBytes - 1;

struct Vertex {
  int32_t x, y;  // primitive coordinates, 1/16 pixel
  uint32_t u, v;  // texel coordinates, 1/16 texel
  uint8_t rgba[4];
};

struct Gs {
  // Pixels: the local memory and the display's fields (first, so that a
  // reset can leave them alone when nothing wrote them since the last one).
  uint8_t memory[kGsMemoryBytes];
  uint8_t evenField[kFieldWidth * kFieldHeight * 4];
  uint8_t oddField[kFieldWidth * kFieldHeight * 4];
  uint8_t frame[kFieldWidth * 2 * kFieldHeight * 4];
  // Everything from here on is cleared by every reset.
  uint64_t regs[128];
  // Privileged registers (64 bits; eeRegister sees the low half).
  uint64_t pmode, smode2, dispfb1, display1;
  uint64_t blanks;  // blanks seen (CSR FIELD = blanks & 1)
  // GIF reader.
  uint64_t tagRegs;
  uint32_t loopsLeft;
  uint32_t nreg;
  uint32_t regIndex;
  uint32_t flg;
  bool inPacket;
  // Drawing.
  Vertex queue[2];
  int queued;
  // Host-to-local transfer.
  bool trxActive;
  uint32_t trxX, trxY;
  // Display.
  bool owner;
  bool haveEven;
  // Some packet or field may have written the pixels since the last reset.
  bool pixelsTouched;
  uint64_t sprites;
  uint64_t frames;
};

std::mutex g_lock;
Gs* g_gs = nullptr;
// Pixels are discarded (eeGsSetPixelsDiscarded): a setting of the process,
// which resets leave as it is.
std::atomic<bool> g_discardPixels{false};

bool discarding() { return g_discardPixels.load(std::memory_order_relaxed); }

Gs& gs() {
  if (!g_gs) {
    g_gs = new Gs;  // host memory for the program's life; the model is one
    std::memset(g_gs, 0, sizeof(Gs));
  }
  return *g_gs;
}

uint32_t bits(uint64_t value, int from, int count) {
  return static_cast<uint32_t>((value >> from) & ((uint64_t{1} << count) - 1));
}

uint8_t* at(Gs& g, uint32_t byteAddress) { return g.memory + (byteAddress & kMemoryMask); }

// ---- host-to-local transfers ---------------------------------------------------------------------

void startTransfer(Gs& g) {
  g.trxActive = bits(g.regs[GS_TRXDIR], 0, 2) == 0;
  g.trxX = g.trxY = 0;
}

void imageQuadword(Gs& g, const uint8_t* qw) {
  if (!g.trxActive) return;
  g.pixelsTouched = true;
  const uint64_t blt = g.regs[GS_BITBLTBUF];
  const uint32_t dbp = bits(blt, 32, 14), dbw = bits(blt, 48, 6) * 64, dpsm = bits(blt, 56, 6);
  const uint64_t pos = g.regs[GS_TRXPOS];
  const uint32_t dsax = bits(pos, 32, 11), dsay = bits(pos, 48, 11);
  const uint64_t reg = g.regs[GS_TRXREG];
  const uint32_t rrw = bits(reg, 0, 12), rrh = bits(reg, 32, 12);
  if (dpsm != SCE_GS_PSMCT32 || rrw == 0 || rrh == 0) {
    g.trxActive = false;
    return;
  }
  if (g.trxX + 4 <= rrw) {
    const uint32_t address = dbp * 256 + ((dsay + g.trxY) * dbw + dsax + g.trxX) * 4;
    if (address + 16 <= kGsMemoryBytes) {
      std::memcpy(g.memory + address, qw, 16);
      g.trxX += 4;
      if (g.trxX == rrw) {
        g.trxX = 0;
        if (++g.trxY == rrh) g.trxActive = false;
      }
      return;
    }
  }
  for (int i = 0; i < 4 && g.trxActive; ++i) {
    const uint32_t x = dsax + g.trxX, y = dsay + g.trxY;
    std::memcpy(at(g, dbp * 256 + (y * dbw + x) * 4), qw + i * 4, 4);
    if (++g.trxX == rrw) {
      g.trxX = 0;
      if (++g.trxY == rrh) g.trxActive = false;
    }
  }
}

// A run of `n` quadwords of one image packet: whole pieces of a row copied
// at once where the transfer is 32-bit with rows of whole quadwords (every
// quadword then lands where imageQuadword would put it), else one quadword
// at a time.
void imageQuadwords(Gs& g, const uint8_t* qw, size_t n) {
  g.pixelsTouched = true;
  const uint64_t blt = g.regs[GS_BITBLTBUF];
  const uint32_t dbp = bits(blt, 32, 14), dbw = bits(blt, 48, 6) * 64, dpsm = bits(blt, 56, 6);
  const uint64_t pos = g.regs[GS_TRXPOS];
  const uint32_t dsax = bits(pos, 32, 11), dsay = bits(pos, 48, 11);
  const uint64_t reg = g.regs[GS_TRXREG];
  const uint32_t rrw = bits(reg, 0, 12), rrh = bits(reg, 32, 12);
  const bool rows = dpsm == SCE_GS_PSMCT32 && rrw != 0 && rrh != 0 && rrw % 4 == 0;
  while (n > 0 && g.trxActive) {
    if (rows && g.trxX == 0) {
      // Whole rows (a macroblock's are 64 bytes: copied inline).
      const uint32_t q = rrw / 4;
      // The rows here and still to come, when all of them lie inside
      // memory: copied a row apart without further tests.
      const size_t whole = std::min<size_t>(n / q, rrh - g.trxY);
      const uint64_t first = uint64_t{dbp} * 256 + (uint64_t{dsay + g.trxY} * dbw + dsax) * 4;
      if (whole > 0 && first + (whole - 1) * uint64_t{dbw} * 4 + q * 16 <= kGsMemoryBytes) {
        uint8_t* row = g.memory + first;
        const size_t rowBytes = size_t{dbw} * 4;
        if (q == 4)
          for (size_t r = 0; r < whole; ++r, row += rowBytes, qw += 64) std::memcpy(row, qw, 64);
        else
          for (size_t r = 0; r < whole; ++r, row += rowBytes, qw += 16 * size_t{q}) std::memcpy(row, qw, size_t{q} * 16);
        n -= whole * q;
        g.trxY += static_cast<uint32_t>(whole);
        if (g.trxY == rrh) g.trxActive = false;
      }
      while (n >= q && g.trxActive) {
        const uint32_t address = dbp * 256 + ((dsay + g.trxY) * dbw + dsax) * 4;
        if (uint64_t{address} + q * 16 > kGsMemoryBytes) break;
        if (q == 4)
          std::memcpy(g.memory + address, qw, 64);
        else
          std::memcpy(g.memory + address, qw, size_t{q} * 16);
        qw += 16 * size_t{q};
        n -= q;
        if (++g.trxY == rrh) g.trxActive = false;
      }
      if (n == 0 || !g.trxActive) break;
    }
    if (rows) {
      const size_t k = std::min<size_t>(n, (rrw - g.trxX) / 4);
      const uint32_t address = dbp * 256 + ((dsay + g.trxY) * dbw + dsax + g.trxX) * 4;
      if (uint64_t{address} + k * 16 <= kGsMemoryBytes) {
        std::memcpy(g.memory + address, qw, k * 16);
        g.trxX += static_cast<uint32_t>(4 * k);
        if (g.trxX == rrw) {
          g.trxX = 0;
          if (++g.trxY == rrh) g.trxActive = false;
        }
        qw += 16 * k;
        n -= k;
        continue;
      }
    }
    imageQuadword(g, qw);
    qw += 16;
    --n;
  }
}

// ---- sprites ---------------------------------------------------------------------------------------

int64_t floorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// First pixel whose centre (p + 0.5) is at or after `edge` (1/16 units).
int64_t firstPixel(int64_t edge) { return floorDiv(edge - 8 + 15, 16); }

uint32_t wrapCoordinate(int64_t c, uint32_t size, uint32_t mode) {
  if (mode == 1) return static_cast<uint32_t>(c < 0 ? 0 : c >= size ? size - 1 : c);
  return static_cast<uint32_t>(c & (size - 1));
}

// A texel's four bytes in the four 16-bit lanes of a word, first byte lowest.
inline uint64_t lanes(uint32_t t) {
  return uint64_t{t & 0xFF} | uint64_t{(t >> 8) & 0xFF} << 16 | uint64_t{(t >> 16) & 0xFF} << 32 |
         uint64_t{t >> 24} << 48;
}

// The compiler's own vectors (GCC and Clang), on any processor: eight
// 16-bit lanes, sixteen bytes, four words. Lane arithmetic wraps modulo the
// lane's size.
typedef uint16_t U16x8 __attribute__((vector_size(16)));
typedef uint8_t U8x16 __attribute__((vector_size(16)));
typedef uint32_t U32x4 __attribute__((vector_size(16)));

// Bytes 0-7 (8-15) of `v` in 16-bit lanes: each byte interleaved with a
// zero byte above it. (A cast between vectors of one size keeps the bytes.)
inline U16x8 widenLow(U8x16 v) {
  const U8x16 zero = {};
  return (U16x8)__builtin_shufflevector(v, zero, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
}
inline U16x8 widenHigh(U8x16 v) {
  const U8x16 zero = {};
  return (U16x8)__builtin_shufflevector(v, zero, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
}

inline U16x8 load16(const void* p) {
  U16x8 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// A bilinear decal row's pixels `width` wide, from its blended columns (see
// drawSprite and blendRow).
struct RowPlan {
  std::vector<uint32_t> left;   // pixel i mixes columns left[i] and left[i] + 1
  std::vector<uint8_t> fx;      // with weights 16 - fx[i] and fx[i]
  std::vector<U16x8> weights;   // fx of pixels 2k and 2k + 1, each in four lanes
  std::vector<U16x8> leftWeights;  // 16 - fx the same way
  // Group k of four pixels reads columns left[4k] + 0 .. 4 when runEnd[k] >
  // k; runEnd[k] is then the first group from k on that does not (or the
  // number of groups). A group that does not has runEnd[k] == k.
  std::vector<uint32_t> runEnd;
};

void planRow(RowPlan& plan, int64_t width) {
  const size_t n = static_cast<size_t>(width);
  plan.weights.assign((n + 1) / 2, U16x8{});
  plan.leftWeights.assign((n + 1) / 2, U16x8{});
  for (size_t i = 0; i < n; ++i)
    for (int k = 0; k < 4; ++k) {
      plan.weights[i / 2][(i % 2) * 4 + k] = plan.fx[i];
      plan.leftWeights[i / 2][(i % 2) * 4 + k] = static_cast<uint16_t>(16 - plan.fx[i]);
    }
  const size_t groups = n / 4;
  plan.runEnd.assign(groups, 0);
  for (size_t k = groups; k-- > 0;) {
    const uint32_t* l = &plan.left[4 * k];
    const bool run = l[1] == l[0] + 1 && l[2] == l[0] + 2 && l[3] == l[0] + 3;
    const bool nextRuns = k + 1 < groups && plan.runEnd[k + 1] > k + 1;
    plan.runEnd[k] = static_cast<uint32_t>(!run ? k : nextRuns ? plan.runEnd[k + 1] : k + 1);
  }
}

// One pixel: the column sums' high bytes, alpha `alpha`.
inline uint32_t blendPixel(const uint64_t* columns, uint32_t left, uint64_t f, uint32_t alpha) {
  const uint64_t sum = columns[left] * (16 - f) + columns[left + 1] * f;
  return static_cast<uint32_t>((sum >> 8) & 0xFF) | static_cast<uint32_t>((sum >> 24) & 0xFF) << 8 |
         static_cast<uint32_t>((sum >> 40) & 0xFF) << 16 | alpha;
}

inline void storePixel(uint8_t* out, uint32_t pixel) { std::memcpy(out, &pixel, 4); }

// One row of a bilinear decal sprite from its blended columns: pixel i mixes
// columns left[i] and left[i] + 1 with weights 16 - fx[i] and fx[i]; red,
// green and blue are the sums' high bytes, alpha is `alpha`. `columns` has an
// entry past every left[i] + 1 it is read at.
//
// Four pixels at a time where they read four neighbouring columns (the
// common case: a picture drawn about its own size): the columns of pixels i
// and i + 1 are one 16-byte load, their right-hand columns the load one
// column on. A pixel's sum is (16 - f) a + f b = 16 a + f (b - a) in 16-bit
// lanes: the true sum is at most 16 x 4,080 = 65,280, so the lanes' modular
// arithmetic gives it exactly. Other groups take the one-pixel form.
void blendRow(const uint64_t* __restrict columns, const RowPlan& plan, int64_t width, uint32_t alpha,
              uint8_t* __restrict out) {
  const uint32_t* left = plan.left.data();
  const uint8_t* fx = plan.fx.data();
  const U16x8* weights = plan.weights.data();
  const uint32_t* runEnd = plan.runEnd.data();
  const U32x4 keep = {0x00FFFFFFu, 0x00FFFFFFu, 0x00FFFFFFu, 0x00FFFFFFu};
  const U32x4 alphas = {alpha, alpha, alpha, alpha};
  const size_t n = static_cast<size_t>(width), groups = n / 4;
  size_t k = 0;
  while (k < groups) {
    // A stretch of groups that each read four neighbouring columns: four
    // pixels from the loads at c, columns c, c + 1 (pixels 4k, 4k + 1) and
    // c + 2, c + 3 (pixels 4k + 2, 4k + 3), each pair's right-hand columns
    // one column on.
    for (const size_t end = runEnd[k]; k < end; ++k) {
      const uint64_t* c = columns + left[4 * k];
      const U16x8 a0 = load16(c), b0 = load16(c + 1), a1 = load16(c + 2), b1 = load16(c + 3);
      const U16x8 s0 = ((a0 << 4) + (b0 - a0) * weights[2 * k]) >> 8;
      const U16x8 s1 = ((a1 << 4) + (b1 - a1) * weights[2 * k + 1]) >> 8;
      const U8x16 bytes =
          __builtin_shufflevector((U8x16)s0, (U8x16)s1, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
      const U32x4 pixels = ((U32x4)bytes & keep) | alphas;
      std::memcpy(out + 16 * k, &pixels, sizeof pixels);
    }
    if (k == groups) break;
    // A group that does not: one pixel at a time.
    for (size_t i = 4 * k; i < 4 * k + 4; ++i) storePixel(out + i * 4, blendPixel(columns, left[i], fx[i], alpha));
    ++k;
  }
  for (size_t i = 4 * groups; i < n; ++i) storePixel(out + i * 4, blendPixel(columns, left[i], fx[i], alpha));
}

// A row's two texture rows blended column by column: (16 - fv) x top + fv x
// bottom in 16-bit lanes (at most 16 x 255 each), as 16 top + fv (bottom -
// top) four columns at a time (exact in the lanes' modular arithmetic, as in
// blendRow).
void blendColumns(const uint8_t* top, const uint8_t* bottom, size_t n, uint64_t fv, uint64_t* __restrict columns) {
  size_t c = 0;
  const U16x8 w = {static_cast<uint16_t>(fv), static_cast<uint16_t>(fv), static_cast<uint16_t>(fv),
                   static_cast<uint16_t>(fv), static_cast<uint16_t>(fv), static_cast<uint16_t>(fv),
                   static_cast<uint16_t>(fv), static_cast<uint16_t>(fv)};
  for (; c + 4 <= n; c += 4) {
    U8x16 t, b;
    std::memcpy(&t, top + c * 4, 16);
    std::memcpy(&b, bottom + c * 4, 16);
    const U16x8 t0 = widenLow(t), t1 = widenHigh(t), b0 = widenLow(b), b1 = widenHigh(b);
    const U16x8 low = (t0 << 4) + (b0 - t0) * w, high = (t1 << 4) + (b1 - t1) * w;
    std::memcpy(columns + c, &low, 16);
    std::memcpy(columns + c + 2, &high, 16);
  }
  for (; c < n; ++c) {
    uint32_t t, b;
    std::memcpy(&t, top + c * 4, 4);
    std::memcpy(&b, bottom + c * 4, 4);
    columns[c] = lanes(t) * (16 - fv) + lanes(b) * fv;
  }
}

#if defined(EEGS_WIDE_LANES)
// blendColumns and blendRow in 256-bit lanes: the same sums, four columns
// (four pixels) an instruction. Only called where the processor has AVX2.
__attribute__((target("avx2"))) void blendColumnsWide(const uint8_t* top, const uint8_t* bottom, size_t n,
                                                      uint64_t fv, uint64_t* __restrict columns) {
  const __m256i w = _mm256_set1_epi16(static_cast<short>(fv));
  size_t c = 0;
  // Eight columns a turn while they last, then four.
  for (; c + 8 <= n; c += 8) {
    const __m256i t0 = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top + c * 4)));
    const __m256i b0 = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + c * 4)));
    const __m256i t1 = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top + c * 4 + 16)));
    const __m256i b1 = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + c * 4 + 16)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(columns + c),
                        _mm256_add_epi16(_mm256_slli_epi16(t0, 4), _mm256_mullo_epi16(_mm256_sub_epi16(b0, t0), w)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(columns + c + 4),
                        _mm256_add_epi16(_mm256_slli_epi16(t1, 4), _mm256_mullo_epi16(_mm256_sub_epi16(b1, t1), w)));
  }
  for (; c + 4 <= n; c += 4) {
    const __m256i t = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top + c * 4)));
    const __m256i b = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + c * 4)));
    const __m256i sum = _mm256_add_epi16(_mm256_slli_epi16(t, 4), _mm256_mullo_epi16(_mm256_sub_epi16(b, t), w));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(columns + c), sum);
  }
  for (; c < n; ++c) {
    uint32_t t, b;
    std::memcpy(&t, top + c * 4, 4);
    std::memcpy(&b, bottom + c * 4, 4);
    columns[c] = lanes(t) * (16 - fv) + lanes(b) * fv;
  }
}

// Group k's four pixels' sums >> 8 (see blendRowWide), as (16 - f) a + f b:
// the same integer as 16 a + f (b - a), at most 65,280, so exact in the
// lanes either way.
__attribute__((target("avx2"))) inline __m256i groupSums(const uint64_t* columns, const uint32_t* left,
                                                         const U16x8* weights, const U16x8* leftWeights, size_t k) {
  const uint64_t* c = columns + left[4 * k];
  const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c));
  const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + 1));
  const __m256i f = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + 2 * k));
  const __m256i g = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(leftWeights + 2 * k));
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, g), _mm256_mullo_epi16(b, f)), 8);
}

// Groups k and k + 1 (eight pixels) into out, their fourth bytes from
// `alphas` where `alphaBytes` marks them.
__attribute__((target("avx2"))) inline void twoGroups(const uint64_t* columns, const uint32_t* left, const U16x8* weights,
                                                      const U16x8* leftWeights, size_t k, __m256i alphas,
                                                      __m256i alphaBytes, uint8_t* out) {
  const __m256i bytes = _mm256_permute4x64_epi64(
      _mm256_packus_epi16(groupSums(columns, left, weights, leftWeights, k),
                          groupSums(columns, left, weights, leftWeights, k + 1)),
      0xD8);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 16 * k), _mm256_blendv_epi8(bytes, alphas, alphaBytes));
}

__attribute__((target("avx2"))) void blendRowWide(const uint64_t* __restrict columns, const RowPlan& plan,
                                                  int64_t width, uint32_t alpha, uint8_t* __restrict out) {
  const uint32_t* left = plan.left.data();
  const uint8_t* fx = plan.fx.data();
  const U16x8* weights = plan.weights.data();
  const U16x8* leftWeights = plan.leftWeights.data();
  const uint32_t* runEnd = plan.runEnd.data();
  const __m128i keep = _mm_set1_epi32(0x00FFFFFF);
  const __m128i alphas = _mm_set1_epi32(static_cast<int>(alpha));
  // Each pixel's fourth byte taken from alphas2 (the mask's byte with its
  // top bit set), the other three from the sums.
  const __m256i alphaBytes = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i alphas2 = _mm256_set1_epi32(static_cast<int>(alpha));
  const size_t n = static_cast<size_t>(width), groups = n / 4;
  size_t k = 0;
  while (k < groups) {
    // Pixels 4k .. 4k + 3 read columns c .. c + 3 and, on their right, c + 1
    // .. c + 4; their weights are weights[2k] and weights[2k + 1] side by side.
    const size_t end = runEnd[k];
    // Two groups at once: each lane is at most 255, so packing gives the
    // bytes (per 128-bit half: group k's pixels, then group k + 1's), and the
    // eight-byte pieces are put back in pixel order.
    for (; k + 4 <= end; k += 4) {
      twoGroups(columns, left, weights, leftWeights, k, alphas2, alphaBytes, out);
      twoGroups(columns, left, weights, leftWeights, k + 2, alphas2, alphaBytes, out);
    }
    for (; k + 2 <= end; k += 2) twoGroups(columns, left, weights, leftWeights, k, alphas2, alphaBytes, out);
    for (; k < end; ++k) {
      const __m256i bytes = _mm256_permute4x64_epi64(
          _mm256_packus_epi16(groupSums(columns, left, weights, leftWeights, k), _mm256_setzero_si256()), 0xD8);
      const __m128i pixels = _mm_or_si128(_mm_and_si128(_mm256_castsi256_si128(bytes), keep), alphas);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * k), pixels);
    }
    if (k == groups) break;
    for (size_t i = 4 * k; i < 4 * k + 4; ++i) storePixel(out + i * 4, blendPixel(columns, left[i], fx[i], alpha));
    ++k;
  }
  for (size_t i = 4 * groups; i < n; ++i) storePixel(out + i * 4, blendPixel(columns, left[i], fx[i], alpha));
}

bool processorHasWideLanes() { return __builtin_cpu_supports("avx2"); }
#else
bool processorHasWideLanes() { return false; }
#endif

std::atomic<bool> g_wideLanes{processorHasWideLanes()};

// A sprite's per-column and per-row tables, kept from one sprite to the
// next so that drawing allocates nothing once they are large enough (the
// model's lock is held while a sprite is drawn).
struct SpriteScratch {
  std::vector<uint32_t> s0, s1;
  std::vector<uint8_t> fu;
  std::vector<uint64_t> blend;
  RowPlan plan;
};
SpriteScratch g_scratch;

void drawSprite(Gs& g, const Vertex& a, const Vertex& b) {
  ++g.sprites;
  if (discarding()) return;
  g.pixelsTouched = true;
  const uint64_t frame = g.regs[GS_FRAME_1];
  const uint32_t fbp = bits(frame, 0, 9), fbw = bits(frame, 16, 6) * 64, psm = bits(frame, 24, 6);
  if (psm != SCE_GS_PSMCT32 || fbw == 0) return;
  const uint64_t off = g.regs[GS_XYOFFSET_1];
  const int64_t ofx = bits(off, 0, 16), ofy = bits(off, 32, 16);
  const Vertex* v0 = &a;
  const Vertex* v1 = &b;
  int64_t x0 = v0->x - ofx, x1 = v1->x - ofx, y0 = v0->y - ofy, y1 = v1->y - ofy;
  int64_t u0 = v0->u, u1 = v1->u, t0 = v0->v, t1 = v1->v;
  if (x1 < x0) {
    std::swap(x0, x1);
    std::swap(u0, u1);
  }
  if (y1 < y0) {
    std::swap(y0, y1);
    std::swap(t0, t1);
  }
  if (x1 == x0 || y1 == y0) return;
  const uint64_t sc = g.regs[GS_SCISSOR_1];
  int64_t px0 = firstPixel(x0), px1 = firstPixel(x1), py0 = firstPixel(y0), py1 = firstPixel(y1);
  px0 = std::max<int64_t>(px0, bits(sc, 0, 11));
  px1 = std::min<int64_t>(px1, int64_t{bits(sc, 16, 11)} + 1);
  py0 = std::max<int64_t>(py0, bits(sc, 32, 11));
  py1 = std::min<int64_t>(py1, int64_t{bits(sc, 48, 11)} + 1);
  if (px0 >= px1 || py0 >= py1) return;

  const uint64_t prim = g.regs[GS_PRIM];
  const bool textured = bits(prim, 4, 1) != 0;
  const uint64_t tex0 = g.regs[GS_TEX0_1];
  const uint32_t tbp = bits(tex0, 0, 14), tbw = bits(tex0, 14, 6) * 64, tpsm = bits(tex0, 20, 6);
  const uint32_t tw = 1u << bits(tex0, 26, 4), th = 1u << bits(tex0, 30, 4);
  const bool tcc = bits(tex0, 34, 1) != 0;
  const uint32_t tfx = bits(tex0, 35, 2);
  const bool bilinear = bits(g.regs[GS_TEX1_1], 5, 1) != 0;
  const uint32_t wms = bits(g.regs[GS_CLAMP_1], 0, 2), wmt = bits(g.regs[GS_CLAMP_1], 2, 2);
  if (textured && tpsm != SCE_GS_PSMCT32) return;
  const uint8_t* flat = v1->rgba;
  const uint32_t rowBytes = fbw * 4;
  const bool frameInside = (uint64_t{fbp} * 8192 + (uint64_t(py1) * fbw + uint64_t(px1)) * 4) <= kGsMemoryBytes;

  if (!textured) {
    if (frameInside) {
      // Inside memory: each row is the colour's word repeated.
      // Four pixels at a time, then the rest of the row one by one.
      uint32_t word;
      std::memcpy(&word, flat, 4);
      const U32x4 four = {word, word, word, word};
      for (int64_t py = py0; py < py1; ++py) {
        uint8_t* row = g.memory + fbp * 8192 + static_cast<uint32_t>(py) * rowBytes + static_cast<uint32_t>(px0) * 4;
        int64_t px = px0;
        for (; px + 4 <= px1; px += 4, row += 16) std::memcpy(row, &four, 16);
        for (; px < px1; ++px, row += 4) std::memcpy(row, &word, 4);
      }
      return;
    }
    for (int64_t py = py0; py < py1; ++py)
      for (int64_t px = px0; px < px1; ++px)
        std::memcpy(at(g, fbp * 8192 + static_cast<uint32_t>(py) * rowBytes + static_cast<uint32_t>(px) * 4), flat, 4);
    return;
  }

  // Texture coordinates at pixel centres, 1/16 texel: columns once for the
  // whole sprite, rows once per row.
  const int64_t width = px1 - px0;
  SpriteScratch& scratch = g_scratch;
  std::vector<uint32_t>& s0 = scratch.s0;
  std::vector<uint32_t>& s1 = scratch.s1;
  std::vector<uint8_t>& fu = scratch.fu;
  s0.assign(static_cast<size_t>(width), 0);
  s1.assign(static_cast<size_t>(width), 0);
  fu.assign(static_cast<size_t>(width), 0);
  for (int64_t i = 0; i < width; ++i) {
    const int64_t tu = u0 + floorDiv(((px0 + i) * 16 + 8 - x0) * (u1 - u0), x1 - x0);
    if (bilinear) {
      const int64_t su = tu - 8, iu = floorDiv(su, 16);
      s0[i] = wrapCoordinate(iu, tw, wms);
      s1[i] = wrapCoordinate(iu + 1, tw, wms);
      fu[i] = static_cast<uint8_t>(su - iu * 16);
    } else {
      s0[i] = s1[i] = wrapCoordinate(floorDiv(tu, 16), tw, wms);
      fu[i] = 0;
    }
  }
  const uint32_t texBase = tbp * 256, texRow = tbw * 4;
  const bool texInside = uint64_t{texBase} + (uint64_t{th} * tbw + tw) * 4 <= kGsMemoryBytes;
  // The texture columns the sprite reads, when they are few enough to blend
  // each row's two texture rows once for all its pixels (see below).
  std::vector<uint64_t>& blend = scratch.blend;
  RowPlan& plan = scratch.plan;
  blend.clear();
  uint32_t blendFrom = 0, blendTo = 0;
  if (width > 0 && bilinear) {
    blendFrom = *std::min_element(s0.begin(), s0.end());
    blendTo = std::max(*std::max_element(s0.begin(), s0.end()), *std::max_element(s1.begin(), s1.end()));
    blendFrom = std::min(blendFrom, *std::min_element(s1.begin(), s1.end()));
    // Each pixel's right-hand column right after its left-hand one (no wrap
    // between them) and the columns within reach: blended once a row.
    bool neighbours = true;
    for (int64_t i = 0; i < width && neighbours; ++i) neighbours = s1[i] == s0[i] + 1 || (fu[i] == 0 && s1[i] == s0[i]);
    if (neighbours && blendTo - blendFrom < 2 * static_cast<uint64_t>(width) + 2) {
      blend.resize(blendTo - blendFrom + 2);
      plan.left.resize(static_cast<size_t>(width));
      for (int64_t i = 0; i < width; ++i) plan.left[i] = s0[i] - blendFrom;
      plan.fx.assign(fu.begin(), fu.end());
      planRow(plan, width);
    }
  }
  const bool wide = g_wideLanes.load(std::memory_order_relaxed);
  (void)wide;
  for (int64_t py = py0; py < py1; ++py) {
    const int64_t tv = t0 + floorDiv((py * 16 + 8 - y0) * (t1 - t0), y1 - y0);
    uint32_t r0, r1;
    int fv;
    if (bilinear) {
      const int64_t sv = tv - 8, iv = floorDiv(sv, 16);
      r0 = wrapCoordinate(iv, th, wmt);
      r1 = wrapCoordinate(iv + 1, th, wmt);
      fv = static_cast<int>(sv - iv * 16);
    } else {
      r0 = r1 = wrapCoordinate(floorDiv(tv, 16), th, wmt);
      fv = 0;
    }
    const uint32_t row0 = texBase + r0 * texRow, row1 = texBase + r1 * texRow;
    uint8_t* dst = frameInside ? g.memory + fbp * 8192 + static_cast<uint32_t>(py) * rowBytes + static_cast<uint32_t>(px0) * 4
                               : nullptr;
    const bool plainDecal = tfx == 1 && !tcc && texInside && dst;
    if (plainDecal && blend.size()) {
      // The row's two texture rows blended first, column by column, then
      // neighbouring columns: the same integer sums as the four-texel form
      // below, (16 - fx) * ((16 - fv) * t00 + fv * t01) + fx * ((16 - fv) *
      // t10 + fv * t11), so the same pixels. The four bytes in 16-bit lanes
      // of a 64-bit word: a column sum is at most 16 x 255, a pixel's at
      // most 256 x 255, so no lane overflows. The last entry stays 0: it is
      // only ever weighted 0.
#if defined(EEGS_WIDE_LANES)
      if (wide) {
        blendColumnsWide(g.memory + row0 + blendFrom * 4, g.memory + row1 + blendFrom * 4, blend.size() - 1,
                         static_cast<uint64_t>(fv), blend.data());
        blendRowWide(blend.data(), plan, width, uint32_t{flat[3]} << 24, dst);
        continue;
      }
#endif
      blendColumns(g.memory + row0 + blendFrom * 4, g.memory + row1 + blendFrom * 4, blend.size() - 1,
                   static_cast<uint64_t>(fv), blend.data());
      blendRow(blend.data(), plan, width, uint32_t{flat[3]} << 24, dst);
      continue;
    }
    if (plainDecal) {
      // The common case (the movie's texture): two channels at a time in
      // 16-bit lanes; the weights sum to 256, so no lane overflows.
      const uint32_t alpha = uint32_t{flat[3]} << 24;
      for (int64_t i = 0; i < width; ++i) {
        uint32_t t00, t10, t01, t11;
        std::memcpy(&t00, g.memory + row0 + s0[i] * 4, 4);
        std::memcpy(&t10, g.memory + row0 + s1[i] * 4, 4);
        std::memcpy(&t01, g.memory + row1 + s0[i] * 4, 4);
        std::memcpy(&t11, g.memory + row1 + s1[i] * 4, 4);
        const uint32_t fx = fu[i];
        const uint32_t w00 = (16 - fx) * (16 - fv), w10 = fx * (16 - fv), w01 = (16 - fx) * fv, w11 = fx * fv;
        const uint32_t rb = ((t00 & 0xFF00FF) * w00 + (t10 & 0xFF00FF) * w10 + (t01 & 0xFF00FF) * w01 +
                             (t11 & 0xFF00FF) * w11) >> 8 & 0xFF00FF;
        const uint32_t g8 = (((t00 >> 8) & 0xFF) * w00 + ((t10 >> 8) & 0xFF) * w10 + ((t01 >> 8) & 0xFF) * w01 +
                             ((t11 >> 8) & 0xFF) * w11) & 0xFF00;
        const uint32_t out = rb | g8 | alpha;
        std::memcpy(dst + i * 4, &out, 4);
      }
      continue;
    }
    for (int64_t i = 0; i < width; ++i) {
      uint8_t c[4];
      const uint8_t *t00, *t10, *t01, *t11;
      if (texInside) {
        t00 = g.memory + row0 + s0[i] * 4;
        t10 = g.memory + row0 + s1[i] * 4;
        t01 = g.memory + row1 + s0[i] * 4;
        t11 = g.memory + row1 + s1[i] * 4;
      } else {
        t00 = at(g, row0 + s0[i] * 4);
        t10 = at(g, row0 + s1[i] * 4);
        t01 = at(g, row1 + s0[i] * 4);
        t11 = at(g, row1 + s1[i] * 4);
      }
      const int fx = fu[i];
      const int w00 = (16 - fx) * (16 - fv), w10 = fx * (16 - fv), w01 = (16 - fx) * fv, w11 = fx * fv;
      for (int k = 0; k < 4; ++k) c[k] = static_cast<uint8_t>((t00[k] * w00 + t10[k] * w10 + t01[k] * w01 + t11[k] * w11) >> 8);
      uint8_t out[4];
      if (tfx == 1) {  // decal
        out[0] = c[0];
        out[1] = c[1];
        out[2] = c[2];
      } else {  // modulate (the other functions are not used here and modulate too)
        for (int k = 0; k < 3; ++k) {
          const int m = (c[k] * flat[k]) >> 7;
          out[k] = static_cast<uint8_t>(m > 255 ? 255 : m);
        }
      }
      out[3] = tcc ? c[3] : flat[3];
      if (dst)
        std::memcpy(dst + i * 4, out, 4);
      else
        std::memcpy(at(g, fbp * 8192 + static_cast<uint32_t>(py) * rowBytes + static_cast<uint32_t>(px0 + i) * 4), out, 4);
    }
  }
}

// ---- registers and vertices ------------------------------------------------------------------------

void vertexKick(Gs& g, uint64_t xyz, bool kick) {
  Vertex v;
  v.x = static_cast<int32_t>(bits(xyz, 0, 16));
  v.y = static_cast<int32_t>(bits(xyz, 16, 16));
  v.u = bits(g.regs[GS_UV], 0, 14);
  v.v = bits(g.regs[GS_UV], 16, 14);
  for (int k = 0; k < 4; ++k) v.rgba[k] = static_cast<uint8_t>(bits(g.regs[GS_RGBAQ], 8 * k, 8));
  if (g.queued == 2) g.queued = 0;
  g.queue[g.queued++] = v;
  if (!kick || g.queued < 2) return;
  if (bits(g.regs[GS_PRIM], 0, 3) == GS_PRIM_SPRITE) drawSprite(g, g.queue[0], g.queue[1]);
  g.queued = 0;
}

void writeGeneral(Gs& g, uint32_t address, uint64_t value) {
  address &= 0x7F;
  g.regs[address] = value;
  switch (address) {
    case GS_PRIM: g.queued = 0; break;
    case GS_XYZ2: vertexKick(g, value, true); break;
    case GS_XYZF2: vertexKick(g, (value & 0xFFFFFFFFull), true); break;
    case GS_TRXDIR: startTransfer(g); break;
    default: break;
  }
}

// One quadword of a packed loop, for register descriptor `reg`.
void packed(Gs& g, uint32_t reg, const uint8_t* qw) {
  uint64_t lo, hi;
  std::memcpy(&lo, qw, 8);
  std::memcpy(&hi, qw + 8, 8);
  switch (reg) {
    case 0x0: writeGeneral(g, GS_PRIM, lo & 0x7FF); break;
    case 0x1:
      writeGeneral(g, GS_RGBAQ, gsRgbaq(bits(lo, 0, 8), bits(lo, 32, 8), bits(hi, 0, 8), bits(hi, 32, 8)));
      break;
    case 0x3: writeGeneral(g, GS_UV, gsUv(bits(lo, 0, 14), bits(lo, 32, 14))); break;
    case 0x4:
    case 0x5: {
      const uint64_t xyz = gsXyz2(bits(lo, 0, 16), bits(lo, 32, 16), bits(hi, 4, 24));
      const bool noKick = bits(hi, 47, 1) != 0;
      g.regs[reg == 0x4 ? GS_XYZF2 : GS_XYZ2] = xyz;
      vertexKick(g, xyz, !noKick);
      break;
    }
    case 0xE: writeGeneral(g, bits(hi, 0, 8), lo); break;
    case 0xF: break;  // NOP
    default: writeGeneral(g, reg, lo); break;
  }
}

void gifQuadword(Gs& g, const uint8_t* qw) {
  if (g.loopsLeft == 0) {
    // A GIF tag.
    uint64_t tag;
    std::memcpy(&tag, qw, 8);
    std::memcpy(&g.tagRegs, qw + 8, 8);
    g.loopsLeft = bits(tag, 0, 15);
    g.flg = bits(tag, 58, 2);
    g.nreg = bits(tag, 60, 4);
    if (g.nreg == 0) g.nreg = 16;
    g.regIndex = 0;
    if (bits(tag, 46, 1)) writeGeneral(g, GS_PRIM, bits(tag, 47, 11));
    return;
  }
  if (g.flg == GIF_IMAGE || g.flg == 3) {
    if (!discarding()) imageQuadword(g, qw);
    --g.loopsLeft;
    return;
  }
  if (g.flg == GIF_PACKED) {
    packed(g, bits(g.tagRegs, 4 * static_cast<int>(g.regIndex), 4), qw);
    if (++g.regIndex == g.nreg) {
      g.regIndex = 0;
      --g.loopsLeft;
    }
    return;
  }
  // Reglist: two registers per quadword.
  for (int half = 0; half < 2 && g.loopsLeft > 0; ++half) {
    uint64_t value;
    std::memcpy(&value, qw + 8 * half, 8);
    const uint32_t reg = bits(g.tagRegs, 4 * static_cast<int>(g.regIndex), 4);
    if (reg != 0xE && reg != 0xF) writeGeneral(g, reg, value);
    if (++g.regIndex == g.nreg) {
      g.regIndex = 0;
      --g.loopsLeft;
    }
  }
}

void sendAd(Gs& g, const uint8_t* reg, const uint64_t* value, int count) {
  for (int i = 0; i < count; ++i) writeGeneral(g, reg[i], value[i]);
}

// ---- display ---------------------------------------------------------------------------------------

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixels are read as little-endian words");

void takeField(Gs& g, uint8_t* out) {
  const uint32_t fbp = bits(g.dispfb1, 0, 9), fbw = bits(g.dispfb1, 9, 6) * 64, psm = bits(g.dispfb1, 15, 5);
  if (psm != SCE_GS_PSMCT32 || fbw == 0) {
    std::memset(out, 0, kFieldWidth * kFieldHeight * 4);
    return;
  }
  for (int y = 0; y < kFieldHeight; ++y) {
    uint8_t* o = out + static_cast<size_t>(y) * kFieldWidth * 4;
    const uint32_t row = fbp * 8192 + static_cast<uint32_t>(y) * fbw * 4;
    if (row + kFieldWidth * 4 <= kGsMemoryBytes) {
      // Alpha 255: the fourth byte of each word on this little-endian host;
      // sixteen pixels (four groups of four) at a time.
      const uint8_t* in = g.memory + row;
      const U32x4 opaque = {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u};
      static_assert(kFieldWidth % 16 == 0, "a field row is whole groups of sixteen pixels");
      for (int x = 0; x < kFieldWidth; x += 16) {
        U32x4 a, b, c, d;
        std::memcpy(&a, in + x * 4, 16);
        std::memcpy(&b, in + x * 4 + 16, 16);
        std::memcpy(&c, in + x * 4 + 32, 16);
        std::memcpy(&d, in + x * 4 + 48, 16);
        a |= opaque, b |= opaque, c |= opaque, d |= opaque;
        std::memcpy(o + x * 4, &a, 16);
        std::memcpy(o + x * 4 + 16, &b, 16);
        std::memcpy(o + x * 4 + 32, &c, 16);
        std::memcpy(o + x * 4 + 48, &d, 16);
      }
    } else {
      for (int x = 0; x < kFieldWidth; ++x) std::memcpy(o + x * 4, at(g, row + static_cast<uint32_t>(x) * 4), 4);
      for (int x = 0; x < kFieldWidth; ++x) o[x * 4 + 3] = 255;
    }
  }
}

}  // namespace

namespace eehw {

bool setWideLanes(bool on) { return g_wideLanes.exchange(on && processorHasWideLanes()); }
bool wideLanes() { return g_wideLanes.load(std::memory_order_relaxed); }

}  // namespace eehw

// ---- the hardware side -------------------------------------------------------------------------------

namespace eegs {

namespace {

void gifQuadwordsLocked(const uint8_t* data, size_t quadwords) {
  Gs& g = gs();
  const bool discard = discarding();
  for (size_t i = 0; i < quadwords;) {
    if (g.loopsLeft > 0 && (g.flg == GIF_IMAGE || g.flg == 3)) {
      // The rest of an image packet (or as much of it as is here) at once.
      const size_t n = std::min<size_t>(g.loopsLeft, quadwords - i);
      if (!discard) imageQuadwords(g, data + i * 16, n);
      g.loopsLeft -= static_cast<uint32_t>(n);
      i += n;
      continue;
    }
    gifQuadword(g, data + i * 16);
    ++i;
  }
}

}  // namespace

void gifQuadwords(const uint8_t* data, size_t quadwords) {
  std::lock_guard<std::mutex> guard(g_lock);
  gifQuadwordsLocked(data, quadwords);
}

GifRun::GifRun() { g_lock.lock(); }
GifRun::~GifRun() { g_lock.unlock(); }
void GifRun::quadwords(const uint8_t* data, size_t quadwords) { gifQuadwordsLocked(data, quadwords); }

void fieldStart(uint64_t index) {
  std::lock_guard<std::mutex> guard(g_lock);
  gs().blanks = index;
}

void vblank(uint64_t index) {
  std::unique_lock<std::mutex> lock(g_lock);
  Gs& g = gs();
  g.blanks = index;
  if (!g.owner) return;
  const bool odd = (index & 1) != 0;
  if (discarding()) {
    // No field is taken: the frame is numbered and presented as it stands.
    if (odd) {
      ++g.frames;
      host::displayPresent(g.frame, kFieldWidth, 2 * kFieldHeight);
    }
    return;
  }
  g.pixelsTouched = true;  // a field is taken (and on an odd blank a frame woven)
  if (!odd) {
    takeField(g, g.evenField);
    g.haveEven = true;
    return;
  }
  if (host::displayPresenterCount() == 0) {
    // No one watches: the frame is numbered and not woven. (Every woven
    // frame is made whole from the last even field, which is always taken,
    // and this odd one, so nothing of a frame skipped here is seen later.)
    ++g.frames;
    host::displayPresent(g.frame, kFieldWidth, 2 * kFieldHeight);
    return;
  }
  takeField(g, g.oddField);
  for (int y = 0; y < kFieldHeight; ++y) {
    uint8_t* even = g.frame + static_cast<size_t>(2 * y) * kFieldWidth * 4;
    if (g.haveEven)
      std::memcpy(even, g.evenField + static_cast<size_t>(y) * kFieldWidth * 4, kFieldWidth * 4);
    else
      for (int x = 0; x < kFieldWidth; ++x) std::memcpy(even + x * 4, "\0\0\0\xff", 4);
    std::memcpy(even + kFieldWidth * 4, g.oddField + static_cast<size_t>(y) * kFieldWidth * 4, kFieldWidth * 4);
  }
  ++g.frames;
  host::displayPresent(g.frame, kFieldWidth, 2 * kFieldHeight);
}

bool ownsRegister(uint32_t address) { return address >= 0x12000000 && address < 0x12002000; }

uint32_t readRegister(uint32_t address) {
  std::lock_guard<std::mutex> guard(g_lock);
  Gs& g = gs();
  switch (address) {
    case GS_PMODE: return static_cast<uint32_t>(g.pmode);
    case GS_SMODE2: return static_cast<uint32_t>(g.smode2);
    case GS_DISPFB1: return static_cast<uint32_t>(g.dispfb1);
    case GS_DISPLAY1: return static_cast<uint32_t>(g.display1);
    case GS_CSR: return (g.blanks & 1) ? GS_CSR_FIELD : 0u;
    default: return 0;
  }
}

void writeRegister(uint32_t address, uint32_t value) {
  std::lock_guard<std::mutex> guard(g_lock);
  Gs& g = gs();
  switch (address) {
    case GS_PMODE: g.pmode = value; break;
    case GS_SMODE2: g.smode2 = value; break;
    case GS_DISPFB1: g.dispfb1 = value; break;
    case GS_DISPLAY1: g.display1 = value; break;
    default: break;
  }
}

void resetForTest() {
  std::lock_guard<std::mutex> guard(g_lock);
  Gs& g = gs();
  // Pixels nothing wrote since the last reset are still cleared.
  static_assert(offsetof(Gs, regs) == offsetof(Gs, frame) + sizeof(Gs::frame), "the pixels come first");
  const size_t from = g.pixelsTouched ? 0 : offsetof(Gs, regs);
  std::memset(reinterpret_cast<uint8_t*>(&g) + from, 0, sizeof(Gs) - from);
}

}  // namespace eegs

// ---- the graphics library ------------------------------------------------------------------------------

namespace {

uint32_t pagesOf(short psm, short w, short h) {
  const bool sixteen = psm == SCE_GS_PSMCT16 || psm == SCE_GS_PSMCT16S || psm == SCE_GS_PSMZ16S;
  const int pageHeight = sixteen ? 64 : 32;
  return static_cast<uint32_t>(((w + 63) / 64) * ((h + pageHeight - 1) / pageHeight));
}

void defaultDrawEnv(sceGsDrawEnv1* draw, short psm, short w, short h, uint32_t fbp, short ztest, short zpsm,
                    uint32_t zbp) {
  draw->frame1 = gsFrame(fbp, static_cast<uint32_t>((w + 63) / 64), static_cast<uint32_t>(psm));
  draw->zbuf1 = static_cast<uint64_t>(zbp & 0x1FF) | static_cast<uint64_t>(zpsm & 0xF) << 24 |
                static_cast<uint64_t>(ztest == SCE_GS_ZNOUSE) << 32;
  draw->xyoffset1 = gsXyoffset(static_cast<uint32_t>((2048 - w / 2) * 16), static_cast<uint32_t>((2048 - h / 2) * 16));
  draw->scissor1 = gsScissor(0, static_cast<uint32_t>(w - 1), 0, static_cast<uint32_t>(h - 1));
  draw->prmodecont = 1;
  draw->colclamp = 1;
  draw->dthe = 0;
  draw->test1 = ztest == SCE_GS_ZNOUSE ? 0 : (uint64_t{1} << 16 | uint64_t{1} << 17);
  draw->width = w;
  draw->height = h;
}

}  // namespace

int sceGsResetGraph(short mode, short inter, short omode, short ffmode) {
  host::traceCall("sceGsResetGraph", "%d, %d, %d, %d", mode, inter, omode, ffmode);
  std::lock_guard<std::mutex> guard(g_lock);
  Gs& g = gs();
  if (mode == 0) {
    std::memset(g.regs, 0, sizeof g.regs);
    g.loopsLeft = 0;
    g.queued = 0;
    g.trxActive = false;
    g.dispfb1 = g.display1 = 0;
    g.haveEven = false;
  }
  g.smode2 = static_cast<uint64_t>(inter & 1) | static_cast<uint64_t>(ffmode & 1) << 1;
  g.pmode = 1;
  g.owner = true;
  return 0;
}

void sceGsSetDefDBuff(sceGsDBuff* db, short psm, short w, short h, short ztest, short zpsm, short clear) {
  host::traceCall("sceGsSetDefDBuff", "%d, %d, %d, %d, %d, %d", psm, w, h, ztest, zpsm, clear);
  if (!db) return;
  std::memset(db, 0, sizeof *db);
  const uint32_t pages = pagesOf(psm, w, h);
  const uint32_t fbw = static_cast<uint32_t>((w + 63) / 64);
  for (int i = 0; i < 2; ++i) {
    sceGsDispEnv& d = db->disp[i];
    d.pmode = 1;
    d.smode2 = 0;
    d.dispfb = static_cast<uint64_t>(i * pages) | static_cast<uint64_t>(fbw) << 9 | static_cast<uint64_t>(psm & 0x1F) << 15;
    d.display = static_cast<uint64_t>(w - 1) << 32 | static_cast<uint64_t>(h - 1) << 44;
    d.bgcolor = 0;
  }
  defaultDrawEnv(&db->draw0, psm, w, h, 0, ztest, zpsm, 2 * pages);
  defaultDrawEnv(&db->draw1, psm, w, h, pages, ztest, zpsm, 2 * pages);
}

int sceGsPutDrawEnv(const sceGsDrawEnv1* draw) {
  if (!draw) return -1;
  const uint8_t regs[8] = {GS_FRAME_1, GS_ZBUF_1, GS_XYOFFSET_1, GS_SCISSOR_1, GS_PRMODECONT, GS_COLCLAMP, GS_DTHE, GS_TEST_1};
  const uint64_t values[8] = {draw->frame1, draw->zbuf1, draw->xyoffset1, draw->scissor1,
                              draw->prmodecont, draw->colclamp, draw->dthe, draw->test1};
  std::lock_guard<std::mutex> guard(g_lock);
  sendAd(gs(), regs, values, 8);
  return 0;
}

int sceGsSwapDBuff(sceGsDBuff* db, int id) {
  if (!db) return -1;
  id &= 1;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    Gs& g = gs();
    g.dispfb1 = db->disp[id].dispfb;
    g.display1 = db->disp[id].display;
  }
  return sceGsPutDrawEnv(id == 0 ? &db->draw0 : &db->draw1);
}

int sceGsSetDefDrawEnv(sceGsDrawEnv1* draw, short psm, short w, short h, short ztest, short zpsm) {
  if (!draw) return 0;
  defaultDrawEnv(draw, psm, w, h, 0, ztest, zpsm, pagesOf(psm, w, h));
  return 9;
}

int sceGsSetHalfOffset(sceGsDrawEnv1* draw, short centerx, short centery, short halfoff) {
  if (!draw) return -1;
  const int ofx = (centerx - draw->width / 2) * 16;
  const int ofy = (centery - draw->height / 2) * 16 - (halfoff ? 8 : 0);
  draw->xyoffset1 = gsXyoffset(static_cast<uint32_t>(ofx), static_cast<uint32_t>(ofy));
  return 0;
}

int sceGsSyncPath(int mode, unsigned short timeout) {
  (void)mode;
  (void)timeout;
  return host::faultShouldFail("sceGsSyncPath") ? 1 : 0;
}

const uint8_t* eeGsMemory() {
  std::lock_guard<std::mutex> guard(g_lock);
  return gs().memory;
}

uint64_t eeGsRegister(int address) {
  std::lock_guard<std::mutex> guard(g_lock);
  return gs().regs[address & 0x7F];
}

uint64_t eeGsSpritesDrawn() {
  std::lock_guard<std::mutex> guard(g_lock);
  return gs().sprites;
}

uint64_t eeGsFramesPresented() {
  std::lock_guard<std::mutex> guard(g_lock);
  return gs().frames;
}

void eeGsReleaseDisplay() {
  std::lock_guard<std::mutex> guard(g_lock);
  gs().owner = false;
}

bool eeGsOwnsDisplay() {
  std::lock_guard<std::mutex> guard(g_lock);
  return gs().owner;
}

bool eeGsSetPixelsDiscarded(bool on) { return g_discardPixels.exchange(on); }

void eeGsResetForTest() { eegs::resetForTest(); }
