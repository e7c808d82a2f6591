// Writes a demo movie's pictures to standard output as raw 4:2:0 planes
// (what ffmpeg reads with -f rawvideo -pix_fmt yuv420p):
//   make_movie_pictures <name>      the pictures of that movie (MovieTools.cpp's table)
//   make_movie_pictures --list      one line per movie: name width height pictures quantiser
#include <cstdio>
#include <cstring>

#include "MovieTools.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const movies::MovieSpec& spec : movies::movieSpecs())
      std::printf("%s %d %d %d %d\n", spec.name, spec.width, spec.height, spec.pictures, spec.quantiser);
    return 0;
  }
  const movies::MovieSpec* spec = argc == 2 ? movies::findMovieSpec(argv[1]) : nullptr;
  if (!spec) {
    std::fprintf(stderr, "usage: make_movie_pictures <name> | --list\n");
    return 2;
  }
  for (int i = 0; i < spec->pictures; ++i) {
    const std::vector<uint8_t> yuv =
        movies::toYuv420(movies::drawPicture(spec->width, spec->height, i, spec->look), spec->width, spec->height);
    if (std::fwrite(yuv.data(), 1, yuv.size(), stdout) != yuv.size()) return 1;
  }
  return 0;
}
