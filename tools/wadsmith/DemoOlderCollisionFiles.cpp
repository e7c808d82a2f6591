/*
 * Derives variant collision data from collwriter's demo entities in two independent ways. One
 * writes the crate's box into the level text as an inline COLLISIONDATA block; the other strips
 * properties and triggers from three entities before serialising them under "early/".
 */
#include "DemoOlderCollisionFiles.h"

#include <cstdio>

namespace demoolder {

namespace {

// Recurses through the children, so nested volumes lose their properties too.
void withoutProperties(collwriter::Volume& volume) {
  volume.properties.reset();
  for (collwriter::Volume& child : volume.children) withoutProperties(child);
}

// "x y z" with the shortest form of each value ("-50 0 -50").
std::string triple(const collwriter::Vec3& v) {
  char text[96];
  std::snprintf(text, sizeof text, "%g %g %g", static_cast<double>(v.x), static_cast<double>(v.y),
                static_cast<double>(v.z));
  return text;
}

}  // namespace

// The match is exact, spacing included; if the record, its PROPERTIES line or that line's end is
// not found, the text comes back unchanged.
std::string withCrate01Volume(const std::string& levelText) {
  const std::string record =
      "          NAME \"crate01\"\n          RESOURCE \"crate\"\n          POSITION -200.0 0.0 -300.0\n";
  const size_t at = levelText.find(record);
  if (at == std::string::npos) return levelText;
  const size_t properties = at + record.size();
  // 21 is the literal's length: ten spaces, the ten-letter keyword and one space.
  if (levelText.compare(properties, 21, "          PROPERTIES ") != 0) return levelText;
  const size_t lineEnd = levelText.find('\n', properties);
  if (lineEnd == std::string::npos) return levelText;
  const collwriter::Volume box = *collwriter::demoCrate().root;
  std::string text = levelText;
  // Inserting past the newline keeps the PROPERTIES line whole.
  text.insert(lineEnd + 1, "          COLLISIONDATA { CAABBOX { MIN " + triple(*box.min) + " MAX " + triple(*box.max) +
                               " } }\n");
  return text;
}

collwriter::Entity withoutPropertiesAndTrigger(collwriter::Entity entity) {
  // An entity may have no root volume.
  if (entity.root) withoutProperties(*entity.root);
  entity.trigger.reset();
  return entity;
}

std::vector<std::pair<std::string, collwriter::Bytes>> earlyCollisionFiles() {
  return {
      {"early/char/quimble/quimble.ceb", collwriter::binary(withoutPropertiesAndTrigger(collwriter::demoQuimble()))},
      {"early/object/crate/crate.ceb", collwriter::binary(withoutPropertiesAndTrigger(collwriter::demoCrate()))},
      {"early/object/lamp/lamp.ceb", collwriter::binary(withoutPropertiesAndTrigger(collwriter::demoLamp()))},
  };
}

}  // namespace demoolder
