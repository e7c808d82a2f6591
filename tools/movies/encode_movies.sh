#!/usr/bin/env bash
# Encodes the demo movies' pictures into tools/movies/video/<name>.m2v with
# ffmpeg (Debian's package; only this step needs it): MPEG-2 video, two
# B-pictures between references, groups of 12, each movie's fixed quantiser
# (MovieTools.cpp's table), one thread, bit-exact.
#   tools/movies/encode_movies.sh <make_movie_pictures> [<out folder>] [<name>...]
# The committed .m2v files mean a normal build never runs this; the movie
# tests run it (when ffmpeg is there) to check a fresh encoding still decodes
# to the drawn pictures.
set -euo pipefail
pictures=$1
out=${2:-$(dirname "$0")/video}
shift $(( $# >= 2 ? 2 : 1 ))
mkdir -p "$out"
while read -r name w h n q; do
  if (($# > 0)) && [[ ! " $* " == *" $name "* ]]; then continue; fi
  "$pictures" "$name" |
    ffmpeg -nostdin -loglevel error -y -f rawvideo -pix_fmt yuv420p -s "${w}x${h}" -r 30 -i - \
      -c:v mpeg2video -threads 1 -bf 2 -g 12 -q:v "$q" -flags +bitexact -fflags +bitexact \
      -f mpeg2video "$out/$name.m2v"
  echo "$out/$name.m2v: $(stat -c %s "$out/$name.m2v") bytes, $n pictures"
done < <("$pictures" --list)
