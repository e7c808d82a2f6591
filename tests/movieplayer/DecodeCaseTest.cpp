// Elementary streams the decoding fuzz target found trouble in, decoded the
// way the target does: the stream in the video ring, the flush's end code,
// then pictures until the decoder reaches the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MovieHarness.h"
#include "eekernel.h"
#include "eememory.h"
#include "videodec.h"

namespace {

// Pictures asked for until the end; -1 when it did not end in `limit`.
int decodeToTheEnd(movietest::Buffers* b, const std::vector<uint8_t>& es, int limit) {
  eeKernelResetForTest();
  if (videoDecCreate(&videoDec, b->mpegWork, kMpegWorkAreaSize, b->viData, b->viTag, N_VIBUF, b->timeStamp,
                     N_VIBUF_TS) != 1)
    return -1;
  const uint32_t picture = eeAddress(&b->voData[0], sizeof(VoData));
  uint8_t *p0, *p1;
  int l0, l1;
  videoDecBeginPut(&videoDec, &p0, &l0, &p1, &l1);
  std::copy(es.begin(), es.end(), p0);
  videoDecEndPut(&videoDec, static_cast<int>(es.size()));
  videoDecFlush(&videoDec);
  viBufAddDMA(&videoDec.vibuf);
  int pictures = 0;
  while (!sceMpegIsEnd(&videoDec.mpeg) && pictures < limit) {
    sceMpegGetPicture(&videoDec.mpeg, b->voData[0].v, MAX_MBX * MAX_MBY);
    ++pictures;
  }
  const bool ended = sceMpegIsEnd(&videoDec.mpeg) != 0;
  eeAddressRelease(picture);
  videoDecDelete(&videoDec);
  return ended ? pictures : -1;
}

TEST(DecodeCases, PicturesShownBeforeAnyReferenceOrOfAnEarlierSequenceAreNeverReadAmiss) {
  movietest::resetAll();
  movietest::Buffers* b = movietest::newBuffers();
  std::vector<uint8_t> es;
  ASSERT_TRUE(movies::readFile(std::string(QUIMBLES_MOVIE_CASES) + "/decode_picture_without_data.m2v", &es));
  EXPECT_GE(decodeToTheEnd(b, es, 1000), 0);
  ASSERT_TRUE(movies::readFile(std::string(QUIMBLES_MOVIE_CASES) + "/decode_sequence_sizes.m2v", &es));
  EXPECT_GE(decodeToTheEnd(b, es, 1000), 0) << "pictures of two sequence sizes";
  EXPECT_GE(decodeToTheEnd(b, movietest::elementaryStream("fixture_320x240"), 1000), 12);
  movietest::deleteBuffers(b);
  movietest::resetAll();
}

}  // namespace
