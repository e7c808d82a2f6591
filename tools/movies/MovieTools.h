// The demo movies' tools (docs/movie-format.md):
//   - the picture drawer: each picture of a movie, its picture number in
//     large seven-segment digits over a scene (a textured landscape seen
//     from above, the camera panning and closing in, with striped discs
//     turning as they cross it; or, for the tests' fixtures, moving colour
//     bars), the bottom 16 lines one plain colour; as RGB and as the 4:2:0
//     planes the encoder takes;
//   - the sound writer: a movie's PCM stream (its 40-byte header, then a
//     chord with a click on every 30th picture);
//   - the elementary-stream reader: the pictures of an MPEG-2 video stream
//     with their coding type and display order;
//   - the program-stream writer: the stream in 2,048-byte packs, 30
//     pictures a second, 90 kHz stamps, with the sound interleaved about
//     200 ms ahead of the pictures.
// The drawer feeds ffmpeg (tools/movies/encode_movies.sh); the writer turns
// the committed tools/movies/video/*.m2v into the demo data's .pss files
// (make_demo_movies) and into the tests' fixtures.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace movies {

// ---- pictures ------------------------------------------------------------------------------
struct Rgb {
  uint8_t r, g, b;
};
constexpr int kDigits = 3;
constexpr int kPlainLines = 16;
constexpr Rgb kPlainColour = {255, 255, 0};

// What a movie shows behind its number.
enum class Scene : uint8_t {
  Bars,   // eight colour bars moving 4 pixels left a picture
  World,  // the landscape (see above)
};
struct Look {
  Scene scene = Scene::Bars;
  int detail = 0;     // World: 0 the two coarse octaves only, 1 a finer one and texture too
  uint32_t seed = 0;  // World: which landscape, where the camera starts
};

// Picture `number` of a w x h movie (w, h multiples of 16), RGB rows.
std::vector<uint8_t> drawPicture(int w, int h, int number, const Look& look = Look());
// RGB to limited-range BT.601 4:2:0 planes (Y w x h, then U and V at half
// size, each chroma sample from the mean of its 2 x 2 pixels).
std::vector<uint8_t> toYuv420(const std::vector<uint8_t>& rgb, int w, int h);

// The seven segments of digit cell `digit` (0 = the hundreds) of a w x h
// picture: the centre of segment s (a, b, c, d, e, f, g = 0..6) in picture
// coordinates. Readers sample there.
void segmentCentre(int w, int h, int digit, int segment, int* x, int* y);
// Which segments light for a decimal digit (bit s for segment s).
int segmentsOf(int value);
// The digit whose segments are `lit`, or -1.
int digitOfSegments(int lit);

// ---- the elementary stream ------------------------------------------------------------------
struct EsPicture {
  size_t unitStart;   // the unit's first byte (sequence or GOP header, or the picture)
  size_t unitEnd;
  size_t pictureCode; // the picture start code
  int codingType;     // 1 I, 2 P, 3 B
  int displayIndex;   // in the whole stream
  int decodeIndex;
};
struct EsInfo {
  int width = 0, height = 0;
  size_t end = 0;  // the stream's length without a trailing sequence end code
  std::vector<EsPicture> pictures;
};
// False when the stream has no sequence header or no picture.
bool readElementaryStream(const std::vector<uint8_t>& es, EsInfo* info);

// ---- the sound --------------------------------------------------------------------------------
// 48 kHz, 16-bit little-endian stereo, in blocks of 1,024 bytes: 256 left
// samples, then 256 right. The stream starts with a 40-byte header: "MVhd",
// its size (40), type 1 (PCM little-endian), the rate, 2 channels,
// interleave 512, loop start and end 0; then "MVbd" and the data's size.
constexpr int kSoundRate = 48000;
constexpr int kSoundHeaderSize = 40;
constexpr int kSoundBlockBytes = 1024;
constexpr int kSoundBlockFrames = 256;
// Frames a picture lasts (48,000 / 30).
constexpr int kPictureFrames = kSoundRate / 30;
// The sound starts one picture before the first picture: the player shows
// its first picture two fields after it starts the sound.
constexpr int kSoundLeadFrames = kPictureFrames;
// A click on every picture whose number is a multiple of this, at the
// frame that picture's time begins.
constexpr int kClickEvery = 30;
constexpr int kClickFrames = 16;       // +kClickLevel for 8 frames, then -kClickLevel for 8
constexpr int kClickLevel = 16000;
constexpr int kChordLevel = 2400;      // each of the chord's three tones
// The frame (from the sound's start) at which picture n's time begins.
constexpr int soundFrameOfPicture(int n) { return kSoundLeadFrames + n * kPictureFrames; }
// A movie's PCM stream for `pictures` pictures: the header, then the lead
// and every picture's frames, rounded up to whole blocks. The chord is
// 750, 937.5 and 1,125 Hz (4, 5 and 6 times 187.5 Hz), so it repeats every
// 256 frames, a block: played round a ring of whole blocks it never jumps.
std::vector<uint8_t> movieSound(int pictures);

// ---- the program stream ---------------------------------------------------------------------
constexpr int kPackSize = 2048;
constexpr int64_t kFirstPts = 6000;   // the first picture shown
constexpr int64_t kPictureTicks = 3000;  // 90 kHz / 30 pictures a second
constexpr int kStuffing = 16;         // zero bytes before each unit's first start code
// The sound's first stamp: one picture before the first picture.
constexpr int64_t kSoundFirstPts = kFirstPts - kPictureTicks;
// How far ahead of the pictures the sound is interleaved (90 kHz ticks).
constexpr int64_t kSoundAhead = 18000;
// Sound bytes in a full sound pack (2,048 - pack header 14 - PES header 14
// - sub-header 4).
constexpr int kSoundPerPack = 2016;

struct PssOptions {
  // Bytes of one slice of this picture (decode order) overwritten, or -1.
  int damagePicture = -1;
  // With the movie's sound (movieSound) on PCM channel 0.
  bool sound = false;
};
// The program stream of a video elementary stream; empty when it cannot be
// read.
std::vector<uint8_t> writeProgramStream(const std::vector<uint8_t>& es, const PssOptions& options = PssOptions());

// The video elementary stream a program stream of this writer carries:
// the payloads of its video packets in order, each unit's stuffing dropped
// (what writeProgramStream was given, without a trailing end code). The
// demo data's .pss files are the committed form of their pictures.
std::vector<uint8_t> videoOfProgramStream(const std::vector<uint8_t>& pss);

// A file's bytes (false when it cannot be read) and writing them.
bool readFile(const std::string& path, std::vector<uint8_t>* out);
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// The demo movies: name, size, pictures (tools/movies/video/<name>.m2v).
struct MovieSpec {
  const char* name;
  int width, height, pictures;
  const char* dataPath;  // under the data root, or null for a test fixture
  Look look;
  int quantiser;         // the encoder's fixed quantiser (encode_movies.sh)
  bool sound;            // the .pss carries the movie's sound
};
const std::vector<MovieSpec>& movieSpecs();
// The spec of that name, or null.
const MovieSpec* findMovieSpec(const std::string& name);

}  // namespace movies
