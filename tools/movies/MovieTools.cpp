// The demo movies' drawer, elementary-stream reader and program-stream
// writer (see MovieTools.h; the layout is in docs/movie-format.md).
#include "MovieTools.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace movies {

// ---- pictures ------------------------------------------------------------------------------

namespace {

// drawPicture moves these bars left by 4 pixels a picture and wraps them: at width 640 bar 1
// starts at x 80 in picture 0 and at x 76 in picture 1.
constexpr Rgb kBars[8] = {{191, 191, 191}, {191, 191, 0}, {0, 191, 191}, {0, 191, 0},
                          {191, 0, 191},   {191, 0, 0},   {0, 0, 191},   {64, 64, 64}};

// Half open: x1 and y1 lie just outside, so rectangles that share an edge do not overlap.
struct Rect {
  int x0, y0, x1, y1;
};

struct Cell {
  int x0, y0, w, h, margin, thick;
};

// Digit 0 is the leftmost and the row is centred across the picture. All divisions truncate: at
// 640 x 448 a cell is 80 x 149 with its top at y 112, margin 10 and strokes 14 thick.
Cell cellOf(int w, int h, int digit) {
  Cell c;
  c.w = w / 8;
  c.h = h / 3;
  c.x0 = w / 2 - (kDigits * c.w) / 2 + digit * c.w;
  c.y0 = h / 4;
  c.margin = c.w / 8;
  c.thick = c.h / 10;
  return c;
}

// The segment number is also the bit number in kSegments. Strokes meet without overlapping: at 640
// x 448 the middle one covers y 179 to 193, the upper right one ends at 179 and the lower right
// one starts at 193.
Rect segmentRect(const Cell& c, int s) {
  const int left = c.x0 + c.margin, right = c.x0 + c.w - c.margin, t = c.thick;
  const int mid = c.y0 + c.h / 2;
  switch (s) {
    case 0: return {left + t, c.y0, right - t, c.y0 + t};                  // a
    case 1: return {right - t, c.y0 + t, right, mid - t / 2};              // b
    case 2: return {right - t, mid + t / 2, right, c.y0 + c.h - t};        // c
    case 3: return {left + t, c.y0 + c.h - t, right - t, c.y0 + c.h};      // d
    case 4: return {left, mid + t / 2, left + t, c.y0 + c.h - t};          // e
    case 5: return {left, c.y0 + t, left + t, mid - t / 2};                // f
    default: return {left + t, mid - t / 2, right - t, mid - t / 2 + t};   // g
  }
}

// Bit s lights segment s: 0x06 is bits 1 and 2, the two right-hand strokes of a 1. The ten
// patterns differ, which digitOfSegments relies on.
constexpr int kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// Nothing is clipped here, so the rectangle must lie inside the picture.
void fill(std::vector<uint8_t>& rgb, int w, const Rect& r, Rgb c) {
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) {
      uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
    }
}

}  // namespace

int segmentsOf(int value) { return value >= 0 && value <= 9 ? kSegments[value] : 0; }

// The match must be exact: a pattern with one segment too many or too few gives -1, and so does 0.
int digitOfSegments(int lit) {
  for (int d = 0; d < 10; ++d)
    if (kSegments[d] == lit) return d;
  return -1;
}

// Uses the same geometry as the drawing, so a sampled point stays on its stroke when the layout
// changes.
void segmentCentre(int w, int h, int digit, int segment, int* x, int* y) {
  const Rect r = segmentRect(cellOf(w, h, digit), segment);
  *x = (r.x0 + r.x1) / 2;
  *y = (r.y0 + r.y1) / 2;
}

namespace {

// sin(2 pi i / 256) in Q14, from an integer recurrence (the same on every
// machine): s[i + 1] = 2 cos(2 pi / 256) s[i] - s[i - 1], in Q30.
struct SineTable {
  // Q14, so 16384 stands for 1.0, which still fits 16 bits.
  int16_t v[256];
  SineTable() {
    const int64_t c = 1073418434;  // cos(2 pi / 256) in Q30
    int64_t prev = 0, cur = 26350943;  // sin(0), sin(2 pi / 256) in Q30
    v[0] = 0;
    for (int i = 1; i < 256; ++i) {
      // Adding half a unit before the shift rounds Q30 to Q14: 26350943 becomes 402 for i = 1.
      v[i] = static_cast<int16_t>((cur + (int64_t{1} << 15)) >> 16);
      // The product reaches about 2^61, so the operands have to stay 64 bits wide.
      const int64_t next = ((2 * c * cur) >> 30) - prev;
      prev = cur;
      cur = next;
    }
  }
  // The mask wraps any angle into one turn of 256 steps, negative ones too: -1 reads entry 255.
  int sin(int i) const { return v[i & 255]; }
  int cos(int i) const { return v[(i + 64) & 255]; }
};
// Filled by a constructor at start-up, so another file's static initialiser cannot count on it
// being ready.
const SineTable kSine;

// Unsigned arithmetic wraps the same way everywhere, negative coordinates included, so a cell
// corner gets the same value on every machine and in every picture.
uint32_t hash2(int32_t x, int32_t y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}

// Value noise at (u, v) (16.16 world units), cells of 2^cellShift units,
// smoothly interpolated: 0 to 255.
int valueNoise(int64_t u, int64_t v, int cellShift, uint32_t seed) {
  // The high bits pick the cell and the next eight the place within it: with cellShift 6, position
  // 200 is cell 3 (from 192) at 8/64, so fu is 32.
  const int32_t cu = static_cast<int32_t>(u >> (16 + cellShift)), cv = static_cast<int32_t>(v >> (16 + cellShift));
  const int fu = static_cast<int>((u >> (cellShift + 8)) & 255), fv = static_cast<int>((v >> (cellShift + 8)) & 255);
  // The smooth step 3f^2 - 2f^3 in 1/256ths, which flattens the slope at cell borders so that the
  // grid does not show: 32 becomes 11, 128 stays 128.
  const int su = fu * fu * (768 - 2 * fu) >> 16, sv = fv * fv * (768 - 2 * fv) >> 16;
  const int a = hash2(cu, cv, seed) & 255, b = hash2(cu + 1, cv, seed) & 255;
  const int c = hash2(cu, cv + 1, seed) & 255, d = hash2(cu + 1, cv + 1, seed) & 255;
  // The values along x keep eight fraction bits; the step along y adds eight more, and the final
  // shift by 16 drops both.
  const int ab = a * 256 + (b - a) * su, cd = c * 256 + (d - c) * su;
  return (ab * 256 + (cd - ab) * sv) >> 16;
}

// A plain cast would wrap instead: 260 would turn into 4.
uint8_t clamp8(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// The landscape seen from above: water, sand, grass and rock by height,
// the camera panning and closing in.
void drawWorld(std::vector<uint8_t>& rgb, int w, int h, int number, const Look& look) {
  // The start depends on the seed; the camera then moves about 2.5 world units right and 1.1 down
  // with each picture.
  const int64_t cx = (int64_t{200 + static_cast<int>(look.seed % 997)} << 16) + int64_t{number} * 165000;
  const int64_t cy = (int64_t{100 + static_cast<int>(look.seed % 499)} << 16) + int64_t{number} * 70000;
  // World units per pixel in 16.16: 1.0 at first, about 0.51 at picture 159, then back to 1.0 at
  // picture 160.
  const int64_t scale = 65536 - int64_t{number % 160} * 200;
  // Each look gets four consecutive noise seeds of its own: seed 11 uses 45 to 48 and seed 12 uses
  // 49 to 52.
  const uint32_t seed = look.seed * 4 + 1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Measured from the middle of the picture, so the zoom closes in on the centre and not on
      // the top left corner.
      const int64_t u = cx + int64_t{x - w / 2} * scale, v = cy + int64_t{y - h / 2} * scale;
      const int n0 = valueNoise(u, v, 6, seed), n1 = valueNoise(u, v, 4, seed + 1);
      int t, tex = 0;
      if (look.detail > 0) {
        const int n2 = valueNoise(u, v, 2, seed + 2), n3 = valueNoise(u, v, 1, seed + 3);
        // The weights add up to 13 of 14, so t reaches at most 236; without detail it reaches at
        // most 218. The colour bands below are cut for this range.
        t = (n0 * 8 + n1 * 4 + n2 * 2 / 3 + n3 / 3) / 14;
        // The finest noise also becomes a brightness grain of -10 to 10, added equally to the
        // three channels.
        tex = (n3 - 128) / 12;
      } else {
        t = (n0 * 8 + n1 * 4) / 14;
      }
      int r, g, b;
      if (t < 90) {
        r = 20 + t / 3, g = 60 + t / 2, b = 120 + t;
      } else if (t < 110) {
        r = 190, g = 170, b = 110;
      } else if (t < 170) {
        r = 40 + (t - 110), g = 110 + (t - 110), b = 30;
      } else {
        r = 110 + (t - 170), g = 100 + (t - 170), b = 90 + (t - 170);
      }
      uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      p[0] = clamp8(r + tex);
      p[1] = clamp8(g + tex);
      p[2] = clamp8(b + tex);
    }
  // Three discs striped across, turning as they cross on paths of their own.
  for (int d = 0; d < 3; ++d) {
    // Sizes follow the width: 40, 55 and 70 pixels at 640, but 20, 27 and 35 at 320.
    const int radius = (40 + 15 * d) * w / 640;
    // The centre swings by up to a third of the width and a quarter of the height. Sine and cosine
    // run at different speeds, 3 and 2 steps a picture, which bends the path.
    const int sx = w / 2 + (w / 3) * kSine.sin(3 * number + 90 * d + static_cast<int>(look.seed)) / 16384;
    const int sy = h / 2 + (h / 4) * kSine.cos(2 * number + 55 * d) / 16384;
    const int turn = 2 * number * (d + 1);
    const int ca = kSine.cos(turn), sa = kSine.sin(turn);
    const Rgb stripes[2] = {{static_cast<uint8_t>(40 + 60 * d), 200, static_cast<uint8_t>(80 + 40 * d)},
                            {220, static_cast<uint8_t>(60 + 50 * d), 40}};
    for (int y = sy - radius; y < sy + radius; ++y)
      for (int x = sx - radius; x < sx + radius; ++x) {
        // The radius follows the width alone, so in a low, wide picture a disc can pass the top or
        // bottom edge: at 1000 x 400 the largest has radius 109 around a centre as low as y 300.
        if (x < 0 || y < 0 || x >= w || y >= h) continue;
        const int dx = x - sx, dy = y - sy;
        if (dx * dx + dy * dy > radius * radius) continue;
        // The pixel's distance from the centre along the disc's turned axis, brought back from Q14
        // to pixels.
        const int along = (dx * ca + dy * sa) >> 14;
        // Stripes are 8 pixels wide. The 1024 keeps the shifted value positive left of the centre,
        // and as a multiple of 16 it does not change which colour comes first: 0 gives the first,
        // -1 the second.
        const Rgb c = stripes[((along + 1024) >> 3) & 1];
        uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
      }
  }
}

}  // namespace

// Later layers cover earlier ones: the scene, the plain bottom lines, the black panel, then the
// white digits. The number drives both the motion and the digits, and must not be negative, since
// it would index kBars below 0.
std::vector<uint8_t> drawPicture(int w, int h, int number, const Look& look) {
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  if (look.scene == Scene::World) {
    drawWorld(rgb, w, h, number, look);
  } else {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const Rgb c = kBars[((x + 4 * number) * 8 / w) % 8];
        uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
      }
  }
  for (int y = h - kPlainLines; y < h; ++y) fill(rgb, w, {0, y, w, y + 1}, kPlainColour);
  const Cell first = cellOf(w, h, 0), last = cellOf(w, h, kDigits - 1);
  // The panel reaches a quarter cell past the digits at the sides and an eighth above and below,
  // so they stand on black whatever the scene shows.
  fill(rgb, w, {first.x0 - first.w / 4, first.y0 - first.h / 8, last.x0 + last.w + last.w / 4, last.y0 + last.h + last.h / 8},
       {0, 0, 0});
  // Digits are taken from the right and leading zeros are drawn. Picture 1007 therefore shows the
  // same digits as picture 7.
  int value = number % 1000;
  for (int digit = kDigits - 1; digit >= 0; --digit, value /= 10) {
    const Cell c = cellOf(w, h, digit);
    const int lit = segmentsOf(value % 10);
    for (int s = 0; s < 7; ++s)
      if (lit & (1 << s)) fill(rgb, w, segmentRect(c, s), {255, 255, 255});
  }
  return rgb;
}

// ---- the sound ------------------------------------------------------------------------------

std::vector<uint8_t> movieSound(int pictures) {
  int frames = soundFrameOfPicture(pictures < 0 ? 0 : pictures);
  // Rounded up to whole blocks, because the channels alternate block by block and a partial block
  // would break that layout.
  frames = (frames + kSoundBlockFrames - 1) / kSoundBlockFrames * kSoundBlockFrames;
  const uint32_t dataSize = static_cast<uint32_t>(frames) * 4;
  std::vector<uint8_t> out;
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  out.insert(out.end(), {'M', 'V', 'h', 'd'});
  put32(kSoundHeaderSize);
  put32(1);  // PCM little-endian
  put32(kSoundRate);
  put32(2);
  put32(kSoundBlockBytes / 2);
  put32(0);
  put32(0);
  out.insert(out.end(), {'M', 'V', 'b', 'd'});
  put32(dataSize);
  // One value per frame, later written to both channels. Only the low 16 bits are output, so chord
  // and click together must stay within the 16-bit range.
  std::vector<int> sample(static_cast<size_t>(frames));
  // Steps of 4, 5 and 6 through the sine table give three tones in the ratio 4:5:6, a major chord.
  for (int f = 0; f < frames; ++f)
    sample[static_cast<size_t>(f)] =
        kChordLevel * (kSine.sin(4 * f) + kSine.sin(5 * f) + kSine.sin(6 * f)) / 16384;
  // A click starts at the moment of every kClickEvery-th picture, one half up and one half down,
  // so sound and picture can be checked against each other.
  for (int n = 0; n < pictures; n += kClickEvery) {
    const int at = soundFrameOfPicture(n);
    for (int k = 0; k < kClickFrames && at + k < frames; ++k)
      sample[static_cast<size_t>(at + k)] += k < kClickFrames / 2 ? kClickLevel : -kClickLevel;
  }
  // Not interleaved sample by sample: a whole block of the first channel comes before the same
  // block of the second.
  for (int block = 0; block < frames / kSoundBlockFrames; ++block)
    for (int channel = 0; channel < 2; ++channel)
      for (int k = 0; k < kSoundBlockFrames; ++k) {
        const int v = sample[static_cast<size_t>(block * kSoundBlockFrames + k)];
        out.push_back(static_cast<uint8_t>(v & 0xFF));
        out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
      }
  return out;
}

// Writes the planes one after another, Y in full size, then U and V at half width and half height.
// Width and height must be even.
std::vector<uint8_t> toYuv420(const std::vector<uint8_t>& rgb, int w, int h) {
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * 3 / 2);
  uint8_t* py = out.data();
  uint8_t* pu = py + static_cast<size_t>(w) * h;
  uint8_t* pv = pu + static_cast<size_t>(w / 2) * (h / 2);
  auto at = [&](int x, int y) { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = at(x, y);
      // BT.601 studio range: black gives 16 and white 235.
      py[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>((66 * p[0] + 129 * p[1] + 25 * p[2] + 128) / 256 + 16);
    }
  for (int y = 0; y < h / 2; ++y)
    for (int x = 0; x < w / 2; ++x) {
      int r = 0, g = 0, b = 0;
      for (int k = 0; k < 4; ++k) {
        // Bit 0 of k picks the column and bit 1 the row, so the four rounds cover one 2 x 2 block.
        const uint8_t* p = at(2 * x + (k & 1), 2 * y + (k >> 1));
        r += p[0];
        g += p[1];
        b += p[2];
      }
      r = (r + 2) / 4, g = (g + 2) / 4, b = (b + 2) / 4;
      // 32768 is 128 * 256: it puts neutral at 128 and keeps the sum positive before the division.
      // The weights add up to 0, so any grey gives exactly 128 in both planes.
      pu[static_cast<size_t>(y) * (w / 2) + x] = static_cast<uint8_t>((-38 * r - 74 * g + 112 * b + 128 + 32768) / 256);
      pv[static_cast<size_t>(y) * (w / 2) + x] = static_cast<uint8_t>((112 * r - 94 * g - 18 * b + 128 + 32768) / 256);
    }
  return out;
}

// ---- the elementary stream ------------------------------------------------------------------

bool readElementaryStream(const std::vector<uint8_t>& es, EsInfo* info) {
  *info = EsInfo{};
  info->end = es.size();
  std::vector<size_t> codes;
  // The bound leaves room for the byte after the prefix, so the code at c + 3 can be read without
  // a check.
  for (size_t i = 0; i + 3 < es.size(); ++i)
    if (es[i] == 0 && es[i + 1] == 0 && es[i + 2] == 1) codes.push_back(i);
  bool unitHasPicture = false;
  size_t unitStart = 0;
  bool inUnit = false;
  // Temporal references restart in each group of pictures, so gopBase holds the number of pictures
  // in the groups before.
  int gopBase = 0, gopPictures = 0, decode = 0;
  for (size_t c : codes) {
    const int code = es[c + 3];
    // The sequence end code closes the stream: nothing after it is read, and writeProgramStream
    // leaves it out.
    if (code == 0xB7) {
      info->end = c;
      break;
    }
    if (code == 0xB3 && info->width == 0 && c + 7 < es.size()) {
      // Two 12-bit sizes share the middle byte: 28 01 E0 gives 0x280 = 640 and 0x1E0 = 480.
      info->width = (es[c + 4] << 4) | (es[c + 5] >> 4);
      info->height = ((es[c + 5] & 15) << 8) | es[c + 6];
    }
    if (code == 0xB3 || code == 0xB8 || code == 0x00) {
      // Headers belong to the picture that follows them, so a new unit starts only once the
      // current one has its picture. In B3 B8 00 00 the first three codes form one unit and the
      // last 00 starts the next.
      if (!inUnit || unitHasPicture) {
        if (inUnit && !info->pictures.empty()) info->pictures.back().unitEnd = c;
        unitStart = c;
        inUnit = true;
        unitHasPicture = false;
      }
    }
    if (code == 0xB8) {
      gopBase += gopPictures;
      gopPictures = 0;
    }
    if (code == 0x00 && c + 5 < es.size()) {
      EsPicture p;
      p.unitStart = unitStart;
      // Provisional: the start of the next unit, or the line after the loop for the last picture,
      // sets the real end.
      p.unitEnd = es.size();
      p.pictureCode = c;
      p.codingType = (es[c + 5] >> 3) & 7;
      // Ten bits, eight from one byte and two from the next. With 12 pictures in earlier groups,
      // reference 2 is shown as picture 14.
      p.displayIndex = gopBase + ((es[c + 4] << 2) | (es[c + 5] >> 6));
      p.decodeIndex = decode++;
      ++gopPictures;
      info->pictures.push_back(p);
      unitHasPicture = true;
    }
  }
  if (!info->pictures.empty()) info->pictures.back().unitEnd = info->end;
  return info->width > 0 && !info->pictures.empty();
}

// ---- the program stream ---------------------------------------------------------------------

namespace {

// That is 1,260,000 bytes a second. The clock in putPackHeader and the rate fields of both headers
// come from this one value and have to agree.
constexpr int kMuxRate = 25200;  // units of 50 bytes a second

// The 33 bits are split 3, 15 and 15, with a marker bit 1 after each part. The prefix is 2 for a
// PTS alone, 3 for a PTS before a DTS and 1 for the DTS. 90000 with prefix 2 gives 21 00 05 BF 21.
void putStamp(std::vector<uint8_t>& out, int prefix, int64_t ts) {
  out.push_back(static_cast<uint8_t>(prefix << 4 | ((ts >> 30) & 7) << 1 | 1));
  out.push_back(static_cast<uint8_t>(ts >> 22));
  out.push_back(static_cast<uint8_t>(((ts >> 15) & 0x7F) << 1 | 1));
  out.push_back(static_cast<uint8_t>(ts >> 7));
  out.push_back(static_cast<uint8_t>((ts & 0x7F) << 1 | 1));
}

void putPackHeader(std::vector<uint8_t>& out, size_t offset) {
  // The system clock reference (27 MHz) at which the pack's first byte arrives.
  const uint64_t scr = static_cast<uint64_t>(offset) * 27000000ull / (kMuxRate * 50ull);
  // A 90 kHz base and a remainder of 0 to 299: offset 2048 gives 43885 ticks, so base 146 and
  // extension 85.
  const uint64_t base = scr / 300, ext = scr % 300;
  const uint8_t header[14] = {
      0, 0, 1, 0xBA,
      static_cast<uint8_t>(0x44 | ((base >> 30) & 7) << 3 | ((base >> 28) & 3)),
      static_cast<uint8_t>(base >> 20),
      static_cast<uint8_t>(((base >> 15) & 0x1F) << 3 | 4 | ((base >> 13) & 3)),
      static_cast<uint8_t>(base >> 5),
      static_cast<uint8_t>((base & 0x1F) << 3 | 4 | ((ext >> 7) & 3)),
      static_cast<uint8_t>((ext & 0x7F) << 1 | 1),
      static_cast<uint8_t>(kMuxRate >> 14),
      static_cast<uint8_t>(kMuxRate >> 6),
      static_cast<uint8_t>((kMuxRate & 0x3F) << 2 | 3),
      0xF8,  // reserved, no stuffing
  };
  out.insert(out.end(), header, header + 14);
}

void putSystemHeader(std::vector<uint8_t>& out) {
  // The length 12 counts the bytes after the length field. Another stream entry takes three bytes
  // and needs both this length and the array size raised.
  const uint8_t header[18] = {
      0, 0, 1, 0xBB, 0, 12,
      static_cast<uint8_t>(0x80 | (kMuxRate >> 15)), static_cast<uint8_t>(kMuxRate >> 7),
      static_cast<uint8_t>((kMuxRate & 0x7F) << 1 | 1),
      0x04,  // audio bound 1, fixed 0, CSPS 0
      0xE1,  // locks, marker, video bound 1
      0xFF,  // no packet-rate restriction, reserved
      0xE0, 0xE0, 0xE8,  // video 0: buffer scale 1024, 232 KB
      0xBD, 0xE0, 0x40,  // private stream 1: 64 KB
  };
  out.insert(out.end(), header, header + 18);
}

}  // namespace

namespace {

// One pack's bytes after its pack header (2,034 bytes), with the moment it
// is due in the stream: the packs of both streams are laid out in that
// order.
struct Pack {
  // In the 90 kHz ticks of the time stamps.
  int64_t due;
  int stream;  // on equal moments the sound first
  std::vector<uint8_t> body;
};

constexpr size_t kPackBody = kPackSize - 14;

// A PES packet of `id` filling a pack body: its header (with the stamps
// asked for), `payload` bytes from `data` (at most what fits), then the
// room left as header stuffing (1 to 5 bytes) or a padding packet. Returns
// the payload bytes taken.
size_t putPes(std::vector<uint8_t>& body, int id, int64_t pts, int64_t dts, const uint8_t* prefix, size_t prefixSize,
              const uint8_t* data, size_t size) {
  const bool withPts = pts >= 0;
  // A DTS equal to the PTS is left out, which frees five bytes for payload.
  const bool withDts = withPts && dts >= 0 && dts != pts;
  int headerData = withPts ? (withDts ? 10 : 5) : 0;
  // With both stamps and no prefix, 2034 - 9 - 10 leaves 2015 bytes; without stamps 2025.
  const size_t room = kPackBody - 9 - static_cast<size_t>(headerData) - prefixSize;
  const size_t payload = std::min(room, size);
  size_t leftover = room - payload;
  int stuffing = 0;
  // A padding packet needs six bytes for its own head, so a smaller gap can only be closed inside
  // the header. For a gap of 4 the header grows by four 0xFF bytes.
  if (leftover > 0 && leftover < 6) {
    stuffing = static_cast<int>(leftover);
    leftover = 0;
  }
  headerData += stuffing;
  // Counts what follows the length field: three bytes of flags and header size, then the header
  // data, prefix and payload. A padding packet behind it is not included.
  const size_t length = 3 + static_cast<size_t>(headerData) + prefixSize + payload;
  const uint8_t pes[9] = {0, 0, 1, static_cast<uint8_t>(id), static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length),
                          0x81, static_cast<uint8_t>(withPts ? (withDts ? 0xC0 : 0x80) : 0x00),
                          static_cast<uint8_t>(headerData)};
  body.insert(body.end(), pes, pes + 9);
  if (withPts) putStamp(body, withDts ? 3 : 2, pts);
  if (withDts) putStamp(body, 1, dts);
  body.insert(body.end(), static_cast<size_t>(stuffing), 0xFF);
  body.insert(body.end(), prefix, prefix + prefixSize);
  body.insert(body.end(), data, data + payload);
  // The padding may be empty when exactly six bytes are left. Either way the body ends up exactly
  // kPackBody long.
  if (leftover >= 6) {
    const size_t padding = leftover - 6;
    const uint8_t head[6] = {0, 0, 1, 0xBE, static_cast<uint8_t>(padding >> 8), static_cast<uint8_t>(padding)};
    body.insert(body.end(), head, head + 6);
    body.insert(body.end(), padding, 0xFF);
  }
  return payload;
}

}  // namespace

std::vector<uint8_t> writeProgramStream(const std::vector<uint8_t>& source, const PssOptions& options) {
  EsInfo info;
  if (!readElementaryStream(source, &info)) return {};
  // A copy, because the damage is written into it. It starts at offset 0, so the positions in info
  // stay valid.
  std::vector<uint8_t> es(source.begin(), source.begin() + static_cast<long>(info.end));
  // The index counts in coded order; a negative or too large one leaves the stream as it is.
  if (options.damagePicture >= 0 && options.damagePicture < static_cast<int>(info.pictures.size())) {
    // The damage: 24 bytes in the middle of the picture's middle slice,
    // each 0x55 (no start code can arise).
    const EsPicture& p = info.pictures[options.damagePicture];
    std::vector<size_t> slices;
    for (size_t i = p.pictureCode + 4; i + 3 < p.unitEnd; ++i)
      if (es[i] == 0 && es[i + 1] == 0 && es[i + 2] == 1 && es[i + 3] >= 0x01 && es[i + 3] <= 0xAF) slices.push_back(i);
    if (!slices.empty()) {
      const size_t s = slices[slices.size() / 2];
      const size_t e = slices.size() / 2 + 1 < slices.size() ? slices[slices.size() / 2 + 1] : p.unitEnd;
      const size_t at = s + (e - s) / 2 - 12;
      // Written only if the 24 bytes fit behind the slice's start code and before its end. A slice
      // from 1000 to 1100 is hit from 1038 to 1061.
      if (at > s + 4 && at + 24 < e) std::memset(&es[at], 0x55, 24);
    }
  }
  std::vector<Pack> packs;
  // The pictures: each unit behind its stuffing from a packet of its own,
  // due at its decoding moment.
  for (const EsPicture& p : info.pictures) {
    std::vector<uint8_t> unit(kStuffing + (p.unitEnd - p.unitStart), 0);
    std::copy(es.begin() + static_cast<long>(p.unitStart), es.begin() + static_cast<long>(p.unitEnd),
              unit.begin() + kStuffing);
    const int64_t pts = kFirstPts + kPictureTicks * p.displayIndex;
    // One picture earlier than the PTS base, so that reordering never asks for a picture before it
    // is decoded. For pictures coded I P B B and shown 0, 3, 1, 2, decoding falls at -1, 0, 1, 2,
    // and the B pictures have equal stamps.
    const int64_t dts = kFirstPts - kPictureTicks + kPictureTicks * p.decodeIndex;
    size_t done = 0;
    bool firstPacket = true;
    while (done < unit.size()) {
      Pack pack{dts, 1, {}};
      // Only the first packet of a unit carries stamps. videoOfProgramStream takes a stamp as the
      // sign that stuffing may follow.
      done += putPes(pack.body, 0xE0, firstPacket ? pts : -1, firstPacket ? dts : -1, nullptr, 0, unit.data() + done,
                     unit.size() - done);
      packs.push_back(std::move(pack));
      firstPacket = false;
    }
  }
  // The sound: its stream in packets of up to kSoundPerPack bytes behind the
  // sub-header, each stamped with its first block's moment and due
  // kSoundAhead before it.
  if (options.sound) {
    const std::vector<uint8_t> sound = movieSound(static_cast<int>(info.pictures.size()));
    const uint8_t subHeader[4] = {0xA0, 0, 0, 0};
    size_t done = 0;
    while (done < sound.size()) {
      // The block that holds the packet's first byte. Offsets below kSoundHeaderSize count as
      // block 0, since the subtraction would go below zero.
      const int64_t block = done < kSoundHeaderSize ? 0 : static_cast<int64_t>(done - kSoundHeaderSize) / kSoundBlockBytes;
      const int64_t pts = kSoundFirstPts + block * kSoundBlockFrames * 90000 / kSoundRate;
      Pack pack{pts - kSoundAhead, 0, {}};
      done += putPes(pack.body, 0xBD, pts, -1, subHeader, sizeof subHeader, sound.data() + done, sound.size() - done);
      packs.push_back(std::move(pack));
    }
  }
  // The sort has to be stable: all packs of a unit share one due moment, and swapping them would
  // scramble the picture.
  std::stable_sort(packs.begin(), packs.end(), [](const Pack& a, const Pack& b) {
    return a.due != b.due ? a.due < b.due : a.stream < b.stream;
  });
  std::vector<uint8_t> out;
  // The first pack: the system header and padding.
  putPackHeader(out, 0);
  putSystemHeader(out);
  // Pack and system header take 14 + 18 bytes, so with packs of 2048 bytes 2010 bytes of padding
  // complete the first one.
  const size_t padding = kPackSize - out.size() - 6;
  const uint8_t head[6] = {0, 0, 1, 0xBE, static_cast<uint8_t>(padding >> 8), static_cast<uint8_t>(padding)};
  out.insert(out.end(), head, head + 6);
  out.insert(out.end(), padding, 0xFF);
  for (const Pack& pack : packs) {
    // The clock comes from the pack's position in the file, so the header must be made before
    // anything of the pack is appended.
    putPackHeader(out, out.size());
    out.insert(out.end(), pack.body.begin(), pack.body.end());
  }
  const uint8_t end[4] = {0, 0, 1, 0xB9};
  out.insert(out.end(), end, end + 4);
  return out;
}

// Undoes writeProgramStream for the video: it gathers the 0xE0 payloads and skips other packets by
// their length. Bytes that start no packet are stepped over one at a time.
std::vector<uint8_t> videoOfProgramStream(const std::vector<uint8_t>& pss) {
  std::vector<uint8_t> es;
  size_t pos = 0;
  while (pos + 4 <= pss.size()) {
    if (pss[pos] != 0 || pss[pos + 1] != 0 || pss[pos + 2] != 1) {
      ++pos;
      continue;
    }
    const int id = pss[pos + 3];
    if (id == 0xBA) {
      // The low three bits of the 14th byte give the stuffing after the pack header. A header cut
      // off by the end of the data is passed by its start code alone.
      pos += pos + 13 < pss.size() ? 14 + (pss[pos + 13] & 7) : 4;
      continue;
    }
    if (id == 0xB9 || pos + 6 > pss.size()) {
      pos += 4;
      continue;
    }
    const size_t length = static_cast<size_t>(pss[pos + 4]) << 8 | pss[pos + 5];
    // A packet cut short by the end of the data yields what is there.
    const size_t end = std::min(pss.size(), pos + 6 + length);
    if (id == 0xE0 && length >= 3 && pos + 9 <= end) {
      const bool withPts = (pss[pos + 7] & 0x80) != 0;
      size_t payload = pos + 9 + pss[pos + 8];
      // Stuffing is removed only if all kStuffing bytes are zero, so a stamped packet without it
      // keeps its payload whole.
      if (withPts && payload + kStuffing <= end) {
        bool zeros = true;
        for (int i = 0; i < kStuffing; ++i) zeros = zeros && pss[payload + i] == 0;
        if (zeros) payload += kStuffing;
      }
      if (payload < end) es.insert(es.end(), pss.begin() + static_cast<long>(payload), pss.begin() + static_cast<long>(end));
    }
    pos = end;
  }
  return es;
}

// If the file cannot be opened, out keeps its old content; after a read error it holds the part
// read so far.
bool readFile(const std::string& path, std::vector<uint8_t>* out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  out->clear();
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out->insert(out->end(), buffer, buffer + n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The close comes first in the condition, so the file is closed even after a short write, and an
  // error that only shows when buffers are flushed still gives false.
  return std::fclose(f) == 0 && ok;
}

const std::vector<MovieSpec>& movieSpecs() {
  // The movies the demo data holds (with sound) and the tests' fixtures
  // (bars, silent). The logo and the teaser, which the benchmarks play, are
  // full size, detailed and coded at about 3 Mbit/s; the others are calmer,
  // at half the size (the player scales them up), about 0.5 Mbit/s.
  const Look bars;
  auto world = [](int detail, uint32_t seed) { return Look{Scene::World, detail, seed}; };
  // Built on the first call and kept until the program ends, so the pointers findMovieSpec returns
  // stay valid and are not to be freed.
  static const std::vector<MovieSpec> specs = {
      {"vulogo", 640, 448, 30, "movies/vulogo.pss", world(1, 11), 12, true},
      {"zlogo", 320, 224, 30, "movies/zlogo.pss", world(0, 23), 18, true},
      {"vlogo", 320, 224, 30, "movies/vlogo.pss", world(0, 37), 18, true},
      {"teaser", 640, 448, 90, "movies/teaser.pss", world(1, 41), 10, true},
      {"dreskflr", 320, 224, 60, "movies/dreskflr.pss", world(0, 53), 18, true},
      {"meetzib", 320, 224, 60, "movies/meetzib.pss", world(0, 67), 18, true},
      {"showbust", 320, 224, 30, "movies/showbust.pss", world(0, 71), 18, true},
      {"carbbust", 320, 224, 30, "movies/carbbust.pss", world(0, 83), 18, true},
      {"trailer", 320, 224, 30, "movies/trailer.pss", world(0, 97), 18, true},
      {"demo_dreskflr", 320, 224, 30, "demos/dreskflr.pss", world(0, 101), 18, true},
      // The closing pair after the final level: widescreen, then actual size.
      {"ending", 320, 224, 30, "movies/ending.pss", world(0, 107), 18, true},
      {"demo_congrats", 320, 224, 30, "demos/congrats.pss", world(0, 109), 18, true},
      {"fixture_640x480", 640, 480, 26, nullptr, bars, 3, false},
      {"fixture_320x240", 320, 240, 12, nullptr, bars, 3, false},
      {"fixture_one", 320, 240, 1, nullptr, bars, 3, false},
      {"fixture_big", 720, 576, 1, nullptr, bars, 3, false},
  };
  return specs;
}

// Names are compared exactly; an unknown one gives null.
const MovieSpec* findMovieSpec(const std::string& name) {
  for (const MovieSpec& spec : movieSpecs())
    if (name == spec.name) return &spec;
  return nullptr;
}

}  // namespace movies
