#!/usr/bin/env bash
# Speaks the demo's speech lines once, with Debian's espeak-ng, into the WAV
# files under tools/audio/speech/ that the demo generator encodes into
# sound/speech/QUIMBLES.TVX. espeak-ng's output changes with its version, so
# the WAVs are committed and this script is only run to change the lines.
# Installs espeak-ng when it is missing (needs root or sudo for that).
set -euo pipefail
cd "$(dirname "$0")"
if ! command -v espeak-ng >/dev/null; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq espeak-ng
fi
mkdir -p speech
# file, voice, speed (words a minute), text
while IFS='|' read -r file voice speed text; do
  [ -n "$file" ] || continue
  espeak-ng -v "$voice" -s "$speed" -w "speech/$file" "$text"
  echo "speech/$file: $text"
done <<'LINES'
torvo_idle_1.wav|en-us+m3|150|Hmm. Where did I leave my keys?
torvo_idle_2.wav|en-us+m3|150|This floor is awfully dusty.
torvo_idle_3.wav|en-us+m3|150|I could really use a snack right now.
pa_closing.wav|en+f2|140|The library will close in five minutes.
pa_bicycle.wav|en+f2|140|Would the owner of the blue bicycle please come to the front desk.
pa_attention.wav|en+f2|140|Attention please.
LINES
