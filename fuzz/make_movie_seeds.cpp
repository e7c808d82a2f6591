// Seeds of the movie fuzz targets from the demo movies' fixture streams:
//   make_movie_seeds <video folder> <corpus folder>
// writes <corpus>/movie_demux_fuzz/ (program streams written by the demo
// data's writer, with ring positions and refusals) and
// <corpus>/movie_decode_fuzz/ (elementary streams) and <corpus>/movie_fuzz/
// (movie files with their sound, the whole fixture or its first 40 KB).
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "MovieTools.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_movie_seeds <video folder> <corpus folder>\n");
    return 2;
  }
  const std::string video = argv[1], corpus = argv[2];
  mkdir((corpus + "/movie_demux_fuzz").c_str(), 0777);
  mkdir((corpus + "/movie_decode_fuzz").c_str(), 0777);
  mkdir((corpus + "/movie_fuzz").c_str(), 0777);
  int status = 0;
  auto write = [&](const std::string& path, const std::vector<uint8_t>& bytes) {
    if (!movies::writeFile(path, bytes)) {
      std::fprintf(stderr, "make_movie_seeds: cannot write %s\n", path.c_str());
      status = 1;
    }
  };
  struct Seed {
    const char* name;
    size_t keep;
  };
  const Seed seeds[] = {{"fixture_one", 0}, {"fixture_320x240", 12000}, {"fixture_640x480", 9000}};
  int n = 0;
  for (const Seed& s : seeds) {
    std::vector<uint8_t> es;
    if (!movies::readFile(video + "/" + s.name + ".m2v", &es)) {
      std::fprintf(stderr, "make_movie_seeds: cannot read %s.m2v\n", s.name);
      return 1;
    }
    movies::PssOptions withSound;
    withSound.sound = true;
    std::vector<uint8_t> movie = movies::writeProgramStream(es, withSound);
    if (movie.size() > 40960) movie.resize(40960);
    write(corpus + "/movie_fuzz/" + s.name, movie);
    if (s.keep && es.size() > s.keep) es.resize(s.keep);
    write(corpus + "/movie_decode_fuzz/" + s.name, es);
    std::vector<uint8_t> pss = movies::writeProgramStream(es);
    if (pss.size() > 12000) pss.resize(12000);
    for (int variant = 0; variant < 2; ++variant, ++n) {
      const int start = variant ? 65536 - 3000 : 0;
      std::vector<uint8_t> seed = {static_cast<uint8_t>(start), static_cast<uint8_t>(start >> 8),
                                   static_cast<uint8_t>(variant ? 0x22 : 0)};
      seed.insert(seed.end(), pss.begin(), pss.end());
      write(corpus + "/movie_demux_fuzz/" + s.name + (variant ? "_wrapped" : ""), seed);
    }
  }
  return status;
}
