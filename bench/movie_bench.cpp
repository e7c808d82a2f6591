// The demo logo movie (640 x 448, 30 pictures) through the movie player's
// whole path (read ring, demultiplexer, video ring, DMA chain, IPU, decoder,
// colour conversion, GS upload and field draws, woven frames) against
// libmpeg2 alone on the same elementary stream from memory, in the same run.
// Goal: the whole path at most twice libmpeg2 alone.
//
// And the teaser (640 x 448, 90 pictures, with its sound) played by
// PlayMovie as the game plays it (the player opened and closed, the sound
// driver loaded, the read loop, the decode thread, the display and the
// sound on the virtual clock; no one watching the frames) against libmpeg2
// alone on the teaser's video. Goal: at most two and a half times.
#include <benchmark/benchmark.h>

#include <vector>

extern "C" {
#include <mpeg2.h>
}

#include "DriverHarness.h"
#include "Goals.h"
#include "HostFiles.h"
#include "MovieHarness.h"
#include "Silenced.h"
#include "eegs.h"
#include "eempeg.h"

namespace {

void BM_MoviePath(benchmark::State& state) {
  movietest::Buffers* b = movietest::newBuffers();
  host::filesSetDataRoot(QUIMBLES_DEMO_DATA);
  for (auto _ : state) {
    // The console's reset (6 MB of GS memory cleared, among others) is not
    // part of the path.
    state.PauseTiming();
    movietest::resetAll();
    host::filesSetDataRoot(QUIMBLES_DEMO_DATA);
    state.ResumeTiming();
    const movietest::PlayResult r = movietest::play(b, "host0:movies/vulogo.pss", WIDESCREEN, nullptr);
    if (r.pts.size() != 30) state.SkipWithError("the movie did not play whole");
  }
  movietest::resetAll();
  host::filesSetDataRoot(nullptr);
  movietest::deleteBuffers(b);
}
BENCHMARK(BM_MoviePath)->Unit(benchmark::kMillisecond)->UseRealTime();

// libmpeg2 decoding a movie's whole video from memory; `pictures` expected.
void libmpeg2Alone(benchmark::State& state, const char* movie, int expected) {
  sceMpegInit();  // the same plain-C decoding
  std::vector<uint8_t> es = movietest::elementaryStream(movie);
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
    if (pictures != expected) state.SkipWithError("libmpeg2 did not decode every picture");
  }
}

void BM_Libmpeg2Alone(benchmark::State& state) { libmpeg2Alone(state, "vulogo", 30); }
BENCHMARK(BM_Libmpeg2Alone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlayMovieTeaser(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    drivertest::resetConsole(QUIMBLES_DEMO_DATA);
    const uint64_t framesBefore = eeGsFramesPresented();
    state.ResumeTiming();
    bench::silenced([] { PlayMovie("movies/teaser.pss", false); });
    // 90 pictures shown for two fields each (a woven frame per odd field).
    if (eeGsFramesPresented() - framesBefore < 90) state.SkipWithError("the teaser did not play whole");
  }
  drivertest::resetConsole();
}
BENCHMARK(BM_PlayMovieTeaser)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Libmpeg2Teaser(benchmark::State& state) { libmpeg2Alone(state, "teaser", 90); }
BENCHMARK(BM_Libmpeg2Teaser)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCH_GOAL("movie path / libmpeg2 alone", bench::timeRatio("BM_MoviePath", "BM_Libmpeg2Alone"), bench::atMost(2));
BENCH_GOAL("PlayMovie teaser with sound / libmpeg2 alone", bench::timeRatio("BM_PlayMovieTeaser", "BM_Libmpeg2Teaser"),
           bench::atMost(2.5));

}  // namespace

BENCH_GOALS_MAIN();
