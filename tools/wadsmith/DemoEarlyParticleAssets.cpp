/*
 * Adapts level text to the oldest build and builds the particle model that the added text refers
 * to. The two text functions each work on a copy and return it, so they can be chained. The model
 * is assembled from the inside out as nested chunks, with one table row driving each atomic's
 * particle settings. The name "fountain" ties the inserted records to the model's path.
 */
#include "DemoEarlyParticleAssets.h"

#include <cctype>

#include "KitBytes.h"

namespace demoolder {

namespace {

// The cast matters because std::isalnum is undefined for negative values, which a plain char can
// hold for non-ASCII bytes.
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// True only for a whole word: EMITTERPOINTDIR is refused inside EMITTERPOINTDIRECTION because a
// letter follows it. Both ends of the text count as word borders. `at` must not lie beyond the
// end, or compare throws.
bool wordAt(const std::string& text, size_t at, const std::string& word) {
  return text.compare(at, word.size(), word) == 0 && (at == 0 || !isWordChar(text[at - 1])) &&
         (at + word.size() >= text.size() || !isWordChar(text[at + word.size()]));
}

// The table in fountainModel fills these fields by position, so reordering them silently changes
// what its numbers mean.
struct AtomicSettings {
  std::uint32_t count;
  float angle, width, length, size, growth, aspect, minSpeed, maxSpeed, damping, flight;
  kitbytes::Rgba start, end;
  float force[3];
};

// The particles chunk (0x118): the 64-byte settings struct.
kitbytes::Bytes particlesChunk(const AtomicSettings& s) {
  // The write order is the stored layout: 4 bytes of count, 40 of floats, 8 of colours and 12 of
  // force make the 64.
  kitbytes::Bytes b;
  kitbytes::put32(b, s.count);
  for (float f : {s.angle, s.width, s.length, s.size, s.growth, s.aspect, s.minSpeed, s.maxSpeed, s.damping, s.flight})
    kitbytes::putF(b, f);
  for (const kitbytes::Rgba& c : {s.start, s.end}) {
    kitbytes::put8(b, c.r);
    kitbytes::put8(b, c.g);
    kitbytes::put8(b, c.b);
    kitbytes::put8(b, c.a);
  }
  for (float f : s.force) kitbytes::putF(b, f);
  return kitbytes::chunk(0x118, kitbytes::chunk(0x01, b));
}

}  // namespace

std::string withEarlyEmitterKeywords(const std::string& levelText) {
  std::string text = levelText;
  size_t at = 0;
  while ((at = text.find("EMITTERPOINTDIR", at)) != std::string::npos) {
    if (!wordAt(text, at, "EMITTERPOINTDIR")) {
      // Steps over the 15 letters of the keyword, so the search cannot find the same spot again.
      at += 15;
      continue;
    }
    // The section holds numbers and keywords only: its end is the next
    // closing brace.
    const size_t end = text.find('}', at);
    // Without a closing brace the section has no known end, so the rest of the text stays as it
    // is.
    if (end == std::string::npos) break;
    // Edits a slice, so the same keywords outside the section are never touched.
    std::string section = text.substr(at, end - at);
    for (const auto& spelling : {std::make_pair(std::string("DIRECTION"), std::string("DIR")),
                                 std::make_pair(std::string("CONEANGLE"), std::string("ANGLE"))}) {
      size_t word = 0;
      while ((word = section.find(spelling.first, word)) != std::string::npos) {
        if (wordAt(section, word, spelling.first)) {
          section.replace(word, spelling.first.size(), spelling.second);
          word += spelling.second.size();
        } else {
          word += spelling.first.size();
        }
      }
    }
    text.replace(at, end - at, section);
    // Uses the edited length, since the replacements shorten the section; the search resumes at
    // its closing brace.
    at += section.size();
  }
  return text;
}

std::string withFountains(const std::string& levelText) {
  // The anchor includes the line's indentation, so the inserted block starts at the line's
  // beginning and coin01 keeps its own spaces. Only the first match is used, and a second call
  // would insert the fountains again.
  const std::string anchor = "        OBJECT { NAME \"coin01\"";
  const size_t at = levelText.find(anchor);
  if (at == std::string::npos) return levelText;
  static const char kFountains[] =
      "        // Two kit-drawn fountains of one model (the oldest build reads\n"
      "        // and drops the IMAGE).\n"
      "        RWPARTICLESYSTEM\n"
      "        {\n"
      "          NAME \"fountain01\"\n"
      "          POSITION -640.0 0.0 -380.0\n"
      "          PROPERTIES 8\n"
      "          RESOURCE \"fountain\"\n"
      "          IMAGE \"fountain_glow\"\n"
      "        }\n"
      "        RWPARTICLESYSTEM\n"
      "        {\n"
      "          NAME \"fountain02\"\n"
      "          POSITION -160.0 0.0 -450.0\n"
      "          PROPERTIES 8\n"
      "          RESOURCE \"fountain\"\n"
      "        }\n";
  std::string text = levelText;
  text.insert(at, kFountains);
  return text;
}

std::vector<std::uint8_t> fountainModel() {
  static const AtomicSettings kAtomics[] = {
      {60, 8.0f, 10.0f, 10.0f, 6.0f, 6.0f, 1.0f, 260.0f, 300.0f, 0.0f, 2.0f, {170, 220, 255, 255}, {60, 120, 255, 40},
       {0.0f, -280.0f, 0.0f}},
      {45, 40.0f, 30.0f, 30.0f, 4.0f, 2.0f, 1.0f, 120.0f, 160.0f, 0.0f, 1.5f, {255, 255, 255, 255}, {120, 200, 255, 0},
       {0.0f, -280.0f, 0.0f}},
  };
  // Sizes the frame list, the geometry list and the atomics alike, so a new table row extends all
  // three.
  const std::uint32_t atomics = sizeof(kAtomics) / sizeof(kAtomics[0]);
  kitbytes::Bytes counts;
  kitbytes::put32(counts, atomics);
  kitbytes::put32(counts, 0);
  kitbytes::put32(counts, 0);
  kitbytes::Bytes body = kitbytes::chunk(0x01, counts);
  // The root frame, then one frame below it for each atomic.
  kitbytes::Bytes frames;
  kitbytes::put32(frames, 1 + atomics);
  const float identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  for (std::uint32_t f = 0; f <= atomics; ++f) {
    for (float v : identity) kitbytes::putF(frames, v);
    kitbytes::put32(frames, f == 0 ? 0xffffffffu : 0u);
  }
  kitbytes::append(body, kitbytes::chunk(0x0E, kitbytes::chunk(0x01, frames)));
  // One geometry an atomic: no vertices, one untextured white material.
  kitbytes::Bytes listHead;
  kitbytes::put32(listHead, atomics);
  kitbytes::Bytes list = kitbytes::chunk(0x01, listHead);
  for (std::uint32_t g = 0; g < atomics; ++g) {
    kitbytes::Bytes s;
    kitbytes::put32(s, 0);
    kitbytes::put32(s, 0);
    kitbytes::put32(s, 0);
    kitbytes::Bytes geometry = kitbytes::chunk(0x01, s);
    kitbytes::append(geometry, kitbytes::materialList({kitbytes::Material{}}));
    kitbytes::append(list, kitbytes::chunk(0x0F, geometry));
  }
  kitbytes::append(body, kitbytes::chunk(0x1A, list));
  for (std::uint32_t a = 0; a < atomics; ++a) {
    kitbytes::Bytes s;
    // Frame 0 is the root, hence the offset: atomic 0 uses frame 1 and geometry 0, atomic 1 uses
    // frame 2 and geometry 1.
    kitbytes::put32(s, a + 1);  // its frame
    kitbytes::put32(s, a);      // its geometry
    kitbytes::put32(s, 5);      // render and collision test
    kitbytes::Bytes atomic = kitbytes::chunk(0x01, s);
    kitbytes::append(atomic, particlesChunk(kAtomics[a]));
    kitbytes::append(body, kitbytes::chunk(0x14, atomic));
  }
  return kitbytes::chunk(0x10, body);
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> earlyParticleFiles() {
  return {{"early/object/fountain/fountain.dff", fountainModel()}};
}

}  // namespace demoolder
