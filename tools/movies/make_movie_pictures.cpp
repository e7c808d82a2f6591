// Writes a demo movie's pictures to standard output as raw 4:2:0 planes
// (what ffmpeg reads with -f rawvideo -pix_fmt yuv420p):
//   make_movie_pictures <width> <height> <pictures>
#include <cstdio>
#include <cstdlib>

#include "MovieTools.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_movie_pictures <width> <height> <pictures>\n");
    return 2;
  }
  const int w = std::atoi(argv[1]), h = std::atoi(argv[2]), n = std::atoi(argv[3]);
  if (w <= 0 || h <= 0 || w % 16 || h % 16 || n <= 0) {
    std::fprintf(stderr, "make_movie_pictures: sizes are multiples of 16, pictures at least 1\n");
    return 2;
  }
  for (int i = 0; i < n; ++i) {
    const std::vector<uint8_t> yuv = movies::toYuv420(movies::drawPicture(w, h, i), w, h);
    if (std::fwrite(yuv.data(), 1, yuv.size(), stdout) != yuv.size()) return 1;
  }
  return 0;
}
