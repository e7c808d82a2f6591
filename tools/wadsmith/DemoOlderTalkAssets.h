// The oldest build's talking characters on the work floor: the eleven
// characters its talk scripts look for, placed in the hall of its
// "dreskflr".
#pragma once
#include <string>

namespace demoolder {

// The characters' records, in the scripts' order, as lines of the hall's
// entity list: nubo's clones (only nubo's model wakes a character, so only
// its clones evolve and run their scripts), in a row along z -950 from
// x -875 to 75, 95 apart, standing on the floor and facing +z, each with
// 300 free in front of it. "male01" stands at x -400, on torvo's line.
std::string talkCharacters();

// `levelText` (the first pass of "dreskflr") with talkCharacters() in the
// hall's entity list, just before "quimble01"'s record; unchanged when that
// record is missing.
std::string withTalkCharacters(const std::string& levelText);

}  // namespace demoolder
