// The demo level's description files, levels/dreskflr/dreskflr.lvl and
// .lv2 (there is no .lv3): the hall (its world and collision dreskflr_z1)
// holding the alcove, and the office (dreskflr_z2), with portals between
// them and a record of every kind the level loader reads; the two bonus
// games' levels, crigwick and wumpel; and level 3, the garage pgarage.
#pragma once

namespace demolevel {

extern const char kLevelFile[];   // dreskflr.lvl
extern const char kLevelFile2[];  // dreskflr.lv2
// The two bonus games' levels (one pass each).
extern const char kCrigwickFile[];  // crigwick.lvl
extern const char kWumpelFile[];    // wumpel.lvl
// Level 3, one zone: the garage (pgarage.lvl; one pass).
extern const char kPgarageFile[];

}  // namespace demolevel
