/*
 * Forwards frame and drawing to Level unchanged; its own work is building an ambient light.
 */
#include "QuimblesLevel.h"

#include "LightEntity.h"
#include "QuimblesLevelLoaderComponentFactory.h"
#include "ZColor.h"

QuimblesLevel::QuimblesLevel() {}

QuimblesLevel::~QuimblesLevel() {}

bool QuimblesLevel::evolve(const GameTimer& timer) { return Level::evolve(timer); }

bool QuimblesLevel::tempRender() { return Level::tempRender(); }

LightEntity* QuimblesLevel::addAmbientLight(ZColor colour) {
  QuimblesLevelLoaderComponentFactory factory;
  LightEntity* light = factory.newLightEntity();
  if (!light) return nullptr;
  // Type, colour and target type are set before initialize, and the light joins the registry and
  // scene only afterwards.
  light->seteType(LightEntity::eAmbient);
  light->setColor(colour);
  light->setTargetType(3);
  light->initialize();
  addLightToRegistry(light);
  addSceneEntity(light);
  return light;
}
