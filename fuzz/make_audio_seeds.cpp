// Writes the seed corpora of the audio fuzz targets from the sound tools:
//   make_audio_seeds <corpus folder>
// (sndbank_fuzz: the demo's banks and small ones; midiseq_fuzz: sequences;
// xfade_fuzz: descriptions; iopaudio_fuzz: IOP bytes and batches that load
// nothing, play, stop, run a sequence and a cross-fader).
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "SoundTools.h"

namespace {

using soundtools::Bytes;

bool write(const std::string& path, const Bytes& b) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
  return std::fclose(f) == 0 && ok;
}

void put16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void putWords(Bytes& b, std::initializer_list<uint32_t> words) {
  put16(b, static_cast<uint16_t>(4 * words.size()));
  for (uint32_t w : words)
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(w >> (8 * i)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const std::string root = argv[1];
  bool ok = true;
  for (const char* name :
       {"sndbank_fuzz", "iopaudio_fuzz", "midiseq_fuzz", "xfade_fuzz", "sndwad_fuzz", "tvx_fuzz", "zstream_fuzz"})
    mkdir((root + "/" + name).c_str(), 0755);

  ok &= write(root + "/sndbank_fuzz/frontend.bnk", soundtools::writeBank(soundtools::frontEndBank()));
  ok &= write(root + "/sndbank_fuzz/ambience.bnk", soundtools::writeBank(soundtools::ambienceBank()));
  soundtools::Bank small;
  soundtools::BankTimbre t;
  t.exts.push_back(soundtools::BankExt{16, 0, 0, 0, 64});
  small.timbres.push_back(t);
  soundtools::BankPatch p;
  p.layers.push_back(soundtools::BankLayer{0, 0, 127, 0, 127});
  small.patches.push_back(p);
  small.tables.push_back({});
  small.samples.push_back(soundtools::BankSample{11025, soundtools::adpcmEncode(soundtools::sine(300, 11025, 200, 9000), 0)});
  ok &= write(root + "/sndbank_fuzz/small.bnk", soundtools::writeBank(small));

  ok &= write(root + "/midiseq_fuzz/hum.zm", soundtools::humSequence());
  ok &= write(root + "/midiseq_fuzz/short.zm",
              soundtools::writeMidi(48, 250000, {{0, {0x90, 60, 100}}, {10, {0xB0, 7, 90}}, {24, {0x80, 60, 0}}}, 48));
  // A one-track sequence of 5 microseconds a quarter note at 96 ticks a
  // quarter, found by a long fuzz run: looping, its loop is far shorter than
  // the module's millisecond tick.
  const Bytes fastLoop = {
    0x4D, 0x54, 0x68, 0x64, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x01, 0x00, 0x60, 0x4D, 0x54,
    0x72, 0x6B, 0x00, 0x00, 0x00, 0x61, 0x00, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x05, 0x00, 0xC2, 0xC0,
    0x00, 0xC1, 0x01, 0x00, 0x91, 0x00, 0x30, 0x30, 0x48, 0x64, 0x48, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x4D, 0x00, 0x01,
    0x26, 0x60, 0x4D, 0x54, 0x72, 0x00, 0x00, 0x00, 0x01, 0x00, 0x64, 0x30, 0x81, 0x4F, 0x00, 0x2C,
    0x80, 0x3C, 0x00, 0x04, 0xFF, 0x2F, 0x00};
  ok &= write(root + "/midiseq_fuzz/fast_loop.zm", fastLoop);
  ok &= write(root + "/xfade_fuzz/engine.xfo", soundtools::engineXFade());

  // iopaudio_fuzz: IOP bytes (the hum sequence), then batches.
  Bytes seed;
  const Bytes seq = soundtools::humSequence();
  put16(seed, static_cast<uint16_t>(seq.size()));
  seed.insert(seed.end(), seq.begin(), seq.end());
  putWords(seed, {1, 1, 11, 0x017F7F3C, 0x7F, 0, 1, 51});
  putWords(seed, {5, 1, 64, 6, 1, 40, 4, 1, 2000, 7, 1, 90, 51});
  putWords(seed, {34, 5, 0x40, 0, 3, 1, 51});
  putWords(seed, {24, 2, 0x40000, 1, 0, 0x017F7F40, 0x7F, 0, 51});
  putWords(seed, {32, 2, 33, 2, 25, 0xFFFFFFFFu, 2, 0xFFFFFFFFu, 49, 0, 51});
  ok &= write(root + "/iopaudio_fuzz/play.bin", seed);

  // sndwad_fuzz: the demo level's package and a small one of each kind.
  ok &= write(root + "/sndwad_fuzz/dreskflr.sad", soundtools::levelSoundPackage());
  ok &= write(root + "/sndwad_fuzz/small.sad",
              soundtools::writeSwad({{"a.zm", soundtools::humSequence()}, {"c.txt", Bytes(5, 'c')}}));
  // tvx_fuzz: the demo's speech events with small samples.
  soundtools::Tvx tvx = soundtools::demoSpeech("/nonexistent");
  for (soundtools::TvxSample& s : tvx.samples) s.data = Bytes(32, 0);
  ok &= write(root + "/tvx_fuzz/small.tvx", soundtools::writeTvx(tvx));
  // zstream_fuzz: a mono item with markers and a short stereo one.
  ok &= write(root + "/zstream_fuzz/mono.zs",
              soundtools::writeStreamItem(22, {soundtools::sine(440, 22000, 2800, 9000)}, {{0, 1, 50}, {1400, 3, 90}}));
  ok &= write(root + "/zstream_fuzz/stereo.zs",
              soundtools::writeStreamItem(24, {soundtools::sine(300, 24000, 1400, 9000), soundtools::sine(600, 24000, 1400, 9000)}, {}));
  return ok ? 0 : 1;
}
