// The demo movies' drawer, elementary-stream reader and program-stream
// writer (see MovieTools.h; the layout is in docs/movie-format.md).
#include "MovieTools.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace movies {

// ---- pictures ------------------------------------------------------------------------------

namespace {

constexpr Rgb kBars[8] = {{191, 191, 191}, {191, 191, 0}, {0, 191, 191}, {0, 191, 0},
                          {191, 0, 191},   {191, 0, 0},   {0, 0, 191},   {64, 64, 64}};

struct Rect {
  int x0, y0, x1, y1;
};

struct Cell {
  int x0, y0, w, h, margin, thick;
};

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

constexpr int kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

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

int digitOfSegments(int lit) {
  for (int d = 0; d < 10; ++d)
    if (kSegments[d] == lit) return d;
  return -1;
}

void segmentCentre(int w, int h, int digit, int segment, int* x, int* y) {
  const Rect r = segmentRect(cellOf(w, h, digit), segment);
  *x = (r.x0 + r.x1) / 2;
  *y = (r.y0 + r.y1) / 2;
}

std::vector<uint8_t> drawPicture(int w, int h, int number) {
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgb c = y >= h - kPlainLines ? kPlainColour : kBars[((x + 4 * number) * 8 / w) % 8];
      uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
    }
  const Cell first = cellOf(w, h, 0), last = cellOf(w, h, kDigits - 1);
  fill(rgb, w, {first.x0 - first.w / 4, first.y0 - first.h / 8, last.x0 + last.w + last.w / 4, last.y0 + last.h + last.h / 8},
       {0, 0, 0});
  int value = number % 1000;
  for (int digit = kDigits - 1; digit >= 0; --digit, value /= 10) {
    const Cell c = cellOf(w, h, digit);
    const int lit = segmentsOf(value % 10);
    for (int s = 0; s < 7; ++s)
      if (lit & (1 << s)) fill(rgb, w, segmentRect(c, s), {255, 255, 255});
  }
  return rgb;
}

std::vector<uint8_t> toYuv420(const std::vector<uint8_t>& rgb, int w, int h) {
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * 3 / 2);
  uint8_t* py = out.data();
  uint8_t* pu = py + static_cast<size_t>(w) * h;
  uint8_t* pv = pu + static_cast<size_t>(w / 2) * (h / 2);
  auto at = [&](int x, int y) { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = at(x, y);
      py[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>((66 * p[0] + 129 * p[1] + 25 * p[2] + 128) / 256 + 16);
    }
  for (int y = 0; y < h / 2; ++y)
    for (int x = 0; x < w / 2; ++x) {
      int r = 0, g = 0, b = 0;
      for (int k = 0; k < 4; ++k) {
        const uint8_t* p = at(2 * x + (k & 1), 2 * y + (k >> 1));
        r += p[0];
        g += p[1];
        b += p[2];
      }
      r = (r + 2) / 4, g = (g + 2) / 4, b = (b + 2) / 4;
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
  for (size_t i = 0; i + 3 < es.size(); ++i)
    if (es[i] == 0 && es[i + 1] == 0 && es[i + 2] == 1) codes.push_back(i);
  bool unitHasPicture = false;
  size_t unitStart = 0;
  bool inUnit = false;
  int gopBase = 0, gopPictures = 0, decode = 0;
  for (size_t c : codes) {
    const int code = es[c + 3];
    if (code == 0xB7) {
      info->end = c;
      break;
    }
    if (code == 0xB3 && info->width == 0 && c + 7 < es.size()) {
      info->width = (es[c + 4] << 4) | (es[c + 5] >> 4);
      info->height = ((es[c + 5] & 15) << 8) | es[c + 6];
    }
    if (code == 0xB3 || code == 0xB8 || code == 0x00) {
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
      p.unitEnd = es.size();
      p.pictureCode = c;
      p.codingType = (es[c + 5] >> 3) & 7;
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

constexpr int kMuxRate = 25200;  // units of 50 bytes a second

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

std::vector<uint8_t> writeProgramStream(const std::vector<uint8_t>& source, const PssOptions& options) {
  EsInfo info;
  if (!readElementaryStream(source, &info)) return {};
  std::vector<uint8_t> es(source.begin(), source.begin() + static_cast<long>(info.end));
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
      if (at > s + 4 && at + 24 < e) std::memset(&es[at], 0x55, 24);
    }
  }
  std::vector<uint8_t> out;
  bool first = true;
  for (const EsPicture& p : info.pictures) {
    std::vector<uint8_t> unit(kStuffing, 0);
    unit.insert(unit.end(), es.begin() + static_cast<long>(p.unitStart), es.begin() + static_cast<long>(p.unitEnd));
    const int64_t pts = kFirstPts + kPictureTicks * p.displayIndex;
    const int64_t dts = kFirstPts - kPictureTicks + kPictureTicks * p.decodeIndex;
    size_t done = 0;
    bool firstPacket = true;
    while (done < unit.size()) {
      const size_t packStart = out.size();
      putPackHeader(out, packStart);
      if (first) putSystemHeader(out);
      first = false;
      const bool withPts = firstPacket;
      const bool withDts = withPts && dts != pts;
      int headerData = withPts ? (withDts ? 10 : 5) : 0;
      const size_t room = kPackSize - (out.size() - packStart) - 9 - static_cast<size_t>(headerData);
      const size_t payload = std::min(room, unit.size() - done);
      size_t leftover = room - payload;
      int stuffing = 0;
      if (leftover > 0 && leftover < 6) {
        stuffing = static_cast<int>(leftover);
        leftover = 0;
      }
      headerData += stuffing;
      const size_t length = 3 + static_cast<size_t>(headerData) + payload;
      const uint8_t pes[9] = {0, 0, 1, 0xE0, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length), 0x81,
                              static_cast<uint8_t>(withPts ? (withDts ? 0xC0 : 0x80) : 0x00),
                              static_cast<uint8_t>(headerData)};
      out.insert(out.end(), pes, pes + 9);
      if (withPts) putStamp(out, withDts ? 3 : 2, pts);
      if (withDts) putStamp(out, 1, dts);
      out.insert(out.end(), static_cast<size_t>(stuffing), 0xFF);
      out.insert(out.end(), unit.begin() + static_cast<long>(done), unit.begin() + static_cast<long>(done + payload));
      done += payload;
      if (leftover >= 6) {
        const size_t padding = leftover - 6;
        const uint8_t head[6] = {0, 0, 1, 0xBE, static_cast<uint8_t>(padding >> 8), static_cast<uint8_t>(padding)};
        out.insert(out.end(), head, head + 6);
        out.insert(out.end(), padding, 0xFF);
      }
      firstPacket = false;
    }
  }
  const uint8_t end[4] = {0, 0, 1, 0xB9};
  out.insert(out.end(), end, end + 4);
  return out;
}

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
  return std::fclose(f) == 0 && ok;
}

const std::vector<MovieSpec>& movieSpecs() {
  static const std::vector<MovieSpec> specs = {
      {"vulogo", 640, 448, 60, "movies/vulogo.pss"},
      {"fixture_640x480", 640, 480, 26, nullptr},
      {"fixture_320x240", 320, 240, 12, nullptr},
      {"fixture_one", 320, 240, 1, nullptr},
      {"fixture_big", 720, 576, 1, nullptr},
  };
  return specs;
}

}  // namespace movies
