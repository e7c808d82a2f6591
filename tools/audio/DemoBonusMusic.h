// The demo's music of the bonus games' screens, synthesised like the rest
// of the demo's sound (SoundTools.h), as stereo stream items at 24 kHz:
//   sound/ZMusic/PreBonus.zs  the rules screen's music: two bars of one
//                             second in D minor, a plucked bass on the left
//                             and a staccato figure on the right; it ends
//                             silently so that the screen can queue it again
//   sound/ZMusic/Score.zs     the score table's music: a rising C major
//                             fanfare (two seconds) ending on a held chord
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "SoundTools.h"

namespace soundtools {

Bytes preBonusMusic();
Bytes scoreMusic();
// Both files: relative path under the data folder, and its bytes.
std::vector<std::pair<std::string, Bytes>> bonusMusicFiles();

}  // namespace soundtools
