// The demo movies' tools (docs/movie-format.md):
//   - the picture drawer: each picture of a movie, moving colour bars behind
//     the picture's number in large seven-segment digits, the bottom 16 lines
//     one plain colour; as RGB and as the 4:2:0 planes the encoder takes;
//   - the elementary-stream reader: the pictures of an MPEG-2 video stream
//     with their coding type and display order;
//   - the program-stream writer: the stream in 2,048-byte packs, 30
//     pictures a second, 90 kHz stamps.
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

// Picture `number` of a w x h movie (w, h multiples of 16), RGB rows.
std::vector<uint8_t> drawPicture(int w, int h, int number);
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

// ---- the program stream ---------------------------------------------------------------------
constexpr int kPackSize = 2048;
constexpr int64_t kFirstPts = 6000;   // the first picture shown
constexpr int64_t kPictureTicks = 3000;  // 90 kHz / 30 pictures a second
constexpr int kStuffing = 16;         // zero bytes before each unit's first start code

struct PssOptions {
  // Bytes of one slice of this picture (decode order) overwritten, or -1.
  int damagePicture = -1;
};
// The program stream of a video elementary stream; empty when it cannot be
// read.
std::vector<uint8_t> writeProgramStream(const std::vector<uint8_t>& es, const PssOptions& options = PssOptions());

// A file's bytes (false when it cannot be read) and writing them.
bool readFile(const std::string& path, std::vector<uint8_t>* out);
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// The demo movies: name, size, pictures (tools/movies/video/<name>.m2v).
struct MovieSpec {
  const char* name;
  int width, height, pictures;
  const char* dataPath;  // under the data root, or null for a test fixture
};
const std::vector<MovieSpec>& movieSpecs();

}  // namespace movies
