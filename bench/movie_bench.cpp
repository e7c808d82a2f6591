// The demo logo movie (640 x 448, 60 pictures) through the movie player's
// whole path (read ring, demultiplexer, video ring, DMA chain, IPU, decoder,
// colour conversion, GS upload and field draws, woven frames) against
// libmpeg2 alone on the same elementary stream from memory, in the same run.
// Goal: the whole path at most twice libmpeg2 alone.
#include <benchmark/benchmark.h>

#include <vector>

extern "C" {
#include <mpeg2.h>
}

#include "Goals.h"
#include "HostFiles.h"
#include "MovieHarness.h"
#include "eempeg.h"

namespace {

void BM_MoviePath(benchmark::State& state) {
  movietest::Buffers* b = movietest::newBuffers();
  host::filesSetDataRoot(QUIMBLES_DEMO_DATA);
  for (auto _ : state) {
    movietest::resetAll();
    host::filesSetDataRoot(QUIMBLES_DEMO_DATA);
    const movietest::PlayResult r = movietest::play(b, "host0:movies/vulogo.pss", WIDESCREEN, nullptr);
    if (r.pts.size() != 60) state.SkipWithError("the movie did not play whole");
  }
  movietest::resetAll();
  host::filesSetDataRoot(nullptr);
  movietest::deleteBuffers(b);
}
BENCHMARK(BM_MoviePath)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Libmpeg2Alone(benchmark::State& state) {
  sceMpegInit();  // the same plain-C decoding
  std::vector<uint8_t> es = movietest::elementaryStream("vulogo");
  const uint8_t end[4] = {0, 0, 1, 0xB7};
  es.insert(es.end(), end, end + 4);
  for (auto _ : state) {
    mpeg2dec_t* dec = mpeg2_init();
    const mpeg2_info_t* info = mpeg2_info(dec);
    mpeg2_buffer(dec, es.data(), es.data() + es.size());
    int pictures = 0;
    for (;;) {
      const mpeg2_state_t s = mpeg2_parse(dec);
      if ((s == STATE_SLICE || s == STATE_END) && info->display_fbuf) {
        benchmark::DoNotOptimize(info->display_fbuf->buf[0][0]);
        ++pictures;
      }
      if (s == STATE_BUFFER || s == STATE_END) break;
    }
    mpeg2_close(dec);
    if (pictures != 60) state.SkipWithError("libmpeg2 did not decode 60 pictures");
  }
}
BENCHMARK(BM_Libmpeg2Alone)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCH_GOAL("movie path / libmpeg2 alone", bench::timeRatio("BM_MoviePath", "BM_Libmpeg2Alone"), bench::atMost(2));

}  // namespace

BENCH_GOALS_MAIN();
