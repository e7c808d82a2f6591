// The oldest build's forms of the demo's entity collision files. That
// build's tagged form has no properties entry (601) and no trigger sphere
// (11): its box record takes only MIN, MAX, nested boxes and triangles, and
// a trigger tag ends its files. Its files are the demo's volumes without
// the property bits and without the trigger sphere; the zone files read
// the same in every build and stay as they are.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "CollisionWriter.h"

namespace demoolder {

// `entity` without the properties of any of its volumes and without its
// trigger sphere.
collwriter::Entity withoutPropertiesAndTrigger(collwriter::Entity entity);

// `levelText` with crate01's bounding volume, its model's box (the root box
// of the demo's crate collision file), written into its OBJECT record as an
// inline COLLISIONDATA block on the line after its PROPERTIES. The older
// builds give a first-pass object no volume from the package, so the level
// file carries it, in the text form their box record reads (MIN, MAX).
// A text without that record is returned unchanged.
std::string withCrate01Volume(const std::string& levelText);

// The early build's overlay files, as paths below the variants' folder
// (data/variants) and their bytes.
std::vector<std::pair<std::string, collwriter::Bytes>> earlyCollisionFiles();

}  // namespace demoolder
