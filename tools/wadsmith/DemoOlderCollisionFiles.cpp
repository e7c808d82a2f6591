#include "DemoOlderCollisionFiles.h"

namespace demoolder {

namespace {

void withoutProperties(collwriter::Volume& volume) {
  volume.properties.reset();
  for (collwriter::Volume& child : volume.children) withoutProperties(child);
}

}  // namespace

collwriter::Entity withoutPropertiesAndTrigger(collwriter::Entity entity) {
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
