// The older builds' forms of the demo level's level files: the same files,
// with the entity-collision bit (0x400) in the properties of the objects
// the player pushes against (the crates), and crate01's box in the first
// pass's file (withCrate01Volume). Those builds test only entities with
// that bit for entity-to-entity collision; the reference build gives the
// bit another meaning, so its files stay without it.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace demoolder {

// The entity-collision bit of the older builds.
constexpr unsigned kEntityCollisionBit = 0x400;

// `levelText` with kEntityCollisionBit added to the PROPERTIES value of
// every OBJECT record (not AIOBJECT or EMPTYOBJECT) whose RESOURCE is one of
// the crate models ("crate", "crate_phys"). Records without PROPERTIES, and
// everything else, are copied unchanged.
std::string withPushableBits(const std::string& levelText);

// The overlay files of the early and old builds, as paths below the
// variants' folder (data/variants) and their text.
std::vector<std::pair<std::string, std::string>> levelFiles();

}  // namespace demoolder
