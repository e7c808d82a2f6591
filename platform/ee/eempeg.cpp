// The MPEG library over libmpeg2 and the IPU model (see eempeg.h).
//
// How bytes travel. libmpeg2 asks for data (STATE_BUFFER) exactly when it has
// used all it was given; then the library reads what the IPU holds (at most
// the bit buffer and the FIFO) into a staging copy and gives libmpeg2 part
// of it. The part ends before the next picture start code, so that the
// time-stamp callback can be asked when that start code is the IPU's next
// byte, and before any tail that could begin a start code (00, 00 00,
// 00 00 01), whose meaning the next bytes decide. After every return of
// libmpeg2 the IPU is told how much it consumed (mpeg2_getpos), so its
// registers always show the decoder's place: the player's stop and restart
// callbacks, which save those registers and rewind the DMA by them, resume
// at exactly the first byte libmpeg2 had not read.
//
// Stamps. The answer of the time-stamp callback is kept in a small table and
// its index given to libmpeg2 as the picture's tag (mpeg2_tag_picture,
// which libmpeg2 attaches to the next picture whose start code follows);
// the output picture's tag finds its stamps again.
#include "eempeg.h"

#include <inttypes.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define EEMPEG_WIDE_LANES 1
#endif

extern "C" {
#include <mpeg2.h>
}

#include "HostFault.h"
#include "HostTrace.h"
#include "eedma.h"
#include "eehwPrivate.h"
#include "eeipu.h"
#include "eekernel.h"
#include "eememory.h"

namespace {

constexpr int kStrCallbacks = 8;
constexpr int kStamps = 64;

struct StrCallback {
  sceMpegStrType type;
  int channel;
  sceMpegCallback func;
  void* data;
};

// A frame buffer of our own (libmpeg2's custom buffers), so that every
// picture shown carries the size it was decoded at.
struct FrameBuffer {
  uint8_t* planes = nullptr;  // Y, then U, then V
  size_t capacity = 0;
  int width = 0, height = 0, chromaWidth = 0, chromaHeight = 0;
  bool used = false;
};
constexpr int kFrameBuffers = 6;

struct State {
  mpeg2dec_t* dec = nullptr;
  FrameBuffer fbuf[kFrameBuffers];
  const mpeg2_info_t* info = nullptr;
  sceMpegCallback cb[5] = {};
  void* cbData[5] = {};
  StrCallback str[kStrCallbacks] = {};
  int strCount = 0;
  // Feeding.
  uint8_t staging[kIpuHeldBytes];
  int given = 0;          // bytes of staging given to libmpeg2 in this round
  int reported = 0;       // of them, consumption told to the IPU
  uint64_t fed = 0;       // bytes libmpeg2 consumed since the stream began
  uint64_t endCodeAt = 0; // offset just past a sequence end code that was fed (0 none)
  uint64_t taggedAt = ~0ull;  // stream offset of the picture start code last tagged
  // Stamps by tag.
  int64_t stampPts[kStamps] = {};
  int64_t stampDts[kStamps] = {};
  uint32_t nextTag = 0;
  // Output.
  int outputs = 0;
  int decoded = 0;
  bool end = false;
};

State* state(sceMpeg* mp) { return mp ? static_cast<State*>(mp->sys) : nullptr; }

int call(sceMpeg* mp, State& s, sceMpegCbType type, sceMpegCbData* data) {
  if (!s.cb[type]) return 1;
  return s.cb[type](mp, data, s.cbData[type]);
}

void error(sceMpeg* mp, State& s, const char* message) {
  sceMpegCbData d;
  d.error = sceMpegCbDataError{sceMpegCbError, message};
  call(mp, s, sceMpegCbError, &d);
}

// Gives libmpeg2 a free buffer of the current sequence's size. False when
// none is free or memory runs out.
bool giveBuffer(State& s) {
  const mpeg2_sequence_t* seq = s.info->sequence;
  if (!seq) return false;
  for (FrameBuffer& f : s.fbuf) {
    if (f.used) continue;
    const size_t y = static_cast<size_t>(seq->width) * seq->height;
    const size_t c = static_cast<size_t>(seq->chroma_width) * seq->chroma_height;
    if (f.capacity < y + 2 * c) {
      std::free(f.planes);
      f.planes = static_cast<uint8_t*>(std::calloc(1, y + 2 * c));
      f.capacity = f.planes ? y + 2 * c : 0;
      if (!f.planes) return false;
    }
    f.width = static_cast<int>(seq->width);
    f.height = static_cast<int>(seq->height);
    f.chromaWidth = static_cast<int>(seq->chroma_width);
    f.chromaHeight = static_cast<int>(seq->chroma_height);
    f.used = true;
    uint8_t* planes[3] = {f.planes, f.planes + y, f.planes + y + c};
    mpeg2_set_buf(s.dec, planes, &f);
    return true;
  }
  return false;
}

void releaseBuffers(State& s) {
  for (FrameBuffer& f : s.fbuf) {
    std::free(f.planes);
    f = FrameBuffer{};
  }
}

void accelOnce() {
  static const uint32_t accel = mpeg2_accel(0);  // plain C everywhere: the same pictures on every host
  (void)accel;
}

// Tells the IPU what libmpeg2 has consumed of the staging copy so far.
void report(State& s) {
  if (s.given == 0) return;
  const int left = mpeg2_getpos(s.dec);
  const int consumed = s.given - (left < 0 ? 0 : left);
  if (consumed > s.reported) {
    eeIpuConsume(consumed - s.reported);
    s.fed += static_cast<uint64_t>(consumed - s.reported);
    s.reported = consumed;
  }
}

// The start code (00 00 01 code) beginning at i of the n bytes, or -1.
int codeAt(const uint8_t* b, int n, int i) {
  if (i + 4 > n || b[i] || b[i + 1] || b[i + 2] != 1) return -1;
  return b[i + 3];
}

// Gives libmpeg2 its next part of what the IPU holds. False when the IPU is
// dry (or holds only a tail that could begin a start code).
bool feed(sceMpeg* mp, State& s) {
  const int n = eeIpuPeek(s.staging);
  s.given = s.reported = 0;
  if (n == 0) return false;
  // Withhold a tail that could begin a start code.
  int usable = n;
  if (usable >= 1 && s.staging[n - 1] == 0) usable = n - 1;
  if (usable >= 1 && n >= 2 && s.staging[n - 2] == 0 && s.staging[n - 1] == 0) usable = n - 2;
  if (n >= 3 && s.staging[n - 3] == 0 && s.staging[n - 2] == 0 && s.staging[n - 1] == 1) usable = n - 3;
  if (usable <= 0) return false;
  int k = usable;
  for (int i = 0; i + 4 <= n && i < usable; ++i) {
    const int code = codeAt(s.staging, n, i);
    if (code == 0x00) {
      if (i > 0) {
        k = i;  // up to the picture start code
        break;
      }
      if (s.taggedAt != s.fed) {
        // The start code is the IPU's next byte: ask for its stamps.
        sceMpegCbData d;
        d.ts = sceMpegCbDataTimeStamp{sceMpegCbTimeStamp, -1, -1};
        call(mp, s, sceMpegCbTimeStamp, &d);
        const uint32_t tag = s.nextTag++;
        s.stampPts[tag % kStamps] = d.ts.pts;
        s.stampDts[tag % kStamps] = d.ts.dts;
        mpeg2_tag_picture(s.dec, tag, 1);
        s.taggedAt = s.fed;
      }
    } else if (code == 0xB7 && s.endCodeAt == 0) {
      s.endCodeAt = s.fed + static_cast<uint64_t>(i) + 4;
    }
  }
  s.given = k;
  mpeg2_buffer(s.dec, s.staging, s.staging + k);
  return true;
}

// The colour rule's products, by sample value.
struct ColourTables {
  int y[256], rv[256], gu[256], gv[256], bu[256];
  uint8_t clamped[2048];  // (value >> 8) + 1024 -> 0..255
  ColourTables() {
    for (int i = 0; i < 256; ++i) {
      y[i] = 298 * (i - 16) + 128;
      rv[i] = 409 * (i - 128);
      gu[i] = -100 * (i - 128);
      gv[i] = -208 * (i - 128);
      bu[i] = 516 * (i - 128);
    }
    for (int i = 0; i < 2048; ++i) clamped[i] = static_cast<uint8_t>(i < 1024 ? 0 : i > 1279 ? 255 : i - 1024);
  }
  // v is a sum of the products above shifted right by 8: -277 (Y 0, U 0)
  // to 534 (Y 255, U 255) at the extremes.
  uint8_t clamp(int v) const { return clamped[v + 1024]; }
};
const ColourTables kColour;

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixels are written as little-endian words");

#if defined(__SSE2__)
// The colour rule for 16 pixels of a row whose chroma is halved (pixel c
// takes u[c / 2], v[c / 2]) into 64 bytes of R, G, B, 0x80, exactly as the
// tables give it, in 16-bit lanes. With y = Y - 16, u = U - 128, v = V - 128
// each coefficient is split into a multiple of 256 and a small rest
// (298 = 256 + 42, 409 = 256 + 153, -208 = -256 + 48, 516 = 512 + 4), and
// since floor((256 k + r) / 256) = k + floor(r / 256) for a whole k:
//   red   = y + v      + ((42 y + 153 v + 128) >> 8)
//   green = y - v      + ((42 y - 100 u + 48 v + 128) >> 8)
//   blue  = y + 2 u    + ((42 y + 4 u + 128) >> 8)
// Every product and every rest sum stays inside a 16-bit lane (the rests
// lie within -20,128..29,597), `>>` is the arithmetic shift (rounding
// towards minus infinity, as the tables' sums do), and the results
// (-223..534) are clamped to 0..255 by the saturating pack.
// The multipliers as opaque values: the compiler keeps them in registers
// and multiplies with one instruction each, where a known constant would be
// expanded into chains of shifts and adds that cost several times more.
struct ColourFactors {
  __m128i k42, k153, k100, k48;
  ColourFactors()
      : k42(_mm_set1_epi16(42)), k153(_mm_set1_epi16(153)), k100(_mm_set1_epi16(100)), k48(_mm_set1_epi16(48)) {
    __asm__("" : "+x"(k42), "+x"(k153), "+x"(k100), "+x"(k48));
  }
};

// Eight pixels' red, green and blue in 16-bit lanes (unclamped), from
// y = Y - 16 and their chroma u = U - 128, v = V - 128.
inline void colour8(const ColourFactors& k, __m128i y, __m128i cu, __m128i cv, __m128i* red, __m128i* green,
                    __m128i* blue) {
  const __m128i y42 = _mm_add_epi16(_mm_mullo_epi16(y, k.k42), _mm_set1_epi16(128));
  *red = _mm_add_epi16(_mm_add_epi16(y, cv), _mm_srai_epi16(_mm_add_epi16(y42, _mm_mullo_epi16(cv, k.k153)), 8));
  const __m128i greenRest = _mm_add_epi16(_mm_sub_epi16(y42, _mm_mullo_epi16(cu, k.k100)), _mm_mullo_epi16(cv, k.k48));
  *green = _mm_add_epi16(_mm_sub_epi16(y, cv), _mm_srai_epi16(greenRest, 8));
  *blue = _mm_add_epi16(_mm_add_epi16(y, _mm_add_epi16(cu, cu)), _mm_srai_epi16(_mm_add_epi16(y42, _mm_slli_epi16(cu, 2)), 8));
}

void convertRow16(const uint8_t* yr, const uint8_t* u, const uint8_t* v, uint8_t* o) {
  const ColourFactors k;
  const __m128i zero = _mm_setzero_si128();
  const __m128i y8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(yr));
  const __m128i u16 = _mm_sub_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(u)), zero),
                                    _mm_set1_epi16(128));
  const __m128i v16 = _mm_sub_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(v)), zero),
                                    _mm_set1_epi16(128));
  // Pixels 0-7, then 8-15, each chroma sample for its pair of pixels.
  __m128i red0, green0, blue0, red1, green1, blue1;
  colour8(k, _mm_sub_epi16(_mm_unpacklo_epi8(y8, zero), _mm_set1_epi16(16)), _mm_unpacklo_epi16(u16, u16),
          _mm_unpacklo_epi16(v16, v16), &red0, &green0, &blue0);
  colour8(k, _mm_sub_epi16(_mm_unpackhi_epi8(y8, zero), _mm_set1_epi16(16)), _mm_unpackhi_epi16(u16, u16),
          _mm_unpackhi_epi16(v16, v16), &red1, &green1, &blue1);
  const __m128i r8 = _mm_packus_epi16(red0, red1);
  const __m128i g8 = _mm_packus_epi16(green0, green1);
  const __m128i b8 = _mm_packus_epi16(blue0, blue1);
  const __m128i a8 = _mm_set1_epi8(static_cast<char>(0x80));
  const __m128i rgLow = _mm_unpacklo_epi8(r8, g8), rgHigh = _mm_unpackhi_epi8(r8, g8);
  const __m128i baLow = _mm_unpacklo_epi8(b8, a8), baHigh = _mm_unpackhi_epi8(b8, a8);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi16(rgLow, baLow));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 16), _mm_unpackhi_epi16(rgLow, baLow));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 32), _mm_unpacklo_epi16(rgHigh, baHigh));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 48), _mm_unpackhi_epi16(rgHigh, baHigh));
}
#endif

#if defined(EEMPEG_WIDE_LANES)
// convertRow16 in 256-bit lanes, all sixteen pixels at once: the same
// integers (the rests fit the 16-bit lanes as above). Only called where the
// processor has AVX2. The chroma's part comes first, for one row of chroma
// samples (each sample twice, for its pair of pixels), so that the two rows
// of pixels sharing it make it once.
struct ChromaTerms {
  __m256i cu, cv;                 // U - 128, V - 128
  __m256i red, green, blue;       // 153 v, 48 v - 100 u, 4 u
};

__attribute__((target("avx2"))) inline ChromaTerms chromaTermsWide(const uint8_t* u, const uint8_t* v) {
  __m256i k153 = _mm256_set1_epi16(153), k100 = _mm256_set1_epi16(100), k48 = _mm256_set1_epi16(48);
  __asm__("" : "+x"(k153), "+x"(k100), "+x"(k48));  // multiplied, as in ColourFactors
  const __m128i u8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(u));
  const __m128i v8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v));
  ChromaTerms t;
  t.cu = _mm256_sub_epi16(_mm256_cvtepu8_epi16(_mm_unpacklo_epi8(u8, u8)), _mm256_set1_epi16(128));
  t.cv = _mm256_sub_epi16(_mm256_cvtepu8_epi16(_mm_unpacklo_epi8(v8, v8)), _mm256_set1_epi16(128));
  t.red = _mm256_mullo_epi16(t.cv, k153);
  t.green = _mm256_sub_epi16(_mm256_mullo_epi16(t.cv, k48), _mm256_mullo_epi16(t.cu, k100));
  t.blue = _mm256_slli_epi16(t.cu, 2);
  return t;
}

// A row of sixteen pixels from its chroma terms: red, green and blue as in
// convertRow16 (in 16-bit lanes the order of the additions does not change
// the sums). Within each 128-bit half (pixels 0-7, then 8-15): red and
// blue, green and 0x80 as bytes, interleaved into (R, G) and (B, A) pairs,
// then into R, G, B, A; first holds pixels 0-3 and 8-11, second 4-7 and
// 12-15.
__attribute__((target("avx2"))) inline void convertRow16WideTerms(const uint8_t* yr, const ChromaTerms& t, __m256i k42,
                                                                  uint8_t* o) {
  const __m256i y = _mm256_sub_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(yr))),
                                     _mm256_set1_epi16(16));
  const __m256i y42 = _mm256_add_epi16(_mm256_mullo_epi16(y, k42), _mm256_set1_epi16(128));
  const __m256i red = _mm256_add_epi16(_mm256_add_epi16(y, t.cv), _mm256_srai_epi16(_mm256_add_epi16(y42, t.red), 8));
  const __m256i green = _mm256_add_epi16(_mm256_sub_epi16(y, t.cv), _mm256_srai_epi16(_mm256_add_epi16(y42, t.green), 8));
  const __m256i blue =
      _mm256_add_epi16(_mm256_add_epi16(y, _mm256_add_epi16(t.cu, t.cu)), _mm256_srai_epi16(_mm256_add_epi16(y42, t.blue), 8));
  const __m256i rb = _mm256_packus_epi16(red, blue);
  const __m256i ga = _mm256_packus_epi16(green, _mm256_set1_epi16(0x80));
  const __m256i rg = _mm256_unpacklo_epi8(rb, ga), ba = _mm256_unpackhi_epi8(rb, ga);
  const __m256i first = _mm256_unpacklo_epi16(rg, ba), second = _mm256_unpackhi_epi16(rg, ba);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), _mm256_permute2x128_si256(first, second, 0x20));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 32), _mm256_permute2x128_si256(first, second, 0x31));
}

// One row alone: its chroma terms made for it.
__attribute__((target("avx2"))) inline void convertRow16Wide(const uint8_t* yr, const uint8_t* u, const uint8_t* v,
                                                             uint8_t* o) {
  __m256i k42 = _mm256_set1_epi16(42);
  __asm__("" : "+x"(k42));
  convertRow16WideTerms(yr, chromaTermsWide(u, v), k42, o);
}

// A macroblock's 16 rows of a picture with halved chroma (see convert):
// each chroma row's terms made once for its two rows of pixels.
__attribute__((target("avx2"))) void convertMacroblockWide(const uint8_t* yr, size_t w, const uint8_t* ur,
                                                           const uint8_t* vr, size_t cw, uint8_t* mb) {
  __m256i k42 = _mm256_set1_epi16(42);
  __asm__("" : "+x"(k42));
  for (int r = 0; r < 16; r += 2, yr += 2 * w, mb += 128, ur += cw, vr += cw) {
    const ChromaTerms t = chromaTermsWide(ur, vr);
    convertRow16WideTerms(yr, t, k42, mb);
    convertRow16WideTerms(yr + w, t, k42, mb + 64);
  }
}
#endif

}  // namespace

void eeMpegColourRow16(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* rgba) {
#if defined(EEMPEG_WIDE_LANES)
  if (eehw::wideLanes()) {
    convertRow16Wide(y, u, v, rgba);
    return;
  }
#endif
#if defined(__SSE2__)
  convertRow16(y, u, v, rgba);
#else
  for (int c = 0; c < 16; c += 2) {
    const int U = u[c / 2], V = v[c / 2];
    const int red = kColour.rv[V], green = kColour.gu[U] + kColour.gv[V], blue = kColour.bu[U];
    for (int k = 0; k < 2; ++k) {
      const int Y = kColour.y[y[c + k]];
      const uint32_t pixel = uint32_t{kColour.clamp((Y + red) >> 8)} | uint32_t{kColour.clamp((Y + green) >> 8)} << 8 |
                             uint32_t{kColour.clamp((Y + blue) >> 8)} << 16 | 0x80000000u;
      std::memcpy(rgba + 4 * (c + k), &pixel, 4);
    }
  }
#endif
}

namespace {

// A decoded picture's planes, as colour conversion reads them.
struct Planes {
  const uint8_t *py, *pu, *pv;
  int w, h, cw, ch;
  bool halved;  // 4:2:0 with even sizes
  bool wide;
};

// Macroblock (x, y) of the picture: 16 rows of 16 pixels, R, G, B, 0x80,
// into the 1,024 bytes at mb.
void convertMacroblock(const Planes& p, int x, int y, uint8_t* mb) {
  const int w = p.w, h = p.h, cw = p.cw, ch = p.ch;
#if defined(EEMPEG_WIDE_LANES)
  if (p.halved && p.wide) {
    const size_t line = static_cast<size_t>(y) * 16, crow = line / 2 * static_cast<size_t>(cw);
    convertMacroblockWide(p.py + line * static_cast<size_t>(w) + x * 16, static_cast<size_t>(w), p.pu + crow + x * 8,
                          p.pv + crow + x * 8, static_cast<size_t>(cw), mb);
    return;
  }
#endif
  for (int r = 0; r < 16; ++r) {
    const int line = y * 16 + r;
    const uint8_t* yr = p.py + static_cast<size_t>(line) * static_cast<size_t>(w) + x * 16;
    // Chroma rows and columns by the sequence's chroma size (4:2:0 halves both).
    // (Halved, line * ch / h is line / 2.)
    const size_t crow = static_cast<size_t>(p.halved ? line / 2 : line * ch / h) * static_cast<size_t>(cw);
    const uint8_t* ur = p.pu + crow;
    const uint8_t* vr = p.pv + crow;
    uint8_t* o = mb + r * 64;
    if (p.halved) {
      // 4:2:0 with even sizes: column c's chroma is column c / 2 (the
      // general rule below gives the same), shared by a pair of pixels.
      eeMpegColourRow16(yr, ur + x * 8, vr + x * 8, o);
      continue;
    }
    for (int c = 0; c < 16; ++c, o += 4) {
      const int cx = (x * 16 + c) * cw / w;
      const int Y = kColour.y[yr[c]], U = ur[cx], V = vr[cx];
      o[0] = kColour.clamp((Y + kColour.rv[V]) >> 8);
      o[1] = kColour.clamp((Y + kColour.gu[U] + kColour.gv[V]) >> 8);
      o[2] = kColour.clamp((Y + kColour.bu[U]) >> 8);
      o[3] = 0x80;
    }
  }
}

// One column of macroblocks, top to bottom, as channel 3 stores it.
struct Column {
  const Planes* planes;
  int x, rows;
};

void produceColumn(uint8_t* destination, void* context) {
  const Column& c = *static_cast<const Column*>(context);
  for (int y = 0; y < c.rows; ++y) convertMacroblock(*c.planes, c.x, y, destination + static_cast<size_t>(y) * 1024);
}

// Converts the output picture into rgb32 through the IPU and channel 3.
// Each column of macroblocks is made where the channel stores it; when the
// channel cannot take the whole column there, macroblock after macroblock
// goes through the IPU's output, which stops at the first that fails.
void convert(sceMpeg* mp, State& s, const FrameBuffer& fb, void* rgb32) {
  const int w = fb.width, h = fb.height;
  const int cw = fb.chromaWidth, ch = fb.chromaHeight;
  const int mbw = w / 16, mbh = h / 16;
  sceMpegCbData d;
  d.type = sceMpegCbStopDMA;
  call(mp, s, sceMpegCbStopDMA, &d);
  eeIpuTakeInput();
  const size_t bytes = static_cast<size_t>(mbw) * static_cast<size_t>(mbh) * 1024;
  const uint32_t address = eeAddress(rgb32, bytes);
  Planes planes;
  planes.py = fb.planes;
  planes.pu = planes.py + static_cast<size_t>(w) * h;
  planes.pv = planes.pu + static_cast<size_t>(cw) * ch;
  planes.w = w, planes.h = h, planes.cw = cw, planes.ch = ch;
  planes.halved = 2 * cw == w && 2 * ch == h;
  planes.wide = eehw::wideLanes();
  alignas(16) uint8_t mb[1024];
  bool ok = address != 0;
  for (int x = 0; x < mbw && ok; ++x) {
    // Channel 3 takes one column of macroblocks at a time (its count is 16 bits).
    *eeRegister(D3_CHCR) = 0;
    *eeRegister(D3_MADR) = address + static_cast<uint32_t>(x * mbh * 1024);
    *eeRegister(D3_QWC) = static_cast<uint32_t>(mbh * 64);
    *eeRegister(D3_CHCR) = D_CHCR_STR;
    Column column{&planes, x, mbh};
    if (mbh > 0 && eeIpuOutputInPlace(static_cast<size_t>(mbh) * 1024, produceColumn, &column)) continue;
    for (int y = 0; y < mbh && ok; ++y) {
      convertMacroblock(planes, x, y, mb);
      ok = eeIpuOutput(mb, sizeof mb);
    }
  }
  if (address) eeAddressRelease(address);
  if (!ok) error(mp, s, "the picture could not be written through channel 3");
  d.type = sceMpegCbRestartDMA;
  call(mp, s, sceMpegCbRestartDMA, &d);
}

// Outputs the picture libmpeg2 shows now. 0, or negative.
int output(sceMpeg* mp, State& s, void* rgb32, int mbcount) {
  const mpeg2_picture_t* picture = s.info->display_picture;
  const mpeg2_fbuf_t* shown = s.info->display_fbuf;
  const FrameBuffer* fb = static_cast<const FrameBuffer*>(shown->id);
  mp->frameCount = s.outputs++;
  mp->pts = mp->dts = -1;
  if (picture && (picture->flags & PIC_FLAG_TAGS) && picture->tag2 == 1) {
    mp->pts = s.stampPts[picture->tag % kStamps];
    mp->dts = s.stampDts[picture->tag % kStamps];
  }
  if (fb) {
    mp->width = fb->width;
    mp->height = fb->height;
  }
  host::traceCall("sceMpegGetPicture", "%d, %" PRId64 ", %" PRId64, mp->frameCount, mp->pts, mp->dts);
  if (!fb || !fb->planes) {
    error(mp, s, "a picture without its data");  // libmpeg2 shows one before any reference exists
    return -1;
  }
  if (mp->width > kMpegMaxWidth || mp->height > kMpegMaxHeight || mp->width <= 0 || mp->height <= 0) {
    error(mp, s, "picture larger than 640 x 480");
    return -1;
  }
  if ((mp->width / 16) * (mp->height / 16) > mbcount || !rgb32) {
    error(mp, s, "no room for the picture's macroblocks");
    return -1;
  }
  convert(mp, s, *fb, rgb32);
  return 0;
}

}  // namespace

int sceMpegInit() {
  host::traceCall("sceMpegInit");
  accelOnce();
  return 0;
}

int sceMpegCreate(sceMpeg* mp, uint8_t* workArea, int workAreaSize) {
  host::traceCall("sceMpegCreate", "%d", workAreaSize);
  if (host::faultShouldFail("sceMpegCreate")) return -1;
  if (!mp || !workArea || workAreaSize < kMpegWorkAreaSize) return -1;
  accelOnce();
  void* p = std::calloc(1, sizeof(State));  // host memory, not the game's heap
  if (!p) return -1;
  State* s = new (p) State;
  s->dec = mpeg2_init();
  if (!s->dec) {
    s->~State();
    std::free(p);
    return -1;
  }
  s->info = mpeg2_info(s->dec);
  mpeg2_custom_fbuf(s->dec, 1);
  *mp = sceMpeg{0, 0, 0, -1, -1, s};
  return 0;
}

int sceMpegDelete(sceMpeg* mp) {
  host::traceCall("sceMpegDelete");
  State* s = state(mp);
  if (!s) return -1;
  mpeg2_close(s->dec);
  releaseBuffers(*s);
  s->~State();
  std::free(s);
  mp->sys = nullptr;
  return 0;
}

int sceMpegReset(sceMpeg* mp) {
  host::traceCall("sceMpegReset");
  State* s = state(mp);
  if (!s) return -1;
  mpeg2_reset(s->dec, 1);
  for (FrameBuffer& f : s->fbuf) f.used = false;
  s->given = s->reported = 0;
  s->fed = 0;
  s->endCodeAt = 0;
  s->taggedAt = ~0ull;
  s->nextTag = 0;
  s->outputs = s->decoded = 0;
  s->end = false;
  mp->frameCount = 0;
  mp->pts = mp->dts = -1;
  return 0;
}

sceMpegCallback sceMpegAddCallback(sceMpeg* mp, sceMpegCbType type, sceMpegCallback func, void* anyData) {
  State* s = state(mp);
  if (!s || type < sceMpegCbError || type > sceMpegCbTimeStamp) return nullptr;
  const sceMpegCallback old = s->cb[type];
  s->cb[type] = func;
  s->cbData[type] = anyData;
  return old;
}

sceMpegCallback sceMpegAddStrCallback(sceMpeg* mp, sceMpegStrType type, int channel, sceMpegCallback func,
                                      void* anyData) {
  host::traceCall("sceMpegAddStrCallback", "%d, %d", type, channel);
  State* s = state(mp);
  if (!s || channel < 0 || channel > 15) return nullptr;
  for (int i = 0; i < s->strCount; ++i) {
    StrCallback& c = s->str[i];
    if (c.type != type || c.channel != channel) continue;
    const sceMpegCallback old = c.func;
    c.func = func;
    c.data = anyData;
    return old;
  }
  if (s->strCount < kStrCallbacks) s->str[s->strCount++] = StrCallback{type, channel, func, anyData};
  return nullptr;
}

int sceMpegGetPicture(sceMpeg* mp, void* rgb32, int mbcount) {
  State* s = state(mp);
  if (!s) return -1;
  if (s->end) {
    error(mp, *s, "the stream has ended");
    return -1;
  }
  for (;;) {
    const mpeg2_state_t st = mpeg2_parse(s->dec);
    report(*s);
    switch (st) {
      case STATE_BUFFER:
        s->given = s->reported = 0;
        if (s->endCodeAt != 0 && s->fed >= s->endCodeAt) {
          // The decoder went past the end code without ending a sequence.
          s->end = true;
          error(mp, *s, "the stream ended without a picture");
          return -1;
        }
        while (!feed(mp, *s)) {
          sceMpegCbData d;
          d.type = sceMpegCbNodata;
          call(mp, *s, sceMpegCbNodata, &d);
        }
        break;
      case STATE_SEQUENCE:
        mp->width = static_cast<int>(s->info->sequence->width);
        mp->height = static_cast<int>(s->info->sequence->height);
        // A new sequence: libmpeg2 takes two buffers for its references.
        if (!giveBuffer(*s) || !giveBuffer(*s)) {
          s->end = true;
          error(mp, *s, "no frame buffer for a sequence");
          return -1;
        }
        break;
      case STATE_PICTURE:
        // Every picture decodes into a buffer of ours; without one libmpeg2
        // would write nowhere, so the stream ends here.
        if (!giveBuffer(*s)) {
          s->end = true;
          error(mp, *s, "no frame buffer for a picture");
          return -1;
        }
        break;
      case STATE_SLICE:
      case STATE_END:
      case STATE_INVALID_END: {
        if (s->info->current_picture) ++s->decoded;
        const bool last = st != STATE_SLICE;
        if (last) s->end = true;
        if (s->info->discard_fbuf && s->info->discard_fbuf->id)
          static_cast<FrameBuffer*>(s->info->discard_fbuf->id)->used = false;
        if (s->info->display_fbuf) return output(mp, *s, rgb32, mbcount);
        if (last) {
          error(mp, *s, "the sequence ended without a picture");
          return -1;
        }
        break;
      }
      case STATE_INVALID:
        error(mp, *s, "invalid data in the video stream");
        break;
      default:
        break;
    }
  }
}

int sceMpegIsEnd(sceMpeg* mp) {
  const State* s = state(mp);
  return s && s->end ? 1 : 0;
}

int sceMpegIsRefBuffEmpty(sceMpeg* mp) {
  const State* s = state(mp);
  return !s || s->outputs >= s->decoded ? 1 : 0;
}

// ---- the demultiplexer ---------------------------------------------------------------------------

namespace {

struct Ring {
  const uint8_t* base;
  int size;
  int start;  // offset of the data's first byte in the ring
  uint8_t at(int i) const { return base[(start + i) % size]; }
  uint8_t* pointer(int i) const { return const_cast<uint8_t*>(base) + (start + i) % size; }
};

int64_t stamp(const Ring& r, int i) {
  return static_cast<int64_t>((r.at(i) >> 1) & 7) << 30 | static_cast<int64_t>(r.at(i + 1)) << 22 |
         static_cast<int64_t>(r.at(i + 2) >> 1) << 15 | static_cast<int64_t>(r.at(i + 3)) << 7 |
         static_cast<int64_t>(r.at(i + 4) >> 1);
}

const StrCallback* findStr(const State& s, sceMpegStrType type, int channel) {
  for (int i = 0; i < s.strCount; ++i)
    if (s.str[i].type == type && s.str[i].channel == channel && s.str[i].func) return &s.str[i];
  return nullptr;
}

}  // namespace

int sceMpegDemuxPssRing(sceMpeg* mp, uint8_t* start, int size, uint8_t* ringStart, int ringSize) {
  State* s = state(mp);
  if (!s || !start || !ringStart || size <= 0 || ringSize <= 0 || start < ringStart || start >= ringStart + ringSize)
    return 0;
  const Ring r{ringStart, ringSize, static_cast<int>(start - ringStart)};
  int pos = 0;
  while (pos + 4 <= size) {
    if (r.at(pos) != 0 || r.at(pos + 1) != 0 || r.at(pos + 2) != 1) {
      ++pos;  // not a start code: skipped
      continue;
    }
    const int id = r.at(pos + 3);
    if (id == 0xBA) {  // pack header
      if (pos + 5 > size) break;
      int length = 12;  // the first form of the header
      if ((r.at(pos + 4) & 0xC0) == 0x40) {
        if (pos + 14 > size) break;
        length = 14 + (r.at(pos + 13) & 7);
      }
      if (pos + length > size) break;
      pos += length;
      continue;
    }
    if (id == 0xB9) {  // program end
      pos += 4;
      continue;
    }
    if (id < 0xBB) {  // an elementary stream's start code among the packs: skipped
      pos += 3;
      continue;
    }
    if (pos + 6 > size) break;
    const int length = r.at(pos + 4) << 8 | r.at(pos + 5);
    const int total = 6 + length;
    if (pos + total > size) break;  // not whole yet
    const bool video = id >= 0xE0 && id <= 0xEF;
    const StrCallback* target = nullptr;
    if (video) target = findStr(*s, sceMpegStrM2V, id - 0xE0);
    if (target || id == 0xBD) {
      // A PES packet's header: '10' flags, stamps, header length.
      const int flags = length >= 3 ? r.at(pos + 7) : 0;
      const int headerLength = length >= 3 ? r.at(pos + 8) : 0;
      const bool wellFormed = length >= 3 && (r.at(pos + 6) & 0xC0) == 0x80 && 3 + headerLength <= length &&
                              ((flags >> 6) != 2 || headerLength >= 5) && ((flags >> 6) != 3 || headerLength >= 10) &&
                              (flags >> 6) != 1;
      if (wellFormed) {
        int64_t pts = -1, dts = -1;
        if ((flags >> 6) >= 2) pts = stamp(r, pos + 9);
        if ((flags >> 6) == 3) dts = stamp(r, pos + 14);
        const int payload = 9 + headerLength;
        const int payloadLength = length - 3 - headerLength;
        if (id == 0xBD && payloadLength >= 1) {
          const int sub = r.at(pos + payload);
          if (sub >= 0xA0 && sub <= 0xAF) target = findStr(*s, sceMpegStrPCM, sub - 0xA0);
        }
        if (target) {
          sceMpegCbData d;
          d.str = sceMpegCbDataStr{sceMpegCbStr, r.pointer(pos), r.pointer(pos + payload),
                                   static_cast<uint32_t>(payloadLength), pts, dts};
          if (!target->func(mp, &d, target->data)) break;  // refused: offered again next time
        }
      }
    }
    pos += total;
  }
  return pos;
}
