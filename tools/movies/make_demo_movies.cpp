// Writes the demo data's movies from the committed elementary streams:
//   make_demo_movies <video folder> <data folder>
// (tools/movies/video and data/demo), each with its sound. Deterministic: a
// test checks that it reproduces the committed files byte for byte.
#include <cstdio>
#include <string>

#include "MovieTools.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_demo_movies <video folder> <data folder>\n");
    return 2;
  }
  int status = 0;
  for (const movies::MovieSpec& spec : movies::movieSpecs()) {
    if (!spec.dataPath) continue;
    std::vector<uint8_t> es;
    const std::string in = std::string(argv[1]) + "/" + spec.name + ".m2v";
    if (!movies::readFile(in, &es)) {
      std::fprintf(stderr, "make_demo_movies: cannot read %s\n", in.c_str());
      status = 1;
      continue;
    }
    movies::PssOptions options;
    options.sound = spec.sound;
    const std::vector<uint8_t> pss = movies::writeProgramStream(es, options);
    const std::string out = std::string(argv[2]) + "/" + spec.dataPath;
    if (pss.empty() || !movies::writeFile(out, pss)) {
      std::fprintf(stderr, "make_demo_movies: cannot write %s\n", out.c_str());
      status = 1;
      continue;
    }
    std::printf("%s: %zu bytes\n", out.c_str(), pss.size());
  }
  return status;
}
