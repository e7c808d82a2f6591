// The demo's sound data, synthesised.
//
//   sound/frontend/FrontEnd.bnk  the front end's patches 0-10 (0 move, 1 back,
//                                2 panel, 3 accept, 4 refuse, 5 slider, 6
//                                toggle, 7 open, 8 close, 9 select, 10 the
//                                loading screen's end sound), then the test
//                                voices 11-14 (SoundTools.h)
//   sound/dreskamb.bnk           the level's ambience: 0 a pad, 1 a pluck,
//                                2-4 three engine layers (low, middle, high)
//   sound/dreskhum.zm            a two-bar loop at 120 bpm on patches 0 and 1
//   sound/engine.xfo             the engine cross-fader over patches 2-4:
//                                three layers, two events
//   sound/music/dreskflr.zs      the level music: a 4-second stereo loop
//   sound/ZMusic/FrontEnd.zs     the front end's music: a 2-second stereo loop
//   sound/ZMusic/PreBonus.zs,
//   sound/ZMusic/Score.zs        the bonus screens' music (DemoBonusMusic.h)
//   sound/ZMusic/Credits.zs      the credits' music: a 6-second waltz, once
//   sound/speech/QUIMBLES.TVX    the speech-event file: event 0 (one LEVEL
//                                parameter) with three idle lines for
//                                situation 1 and two announcements for 24
//   levels/dreskflr/dreskflr.sad the level's sound package: the ambience
//                                bank, the hum, the engine cross-fader, two
//                                vamps (rising, falling), the level's effects
//                                bank (the ambience bank's patches under its
//                                own name, for the AI's sound list) and a
//                                notes file
#include <fstream>
#include <iterator>

#include "DemoBonusMusic.h"
#include "SoundTools.h"

namespace soundtools {

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// A tone of partials (frequency, weight) with a linear attack of a few
// milliseconds and a linear fade over its length.
std::vector<int16_t> blip(const std::vector<std::pair<double, double>>& partials, double seconds, double peak) {
  const int n = static_cast<int>(seconds * kRate);
  const int attack = kRate / 200;
  std::vector<int16_t> out(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    double v = 0;
    for (const auto& p : partials) v += p.second * detSin(2 * kPi * p.first * i / kRate);
    double env = 1.0 - static_cast<double>(i) / n;
    if (i < attack) env = env * i / attack;
    const double s = peak * v * env;
    out[static_cast<size_t>(i)] = static_cast<int16_t>(s >= 0 ? s + 0.5 : s - 0.5);
  }
  return out;
}

// A loop of n samples (a multiple of 28 and of every partial's period).
std::vector<int16_t> loopTone(const std::vector<std::pair<double, double>>& partials, int n, double peak) {
  std::vector<int16_t> out(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    double v = 0;
    for (const auto& p : partials) v += p.second * detSin(2 * kPi * p.first * i / kRate);
    const double s = peak * v;
    out[static_cast<size_t>(i)] = static_cast<int16_t>(s >= 0 ? s + 0.5 : s - 0.5);
  }
  return out;
}

BankSample oneShot(const std::vector<int16_t>& pcm) { return BankSample{kRate, adpcmEncode(pcm)}; }
BankSample looped(const std::vector<int16_t>& pcm) { return BankSample{kRate, adpcmEncode(pcm, 0)}; }

BankPatch simplePatch(int id, uint16_t timbre) {
  BankPatch p;
  p.id = id;
  p.layers.push_back(BankLayer{timbre, 0, 127, 0, 127});
  return p;
}

std::array<uint8_t, 128> table(double (*f)(int)) {
  std::array<uint8_t, 128> t{};
  for (int x = 0; x < 128; ++x) {
    double v = f(x);
    if (v < 0) v = 0;
    if (v > 255) v = 255;
    t[static_cast<size_t>(x)] = static_cast<uint8_t>(v + 0.5);
  }
  return t;
}

}  // namespace

Bank frontEndBank() {
  Bank bank;
  const std::vector<std::vector<std::pair<double, double>>> ui = {
      {{880, 1.0}},                          // 0 move
      {{440, 0.7}, {330, 0.5}},              // 1 back
      {{660, 1.0}},                          // 2 panel
      {{523.25, 0.6}, {783.99, 0.5}},        // 3 accept
      {{220, 0.6}, {660, 0.3}, {1100, 0.2}}, // 4 refuse
      {{1320, 1.0}},                         // 5 slider
      {{990, 1.0}},                          // 6 toggle
      {{587.33, 1.0}},                       // 7 open
      {{493.88, 1.0}},                       // 8 close
      {{739.99, 1.0}},                       // 9 select
      {{392, 0.5}, {523.25, 0.4}, {659.25, 0.4}},  // 10 loading end
  };
  const double lengths[] = {0.06, 0.09, 0.12, 0.15, 0.15, 0.03, 0.05, 0.10, 0.10, 0.08, 0.30};
  for (size_t i = 0; i < ui.size(); ++i) {
    bank.samples.push_back(oneShot(blip(ui[i], lengths[i], 12000)));
    BankTimbre t;
    t.release = 30;
    t.sampleId = static_cast<int32_t>(i);
    t.baseKey = 60;
    bank.timbres.push_back(t);
    bank.patches.push_back(simplePatch(static_cast<int>(i), static_cast<uint16_t>(i)));
  }

  // 11: the test sine: 441 Hz at 22,050 Hz (50 samples a cycle), a loop of
  // 2,800 samples, base key 60, ADSR 100/0/80/200.
  bank.samples.push_back(looped(sine(441, kRate, 2800, kTestSinePeak)));
  BankTimbre sineTimbre;
  sineTimbre.attack = 100;
  sineTimbre.decay = 0;
  sineTimbre.sustain = 80;
  sineTimbre.release = 200;
  sineTimbre.loopFlag = 1;
  sineTimbre.loopStart = 0;
  sineTimbre.loopEnd = 2800;
  sineTimbre.sampleId = 11;
  bank.timbres.push_back(sineTimbre);
  bank.patches.push_back(simplePatch(11, 11));

  // 12: two layers split at velocity 64: the test sine below, 882 Hz from 64.
  bank.samples.push_back(looped(sine(882, kRate, 700, kTestSinePeak)));
  BankTimbre upper;
  upper.release = 50;
  upper.loopFlag = 1;
  upper.loopEnd = 700;
  upper.sampleId = 12;
  bank.timbres.push_back(upper);
  BankPatch split;
  split.id = 12;
  split.layers.push_back(BankLayer{11, 0, 127, 0, 63});
  split.layers.push_back(BankLayer{12, 0, 127, 64, 127});
  bank.patches.push_back(split);

  // 13: a looping hum (110.25 Hz and its octave) with a volume modulator of
  // one cycle a second.
  bank.samples.push_back(looped(loopTone({{110.25, 0.7}, {220.5, 0.3}}, 1400, 12000)));
  BankTimbre hum;
  hum.attack = 20;
  hum.release = 100;
  hum.loopFlag = 1;
  hum.loopEnd = 1400;
  hum.sampleId = 13;
  hum.volume = 100;
  hum.exts.push_back(BankExt{16, 0, 0, 0, 128});
  bank.timbres.push_back(hum);
  bank.patches.push_back(simplePatch(13, 13));
  bank.tables.push_back(table([](int x) { return 128 + 27 * detSin(2 * kPi * x / 128); }));

  // 14: the test sine once, 0.25 s, not looping.
  bank.samples.push_back(oneShot(sine(441, kRate, 5516, kTestSinePeak)));
  BankTimbre once;
  once.sampleId = 14;
  bank.timbres.push_back(once);
  bank.patches.push_back(simplePatch(14, 14));
  return bank;
}

Bank ambienceBank() {
  Bank bank;
  // 0: a pad at 220.5 Hz (key 57).
  bank.samples.push_back(looped(loopTone({{220.5, 0.6}, {441, 0.25}, {661.5, 0.1}}, 700, 11000)));
  BankTimbre pad;
  pad.attack = 50;
  pad.decay = 200;
  pad.sustain = 90;
  pad.release = 400;
  pad.baseKey = 57;
  pad.loopFlag = 1;
  pad.loopEnd = 700;
  pad.sampleId = 0;
  bank.timbres.push_back(pad);
  bank.patches.push_back(simplePatch(0, 0));
  // 1: a pluck at 441 Hz (key 69).
  bank.samples.push_back(oneShot(blip({{441, 0.7}, {882, 0.3}}, 0.4, 14000)));
  BankTimbre pluck;
  pluck.release = 100;
  pluck.baseKey = 69;
  pluck.sampleId = 1;
  bank.timbres.push_back(pluck);
  bank.patches.push_back(simplePatch(1, 1));
  // 2-4: engine layers.
  const double freqs[3] = {55.125, 110.25, 220.5};
  const int loops[3] = {2800, 1400, 700};
  for (int i = 0; i < 3; ++i) {
    bank.samples.push_back(
        looped(loopTone({{freqs[i], 0.6}, {2 * freqs[i], 0.3}, {3 * freqs[i], 0.15}}, loops[i], 12000)));
    BankTimbre layer;
    layer.attack = 20;
    layer.release = 100;
    layer.loopFlag = 1;
    layer.loopEnd = static_cast<uint32_t>(loops[i]);
    layer.sampleId = 2 + i;
    layer.priority = 80;
    bank.timbres.push_back(layer);
    bank.patches.push_back(simplePatch(2 + i, static_cast<uint16_t>(2 + i)));
  }
  return bank;
}

Bytes humSequence() {
  std::vector<MidiEvent> events;
  events.push_back(MidiEvent{0, {0xC0, 0}});
  events.push_back(MidiEvent{0, {0xC1, 1}});
  // The pad: A3 for a bar, C4 for the next.
  events.push_back(MidiEvent{0, {0x90, 57, 90}});
  events.push_back(MidiEvent{380, {0x80, 57, 0}});
  events.push_back(MidiEvent{384, {0x90, 60, 90}});
  events.push_back(MidiEvent{764, {0x80, 60, 0}});
  // The pluck on every beat, an eighth long.
  const uint8_t keys[8] = {69, 72, 76, 72, 69, 72, 76, 79};
  for (uint32_t beat = 0; beat < 8; ++beat) {
    events.push_back(MidiEvent{beat * 96, {0x91, keys[beat], 100}});
    events.push_back(MidiEvent{beat * 96 + 48, {0x81, keys[beat], 0}});
  }
  return writeMidi(96, 500000, events, 768);
}

Bytes engineXFade() {
  XFadeDescription d;
  for (int i = 0; i < 3; ++i) {
    d.patchNum[i] = 2 + i;
    d.volTableIndex[i] = i;
    d.pitchTableIndex[i] = 3;
  }
  d.minTrigger[0] = 0;
  d.maxTrigger[0] = 250;
  d.minTrigger[1] = 150;
  d.maxTrigger[1] = 400;
  d.minTrigger[2] = 300;
  d.maxTrigger[2] = 511;
  d.highDeltaTime = 2 << 16;
  d.highDeltaTimeSkew = 1 << 14;
  d.hiRandomRange = 20;
  d.hiRandomRangeSkew = 4;
  d.lowDeltaTime = 3 << 16;
  d.lowDeltaTimeSkew = 1 << 14;
  d.lowRandomRange = 0;
  d.lowRandomRangeSkew = 0;
  d.flags = 1;
  d.inputRatio = 65536;
  d.randomRatio = 1 << 14;
  d.eventStart[0] = 300;
  d.eventAttack[0] = 200;
  d.eventSustain[0] = 400;
  d.eventDecay[0] = 600;
  d.eventStart[1] = 450;
  d.eventAttack[1] = 100;
  d.eventSustain[1] = 200;
  d.eventDecay[1] = 300;
  // Curves over positions 0-127 (combined value / 4).
  d.tables.push_back(table([](int x) { return x < 63 ? 255.0 - 4.0 * x : 8.0; }));
  d.tables.push_back(table([](int x) { return 255.0 - 8.0 * (x > 62 ? x - 62 : 62 - x); }));
  d.tables.push_back(table([](int x) { return x < 75 ? 8.0 : 8.0 + 4.6 * (x - 75); }));
  d.tables.push_back(table([](int x) { return 128.0 + 0.6 * x; }));
  return writeXFade(d);
}

namespace {

constexpr int kStreamKHz = 24;
constexpr int kSpeechKHz = 22;

int16_t clip(double v) {
  if (v > 32767) v = 32767;
  if (v < -32768) v = -32768;
  return static_cast<int16_t>(v >= 0 ? v + 0.5 : v - 0.5);
}

// A plucked note: partials with an exponential-like decay (a product of
// basic operations).
double pluck(double freq, double t, double length) {
  if (t < 0 || t >= length) return 0;
  const double env = (1.0 - t / length) * (1.0 - t / length);
  const double attack = t < 0.004 ? t / 0.004 : 1.0;
  return attack * env * (detSin(2 * kPi * freq * t) + 0.4 * detSin(4 * kPi * freq * t));
}

}  // namespace

Bytes levelMusic() {
  // Four bars of one second: a pad on the left (A minor, F, C, G), an
  // arpeggio of the same chords on the right, eighth notes.
  const int rate = kStreamKHz * 1000;
  const int frames = 4 * rate;
  const double chords[4][3] = {{220.0, 261.63, 329.63}, {174.61, 220.0, 261.63}, {196.0, 261.63, 329.63},
                               {196.0, 246.94, 293.66}};
  std::vector<int16_t> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    const int bar = i / rate;
    const double inBar = t - bar;
    // The pad swells in and out within each bar so the loop joins silently.
    const double swell = inBar < 0.1 ? inBar / 0.1 : inBar > 0.9 ? (1.0 - inBar) / 0.1 : 1.0;
    double pad = 0;
    for (double f : chords[bar]) pad += detSin(2 * kPi * f * t) + 0.3 * detSin(4 * kPi * f * t);
    left[static_cast<size_t>(i)] = clip(2600.0 * swell * pad);
    const int eighth = static_cast<int>(inBar * 8);
    const double noteT = inBar - eighth / 8.0;
    const double f = 2 * chords[bar][eighth % 3];
    right[static_cast<size_t>(i)] = clip(7000.0 * pluck(f, noteT, 0.125));
  }
  return writeStreamItem(kStreamKHz, {left, right}, {});
}

Bytes frontEndMusic() {
  // Two bars of one second in C major (C, then A minor): a soft chord on
  // both sides, a bell arpeggio of quarter notes alternating between them.
  const int rate = kStreamKHz * 1000;
  const int frames = 2 * rate;
  const double chords[2][3] = {{261.63, 329.63, 392.0}, {220.0, 261.63, 329.63}};
  std::vector<int16_t> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    const int bar = i / rate;
    const double inBar = t - bar;
    // The chord swells in and out within each bar so the loop joins silently.
    const double swell = inBar < 0.1 ? inBar / 0.1 : inBar > 0.9 ? (1.0 - inBar) / 0.1 : 1.0;
    double chord = 0;
    for (double f : chords[bar]) chord += detSin(2 * kPi * f * t);
    const int quarter = static_cast<int>(inBar * 4);
    const double noteT = inBar - quarter / 4.0;
    const double bell = pluck(2 * chords[bar][quarter % 3], noteT, 0.25);
    left[static_cast<size_t>(i)] = clip(2000.0 * swell * chord + (quarter % 2 == 0 ? 6000.0 * bell : 0.0));
    right[static_cast<size_t>(i)] = clip(2000.0 * swell * chord + (quarter % 2 == 1 ? 6000.0 * bell : 0.0));
  }
  return writeStreamItem(kStreamKHz, {left, right}, {});
}

Bytes vampPiece(bool falling) {
  // Three rising (or falling) plucks, half a second each.
  const int rate = kSpeechKHz * 1000;
  const int frames = rate * 3 / 2;
  const double rising[3] = {523.25, 659.25, 783.99};
  const double down[3] = {783.99, 659.25, 523.25};
  const double* notes = falling ? down : rising;
  std::vector<int16_t> pcm(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    const int n = i / (rate / 2);
    pcm[static_cast<size_t>(i)] = clip(9000.0 * pluck(notes[n < 3 ? n : 2], t - n * 0.5, 0.5));
  }
  return writeStreamItem(kSpeechKHz, {pcm}, {});
}

Bytes levelSoundPackage() {
  const std::string notes =
      "dreskflr sound package: dreskamb.bnk (ambience patches 0-4), dreskhum.zm (the hum),\n"
      "engine.xfo (the engine cross-fader), vamp01.zs and vamp02.zs (the music's vamps),\n"
      "dresksfx.bnk (the level's effects), and these notes, which the game leaves alone.\n";
  return writeSwad({
      {"dreskamb.bnk", writeBank(ambienceBank())},
      {"dreskhum.zm", humSequence()},
      {"engine.xfo", engineXFade()},
      {"vamp01.zs", vampPiece()},
      {"notes.txt", Bytes(notes.begin(), notes.end())},
      {"vamp02.zs", vampPiece(true)},
      {"dresksfx.bnk", writeBank(ambienceBank())},
  });
}

std::string speechSourceDir() { return QUIMBLES_SPEECH_DIR; }

Tvx demoSpeech(const std::string& speechDir) {
  const char* lines[6] = {"torvo_idle_1.wav", "torvo_idle_2.wav", "torvo_idle_3.wav",
                          "pa_closing.wav",   "pa_bicycle.wav",   "pa_attention.wav"};
  Tvx tvx;
  for (const char* line : lines) {
    std::ifstream in(speechDir + "/" + line, std::ios::binary);
    const Bytes wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> pcm;
    int rate = 0;
    if (!readWavMono16(wav, pcm, rate) || rate <= 0) pcm.clear(), rate = kSpeechKHz * 1000;
    pcm = resample(pcm, rate, kSpeechKHz * 1000);
    TvxSample sample;
    sample.data = writeStreamItem(kSpeechKHz, {pcm}, lipMarkers(pcm, kSpeechKHz * 1000));
    tvx.samples.push_back(sample);
  }
  // List 0: torvo's idle lines (situation 1). List 1: the announcements
  // (situation 24), each at most once a set of games, 1.5 a game. List 2:
  // "Attention please." under the default branch, for any situation.
  TvxFragmentList idle;
  idle.depth = 1;
  idle.root.keys = {1};
  idle.root.children.resize(1);
  idle.root.children[0].samples = {0, 1, 2};
  TvxFragmentList announcements;
  announcements.depth = 1;
  announcements.uniqueGames = 1;
  announcements.perGame = 1.5f;
  announcements.root.keys = {24};
  announcements.root.children.resize(1);
  announcements.root.children[0].samples = {3, 4};
  TvxFragmentList attention;
  attention.depth = 1;
  attention.root.keys = {-2};
  attention.root.children.resize(1);
  attention.root.children[0].samples = {5};
  tvx.lists = {idle, announcements, attention};
  TvxEvent event;
  event.priority = 5;
  event.flush = 1;
  event.lifetime = 5000;
  event.ruleIds = {-1};
  TvxSentence line;
  line.weight = 10;
  line.fragments = {TvxReference{0, {0}}};
  TvxSentence announcement;
  announcement.weight = 10;
  announcement.fragments = {TvxReference{2, {0}}, TvxReference{1, {0}}};
  event.sentences = {line, announcement};
  tvx.events = {event};
  return tvx;
}

std::vector<std::pair<std::string, Bytes>> demoSoundFiles() {
  std::vector<std::pair<std::string, Bytes>> files = {
      {"sound/frontend/FrontEnd.bnk", writeBank(frontEndBank())},
      {"sound/dreskamb.bnk", writeBank(ambienceBank())},
      {"sound/dreskhum.zm", humSequence()},
      {"sound/engine.xfo", engineXFade()},
      {"sound/music/dreskflr.zs", levelMusic()},
      {"sound/ZMusic/FrontEnd.zs", frontEndMusic()},
      {"sound/ZMusic/Credits.zs", creditsMusic()},
      {"sound/speech/QUIMBLES.TVX", writeTvx(demoSpeech(speechSourceDir()))},
      {"levels/dreskflr/dreskflr.sad", levelSoundPackage()},
  };
  for (auto& file : bonusMusicFiles()) files.push_back(std::move(file));
  return files;
}

}  // namespace soundtools
