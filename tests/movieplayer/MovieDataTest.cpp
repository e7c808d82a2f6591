// The demo movies' data: the program-stream stage reproduces the committed
// movies byte for byte; the committed streams decode (libmpeg2 alone) to
// the drawn pictures; with ffmpeg installed, a fresh encoding does too. And
// the demultiplexer on hand-made packs: stamps, private-stream PCM behind
// its sub-header, the ring's wrap, refusals and partial packets.
#include <gtest/gtest.h>

#include <inttypes.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern "C" {
#include <mpeg2.h>
}

#include "MovieHarness.h"
#include "eempeg.h"

namespace {

// Decodes a whole elementary stream with libmpeg2 alone; the pictures in
// display order as 4:2:0 planes.
std::vector<std::vector<uint8_t>> decodeAlone(const std::vector<uint8_t>& es, int* w, int* h) {
  sceMpegInit();  // plain C, as the library decodes
  std::vector<std::vector<uint8_t>> out;
  mpeg2dec_t* dec = mpeg2_init();
  const mpeg2_info_t* info = mpeg2_info(dec);
  std::vector<uint8_t> all = es;
  const uint8_t end[4] = {0, 0, 1, 0xB7};
  all.insert(all.end(), end, end + 4);
  mpeg2_buffer(dec, all.data(), all.data() + all.size());
  for (;;) {
    const mpeg2_state_t s = mpeg2_parse(dec);
    if (s == STATE_BUFFER) break;
    if ((s == STATE_SLICE || s == STATE_END || s == STATE_INVALID_END) && info->display_fbuf) {
      *w = static_cast<int>(info->sequence->width);
      *h = static_cast<int>(info->sequence->height);
      const size_t y = static_cast<size_t>(*w) * *h, c = y / 4;
      std::vector<uint8_t> p(info->display_fbuf->buf[0], info->display_fbuf->buf[0] + y);
      p.insert(p.end(), info->display_fbuf->buf[1], info->display_fbuf->buf[1] + c);
      p.insert(p.end(), info->display_fbuf->buf[2], info->display_fbuf->buf[2] + c);
      out.push_back(std::move(p));
    }
    if (s == STATE_END) break;
  }
  mpeg2_close(dec);
  return out;
}

double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
  const double mse = sum / static_cast<double>(a.size());
  return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

void expectDrawnPictures(const std::vector<uint8_t>& es, const movies::MovieSpec& spec) {
  int w = 0, h = 0;
  const auto pictures = decodeAlone(es, &w, &h);
  ASSERT_EQ(pictures.size(), static_cast<size_t>(spec.pictures)) << spec.name;
  ASSERT_EQ(w, spec.width);
  ASSERT_EQ(h, spec.height);
  for (int i = 0; i < spec.pictures; ++i) {
    const std::vector<uint8_t> drawn = movies::toYuv420(movies::drawPicture(w, h, i, spec.look), w, h);
    EXPECT_GE(psnr(pictures[i], drawn), 30.0) << spec.name << " picture " << i;
  }
}

TEST(MovieData, TheProgramStreamStageReproducesTheCommittedMoviesByteForByte) {
  // The demo movies' pictures are committed in their .pss files: the
  // writer, given the video they carry and their sound, writes them again.
  for (const movies::MovieSpec& spec : movies::movieSpecs()) {
    if (!spec.dataPath) continue;
    SCOPED_TRACE(spec.name);
    std::vector<uint8_t> committed;
    ASSERT_TRUE(movies::readFile(std::string(QUIMBLES_DEMO_DATA) + "/" + spec.dataPath, &committed));
    movies::PssOptions options;
    options.sound = spec.sound;
    EXPECT_EQ(movies::writeProgramStream(movies::videoOfProgramStream(committed), options), committed);
  }
}

TEST(MovieData, TheCommittedStreamsDecodeToTheDrawnPictures) {
  for (const movies::MovieSpec& spec : movies::movieSpecs()) {
    SCOPED_TRACE(spec.name);
    expectDrawnPictures(movietest::elementaryStream(spec.name), spec);
  }
}

TEST(MovieData, AFreshEncodingDecodesToTheDrawnPictures) {
  if (std::system("command -v ffmpeg > /dev/null 2>&1") != 0) GTEST_SKIP() << "ffmpeg is not installed";
  char dir[] = "/tmp/movieencode-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string command = std::string("bash ") + QUIMBLES_MOVIE_ENCODER + " " + MAKE_MOVIE_PICTURES_PROGRAM + " " +
                              dir + " > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (const movies::MovieSpec& spec : movies::movieSpecs()) {
    SCOPED_TRACE(spec.name);
    std::vector<uint8_t> es;
    ASSERT_TRUE(movies::readFile(std::string(dir) + "/" + spec.name + ".m2v", &es));
    expectDrawnPictures(es, spec);
  }
  std::filesystem::remove_all(dir);
}

TEST(MovieData, TheWriterStampsEachPictureByItsDisplayIndexAndPacksIn2048Bytes) {
  const std::vector<uint8_t> es = movietest::elementaryStream("fixture_640x480");
  movies::EsInfo info;
  ASSERT_TRUE(movies::readElementaryStream(es, &info));
  ASSERT_EQ(info.pictures.size(), 26u);
  // I0 P3 B1 B2 ...: display indices in decode order.
  EXPECT_EQ(info.pictures[0].codingType, 1);
  EXPECT_EQ(info.pictures[1].codingType, 2);
  EXPECT_EQ(info.pictures[1].displayIndex, 3);
  EXPECT_EQ(info.pictures[2].codingType, 3);
  EXPECT_EQ(info.pictures[2].displayIndex, 1);
  const std::vector<uint8_t> pss = movies::writeProgramStream(es);
  EXPECT_EQ((pss.size() - 4) % movies::kPackSize, 0u) << "whole packs and the end code";
}

// ---- the demultiplexer ------------------------------------------------------------------------

struct Packet {
  int id;
  std::vector<uint8_t> payload;
  int64_t pts, dts;
};

std::vector<uint8_t> pes(const Packet& p) {
  std::vector<uint8_t> h;
  const int flags = p.pts >= 0 ? (p.dts >= 0 ? 0xC0 : 0x80) : 0;
  const int hl = flags == 0xC0 ? 10 : flags == 0x80 ? 5 : 0;
  const size_t len = 3 + hl + p.payload.size();
  h = {0, 0, 1, static_cast<uint8_t>(p.id), static_cast<uint8_t>(len >> 8), static_cast<uint8_t>(len), 0x81,
       static_cast<uint8_t>(flags), static_cast<uint8_t>(hl)};
  auto stamp = [&](int prefix, int64_t ts) {
    h.push_back(static_cast<uint8_t>(prefix << 4 | ((ts >> 30) & 7) << 1 | 1));
    h.push_back(static_cast<uint8_t>(ts >> 22));
    h.push_back(static_cast<uint8_t>(((ts >> 15) & 0x7F) << 1 | 1));
    h.push_back(static_cast<uint8_t>(ts >> 7));
    h.push_back(static_cast<uint8_t>((ts & 0x7F) << 1 | 1));
  };
  if (hl >= 5) stamp(hl == 10 ? 3 : 2, p.pts);
  if (hl == 10) stamp(1, p.dts);
  h.insert(h.end(), p.payload.begin(), p.payload.end());
  return h;
}

struct Seen {
  int type;
  std::vector<uint8_t> bytes;
  int64_t pts, dts;
};
struct Sink {
  std::vector<Seen> seen;
  int refuseAfter = 1000;
  const uint8_t* ring = nullptr;
  int ringSize = 0;
};

int record(sceMpeg*, sceMpegCbData* d, void* data, int type) {
  Sink* s = static_cast<Sink*>(data);
  if (static_cast<int>(s->seen.size()) >= s->refuseAfter) return 0;
  Seen seen{type, {}, d->str.pts, d->str.dts};
  const int at = static_cast<int>(d->str.data - s->ring);
  for (uint32_t i = 0; i < d->str.len; ++i) seen.bytes.push_back(s->ring[(at + i) % s->ringSize]);
  s->seen.push_back(seen);
  return 1;
}
int video(sceMpeg* mp, sceMpegCbData* d, void* data) { return record(mp, d, data, 0); }
int pcm(sceMpeg* mp, sceMpegCbData* d, void* data) { return record(mp, d, data, 1); }

TEST(Demultiplexer, HandsVideoAndPcmToTheirCallbacksFollowingTheWrapAndStopsWhereItMust) {
  std::vector<uint8_t> stream;
  const uint8_t pack[14] = {0, 0, 1, 0xBA, 0x44, 0, 4, 0, 4, 1, 1, 0x89, 0xC3, 0xF9};  // one stuffing byte
  stream.insert(stream.end(), pack, pack + 14);
  stream.push_back(0xFF);
  const uint8_t padding[8] = {0, 0, 1, 0xBE, 0, 2, 0xFF, 0xFF};
  stream.insert(stream.end(), padding, padding + 8);
  auto add = [&](const Packet& p) {
    const std::vector<uint8_t> b = pes(p);
    stream.insert(stream.end(), b.begin(), b.end());
  };
  add({0xE0, {1, 2, 3}, 0x1FFFFFFFFll, 5});          // 33-bit stamps
  add({0xE1, {9, 9}, -1, -1});                       // another channel: skipped
  add({0xC0, {8, 8}, 7, -1});                        // audio of another kind: skipped
  add({0xBD, {0xA0, 0, 0, 0, 4, 5, 6}, 100, -1});    // PCM channel 0 behind its sub-header
  add({0xBD, {0xA1, 0, 0, 0, 7}, -1, -1});           // PCM channel 1: skipped
  add({0xE0, {7, 8}, -1, -1});
  const uint8_t end[4] = {0, 0, 1, 0xB9};
  stream.insert(stream.end(), end, end + 4);

  movietest::resetAll();
  std::vector<uint8_t> work(kMpegWorkAreaSize);
  sceMpeg mp;
  ASSERT_EQ(sceMpegCreate(&mp, work.data(), kMpegWorkAreaSize), 0);
  Sink sink;
  sceMpegAddStrCallback(&mp, sceMpegStrM2V, 0, video, &sink);
  sceMpegAddStrCallback(&mp, sceMpegStrPCM, 0, pcm, &sink);
  // The stream in a ring, starting 10 bytes before its end.
  const int ringSize = 160;
  ASSERT_LT(stream.size(), static_cast<size_t>(ringSize));
  std::vector<uint8_t> ring(ringSize);
  const int start = ringSize - 10;
  for (size_t i = 0; i < stream.size(); ++i) ring[(start + i) % ringSize] = stream[i];
  sink.ring = ring.data();
  sink.ringSize = ringSize;

  // Cut inside the last video packet: everything before it.
  const int cut = static_cast<int>(stream.size()) - 6;
  int used = sceMpegDemuxPssRing(&mp, ring.data() + start, cut, ring.data(), ringSize);
  EXPECT_EQ(used, static_cast<int>(stream.size()) - 4 - 11) << "stops before the packet that is not whole";
  ASSERT_EQ(sink.seen.size(), 2u);
  EXPECT_EQ(sink.seen[0].type, 0);
  EXPECT_EQ(sink.seen[0].bytes, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(sink.seen[0].pts, 0x1FFFFFFFFll);
  EXPECT_EQ(sink.seen[0].dts, 5);
  EXPECT_EQ(sink.seen[1].type, 1);
  EXPECT_EQ(sink.seen[1].bytes, (std::vector<uint8_t>{0xA0, 0, 0, 0, 4, 5, 6}));
  EXPECT_EQ(sink.seen[1].pts, 100);
  EXPECT_EQ(sink.seen[1].dts, -1);

  // The rest; a callback that refuses stops before its packet.
  sink.refuseAfter = 2;
  const int rest = static_cast<int>(stream.size()) - used;
  const int more = sceMpegDemuxPssRing(&mp, ring.data() + (start + used) % ringSize, rest, ring.data(), ringSize);
  EXPECT_EQ(more, 0);
  sink.refuseAfter = 1000;
  EXPECT_EQ(sceMpegDemuxPssRing(&mp, ring.data() + (start + used) % ringSize, rest, ring.data(), ringSize), rest);
  ASSERT_EQ(sink.seen.size(), 3u);
  EXPECT_EQ(sink.seen[2].bytes, (std::vector<uint8_t>{7, 8}));
  EXPECT_EQ(sink.seen[2].pts, -1);
  sceMpegDelete(&mp);
}

}  // namespace
