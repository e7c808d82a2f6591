// Writers of stream items, level sound packages and speech-event files, and
// the helpers that turn recorded speech into stream items with lip markers.
#include <cmath>
#include <cstring>

#include "SoundTools.h"

namespace soundtools {

namespace {

void put8(Bytes& b, uint8_t v) { b.push_back(v); }
void put16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Fills in a value whose place was reserved earlier, mostly an offset that is known only once
// later data has been appended.
void set32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t get32(const Bytes& b, size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(b[at + 3]) << 24;
}
void padTo(Bytes& b, size_t multiple) {
  while (b.size() % multiple) b.push_back(0);
}

// Takes what follows the last dot, in lower case for ASCII letters only, so "FrontEnd.ZS" gives
// "zs". A name without a dot gives an empty string.
std::string extensionOf(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return "";
  std::string ext = name.substr(dot + 1);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext;
}

}  // namespace

// ---- stream items -------------------------------------------------------------

Bytes writeStreamItem(int rateKHz, const std::vector<std::vector<int16_t>>& channels,
                      const std::vector<StreamMarkerSpec>& markers) {
  Bytes out = {'Z', 'S', 'T', 'M'};
  put8(out, static_cast<uint8_t>(rateKHz));
  put8(out, static_cast<uint8_t>(channels.size()));
  put16(out, static_cast<uint16_t>(markers.size()));
  for (const StreamMarkerSpec& m : markers) {
    put32(out, m.frame);
    put8(out, m.channel);
    put8(out, m.value);
    put16(out, 0);
  }
  // Header and markers take 8 bytes each, so two markers end at 24 and are padded to 32, while
  // three end at 32 and need nothing.
  padTo(out, 16);
  std::vector<Bytes> encoded;
  // No loop start is passed, so each channel is encoded as a one-shot.
  for (const std::vector<int16_t>& pcm : channels) encoded.push_back(adpcmEncode(pcm));
  // The first channel sets the block count for all. The others must encode to at least as many
  // blocks, or the copy below would run past their end.
  const size_t blocks = encoded.empty() ? 0 : encoded[0].size() / 16;
  for (size_t b = 0; b < blocks; ++b)
    for (const Bytes& e : encoded) out.insert(out.end(), e.begin() + static_cast<long>(16 * b),
                                              e.begin() + static_cast<long>(16 * b + 16));
  return out;
}

std::vector<StreamMarkerSpec> lipMarkers(const std::vector<int16_t>& pcm, int rate) {
  struct Window {
    uint32_t start;
    double meanSquare;
    double crossings;
  };
  std::vector<Window> windows;
  for (uint32_t k = 0;; ++k) {
    // Both bounds are computed from k rather than by adding a rounded step, so rounding never
    // builds up: at 16000 Hz the windows start at 0, 533, 1066 and 1600. The rate must be at least
    // 30 for each window to hold a sample.
    const uint64_t from = uint64_t{k} * static_cast<uint64_t>(rate) / 30;
    const uint64_t to = uint64_t{k + 1} * static_cast<uint64_t>(rate) / 30;
    if (from >= pcm.size()) break;
    double sum = 0;
    int crossings = 0;
    const uint64_t end = to < pcm.size() ? to : pcm.size();
    for (uint64_t i = from; i < end; ++i) {
      const double v = pcm[i];
      sum += v * v;
      // Zero counts as positive. The first sample has no partner inside the window, so a change of
      // sign across a window's border is not counted.
      if (i > from && ((pcm[i - 1] < 0) != (pcm[i] < 0))) ++crossings;
    }
    // The last window may be short, so both figures are divided by the samples it really holds.
    const double n = static_cast<double>(end - from);
    windows.push_back(Window{static_cast<uint32_t>(from), sum / n, crossings / n});
  }
  // Starting at 1 keeps the division below defined for pure silence, which then gets level 0 and
  // the rest phoneme.
  double loudest = 1;
  for (const Window& w : windows)
    if (w.meanSquare > loudest) loudest = w.meanSquare;
  std::vector<StreamMarkerSpec> markers;
  for (const Window& w : windows) {
    const double level = std::sqrt(w.meanSquare / loudest);  // 0..1
    uint8_t phoneme = 0, strength = 0;
    if (level >= 0.08) {
      // Crossings are per sample, so the pitch they stand for depends on the rate. A sine crosses
      // twice per cycle: at 22050 Hz the limits 0.25 and 0.10 lie near 2756 Hz and 1102 Hz.
      phoneme = w.crossings > 0.25 ? 2 : w.crossings > 0.10 ? 3 : 1;
      const double s = 100.0 * level;
      strength = static_cast<uint8_t>(s > 100 ? 100 : s + 0.5);
    }
    // The marker's frame is an index into pcm, so pcm has to be at the rate of the item that will
    // carry the markers.
    markers.push_back(StreamMarkerSpec{w.start, phoneme, strength});
  }
  return markers;
}

std::vector<int16_t> resample(const std::vector<int16_t>& pcm, int from, int to) {
  if (pcm.empty() || from == to) return pcm;
  const size_t n = static_cast<size_t>(static_cast<uint64_t>(pcm.size()) * static_cast<uint64_t>(to) /
                                       static_cast<uint64_t>(from));
  std::vector<int16_t> out(n);
  for (size_t i = 0; i < n; ++i) {
    const uint64_t num = uint64_t{i} * static_cast<uint64_t>(from);
    // Position i * from / to is split into whole sample and fraction with integers, so it does not
    // drift in long recordings. Going from 2 to 3, output 1 lies at 2/3 between samples 0 and 1.
    // As n is rounded down, a stays inside pcm; past the last sample its value is held.
    const size_t a = static_cast<size_t>(num / static_cast<uint64_t>(to));
    const double frac = static_cast<double>(num % static_cast<uint64_t>(to)) / to;
    const double x0 = pcm[a], x1 = a + 1 < pcm.size() ? pcm[a + 1] : pcm[a];
    const double v = x0 + (x1 - x0) * frac;
    // The cast cuts towards zero, so half is added away from zero first to round both signs alike.
    out[i] = static_cast<int16_t>(v >= 0 ? v + 0.5 : v - 0.5);
  }
  return out;
}

bool readWavMono16(const Bytes& wav, std::vector<int16_t>& pcm, int& rate) {
  if (wav.size() < 12 || std::memcmp(wav.data(), "RIFF", 4) != 0 || std::memcmp(wav.data() + 8, "WAVE", 4) != 0)
    return false;
  bool format = false;
  for (size_t at = 12; at + 8 <= wav.size();) {
    const uint32_t size = get32(wav, at + 4);
    const size_t body = at + 8;
    // Comparing with the bytes left, rather than adding size to body, avoids overflow on a huge
    // size field.
    if (size > wav.size() - body) return false;
    if (std::memcmp(wav.data() + at, "fmt ", 4) == 0 && size >= 16) {
      const int tag = wav[body] | wav[body + 1] << 8, channels = wav[body + 2] | wav[body + 3] << 8;
      const int bits = wav[body + 14] | wav[body + 15] << 8;
      rate = static_cast<int>(get32(wav, body + 4));
      // Tag 1 is plain PCM. The rate is stored even when the format is refused, so callers should
      // use it only after a true result.
      format = tag == 1 && channels == 1 && bits == 16;
    } else if (std::memcmp(wav.data() + at, "data", 4) == 0) {
      // The format chunk must come before the data, since the samples can't be judged without it.
      if (!format) return false;
      pcm.resize(size / 2);
      for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<int16_t>(static_cast<uint16_t>(wav[body + 2 * i] | wav[body + 2 * i + 1] << 8));
      return true;
    }
    // Chunks are padded to an even length and the padding is not part of size, so a 5-byte chunk
    // moves on by 6.
    at = body + size + (size & 1);
  }
  return false;
}

// ---- level sound packages -------------------------------------------------------

Bytes writeSwad(const std::vector<std::pair<std::string, Bytes>>& files) {
  Bytes out = {'S', 'W', 'A', 'D'};
  put32(out, static_cast<uint32_t>(files.size()));
  const size_t directory = out.size();
  // Each entry has 16 bytes: name offset, data offset, data size and four zero bytes. Reserving
  // them all first fixes where the names begin, at 40 for two files. Offsets count from the start
  // of the package.
  out.resize(directory + 16 * files.size(), 0);
  for (size_t i = 0; i < files.size(); ++i) {
    set32(out, directory + 16 * i, static_cast<uint32_t>(out.size()));
    out.insert(out.end(), files[i].first.begin(), files[i].first.end());
    out.push_back(0);
  }
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string ext = extensionOf(files[i].first);
    // The padding must come before the offset is recorded, so that the entry points at the data
    // and not at the padding.
    if (ext == "zm" || ext == "zs" || ext == "xfo") padTo(out, 64);
    set32(out, directory + 16 * i + 4, static_cast<uint32_t>(out.size()));
    set32(out, directory + 16 * i + 8, static_cast<uint32_t>(files[i].second.size()));
    out.insert(out.end(), files[i].second.begin(), files[i].second.end());
  }
  return out;
}

// ---- speech-event files ------------------------------------------------------------

namespace {

// The depth, not the node's contents, decides what is written: at 0 a count and sample ids, above
// that a count and pairs of key and child offset. It must therefore match the tree's real height.
// Keys are written in the order given, without sorting.
void writeNode(Bytes& cd, const TvxNode& node, uint32_t depth) {
  if (depth == 0) {
    put32(cd, static_cast<uint32_t>(node.samples.size()));
    for (uint32_t s : node.samples) put32(cd, s);
    return;
  }
  const size_t at = cd.size();
  put32(cd, static_cast<uint32_t>(node.keys.size()));
  for (int32_t key : node.keys) {
    put32(cd, static_cast<uint32_t>(key));
    put32(cd, 0);
  }
  for (size_t i = 0; i < node.children.size() && i < node.keys.size(); ++i) {
    // Children follow their parent depth first, and each offset is set just before its child is
    // written. For a node at 100 with two keys, the offsets sit at 108 and 116 and the first child
    // starts at 120. Positions are kept as indices because cd may move in memory as it grows.
    set32(cd, at + 4 + 8 * i + 4, static_cast<uint32_t>(cd.size()));
    writeNode(cd, node.children[i], depth - 1);
  }
}

}  // namespace

Bytes writeTvx(const Tvx& tvx) {
  Bytes cd;
  put32(cd, static_cast<uint32_t>(tvx.events.size()));
  put32(cd, static_cast<uint32_t>(tvx.lists.size()));
  put32(cd, 0);  // ptrsFixedUp and reserved
  // Offsets within the control data count from its own start, not the file's. The event offsets
  // begin right after this 20-byte header, and the list offsets follow them.
  put32(cd, 20);
  put32(cd, static_cast<uint32_t>(20 + 4 * tvx.events.size()));
  cd.resize(20 + 4 * (tvx.events.size() + tvx.lists.size()), 0);
  for (size_t e = 0; e < tvx.events.size(); ++e) {
    const TvxEvent& ev = tvx.events[e];
    const size_t at = cd.size();
    set32(cd, 20 + 4 * e, static_cast<uint32_t>(at));
    put8(cd, ev.priority);
    put8(cd, ev.interval);
    put8(cd, ev.oftnessPercent);
    put8(cd, ev.flush);
    put32(cd, static_cast<uint32_t>(ev.lifetime));
    put16(cd, static_cast<uint16_t>(ev.sentences.size()));
    put16(cd, static_cast<uint16_t>(ev.ruleIds.size()));
    put32(cd, 0);  // rule ids
    put32(cd, 0);  // sentence array
    put32(cd, 0xFFFFFFFFu);  // never selected
    // The event's fixed part is 24 bytes, with the two offsets reserved above at 12 and 16, so the
    // rule ids start at at + 24.
    set32(cd, at + 12, static_cast<uint32_t>(cd.size()));
    for (int32_t r : ev.ruleIds) put32(cd, static_cast<uint32_t>(r));
    const size_t sentences = cd.size();
    set32(cd, at + 16, static_cast<uint32_t>(sentences));
    cd.resize(sentences + 4 * ev.sentences.size(), 0);
    for (size_t s = 0; s < ev.sentences.size(); ++s) {
      const TvxSentence& se = ev.sentences[s];
      set32(cd, sentences + 4 * s, static_cast<uint32_t>(cd.size()));
      put8(cd, se.weight);
      put8(cd, static_cast<uint8_t>(se.fragments.size()));
      put16(cd, 0);
      put32(cd, static_cast<uint32_t>(se.thread));
      put32(cd, static_cast<uint32_t>(se.threadWeight));
      put32(cd, se.ruleDontCare);
      put32(cd, se.ruleTrueOrFalse);
      put32(cd, se.channels);
      for (const TvxReference& r : se.fragments) {
        put32(cd, r.list);
        put32(cd, static_cast<uint32_t>(r.parameterIndex.size()));
        for (int32_t p : r.parameterIndex) put32(cd, static_cast<uint32_t>(p));
      }
    }
  }
  for (size_t l = 0; l < tvx.lists.size(); ++l) {
    const TvxFragmentList& fl = tvx.lists[l];
    set32(cd, 20 + 4 * (tvx.events.size() + l), static_cast<uint32_t>(cd.size()));
    put32(cd, fl.channel);
    put16(cd, fl.uniqueGames);
    put16(cd, 0);
    uint32_t bits;
    // Copies the float's bit pattern instead of converting its value: 1.0 is stored as 0x3F800000.
    std::memcpy(&bits, &fl.perGame, 4);
    put32(cd, bits);
    put16(cd, 0xFFFF);
    put16(cd, 0);
    put32(cd, fl.depth);
    writeNode(cd, fl.root, fl.depth);
  }
  const uint32_t n = static_cast<uint32_t>(tvx.samples.size());
  Bytes out(tvx.id.begin(), tvx.id.end());
  // Cuts or zero-fills the id to four bytes, which keeps the header at the 28 bytes that the
  // offsets below rely on.
  out.resize(4, 0);
  put32(out, tvx.version);
  put32(out, 28);
  put32(out, static_cast<uint32_t>(cd.size()));
  put32(out, static_cast<uint32_t>(28 + cd.size()));
  put32(out, 12 * (n + 1));
  put32(out, n);
  out.insert(out.end(), cd.begin(), cd.end());
  const size_t table = out.size();
  out.resize(table + 12 * (n + 1), 0);
  padTo(out, 16);
  // The extra last entry holds only the end offset, so a reader can take any sample's extent as
  // the next offset minus its own. That extent includes the padding: 20 bytes of data span 32.
  for (uint32_t i = 0; i <= n; ++i) {
    const size_t e = table + 12 * i;
    set32(out, e, static_cast<uint32_t>(out.size()));
    if (i == n) break;
    out[e + 4] = tvx.samples[i].exportType;
    set32(out, e + 8, static_cast<uint32_t>(tvx.samples[i].timeStamp));
    out.insert(out.end(), tvx.samples[i].data.begin(), tvx.samples[i].data.end());
    padTo(out, 16);
  }
  return out;
}

}  // namespace soundtools
