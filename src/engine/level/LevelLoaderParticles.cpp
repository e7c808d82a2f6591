// The particle-system records of the level file and their nested sections:
//
//   SPARKPARTICLESYSTEM | SPRITEPARTICLESYSTEM | GEOMETRYPARTICLESYSTEM |
//   ATMOSPHERICPARTICLESYSTEM | SPRITESPARKPARTICLESYSTEM
//   {
//     common entity fields, shared fields (COLOR1/2 r g b a, MAXPARTICLES n,
//     LIFESPAN s, EMISSIONRATE n, INITIALSPEED speed variance), the kind's
//     own (RESOURCE, USEMASK, SIZEBEGIN, SIZEEND, ALPHAMODE; GROUNDY),
//     EMITTERPOINTDIR { POSITION DIRECTION CONEANGLE }
//     EMITTERVOLUME { POSITION DIRECTION CONEANGLE DIM }
//     EMITTERPOLY { CONEANGLE VERTEXLIST { VTX x y z  VTX ...  VTX ... } }
//     EMITTERCOMBINER { emitter sections }
//     FORCELIST { FORCELINEAR { DIRECTION } FORCEEXPLOSION { POSITION RADIUS
//                 MAXVELOCITY } }
//   }
//
// Level-file speeds, forces and the explosion radius are in units of 100
// world units (INITIALSPEED and DIRECTION of a linear force are scaled
// here, the explosion's setters scale theirs). An emitter field of a record
// moves (EMITTERPOINTDIR: POSITION) and turns (DIRECTION) the system itself
// and leaves the emitter at the system's origin along +z; a box emitter's
// POSITION and DIRECTION are its own. A later emitter field replaces the
// earlier emitter. The oldest build spells the point-direction section
// EMITTERPOINTDIR { POSITION x y z DIR x y z ANGLE degrees } and keeps all
// three in the emitter, as a combiner's entries always are: the system
// stays where its own fields put it.
//
// Failures: every section needs its opening brace; an unknown keyword, a
// value that cannot be read, a MAXPARTICLES outside 1 to 16,384 or a poly
// VERTEXLIST without exactly three VTX entries fails the record and the
// load, and whatever the failing reader made is destroyed (a system, an
// emitter, a combiner with its children, a force). RWPARTICLESYSTEM fails,
// except in the oldest build, which reads it (LevelLoaderRecords.cpp).
#include <cstdio>

#include "IdReader.h"
#include "Level.h"
#include "LevelBuilder.h"
#include "LevelLoader.h"
#include "LevelLoaderComponentFactory.h"
#include "ParticleEmitter.h"
#include "ParticleForce.h"
#include "ParticleSystemAtmospheric.h"
#include "ParticleSystemEntity.h"
#include "ParticleSystemFactory.h"
#include "ParticleSystemGeometryEntity.h"
#include "ParticleSystemSparkEntity.h"
#include "ParticleSystemSpriteEntity.h"
#include "ParticleSystemSpriteSpark.h"
#include "SRBMemory.h"
#include "StreamReader.h"
#include "ZBuildVariant.h"
#include "ZColor.h"
#include "ZGString.h"
#include "ZStdLib.h"
#include "ZVec4.h"
#include "Zone.h"

namespace {

constexpr int kResourceNameLength = 31;
constexpr int kMostParticles = ParticleSystemEntity::kMaxPoolSize;
// Level-file speeds and forces are in units of 100 world units.
constexpr float kLevelUnit = 100.0f;

}  // namespace

// ---- the record procedure ----------------------------------------------------------------------------

template <class Fields, class Finish>
bool LevelLoader::readParticleRecord(StreamReader& reader, LevelBuilder& builder,
                                     const LevelLoaderComponentFactory& factory, ParticleSystemEntity* system,
                                     eIdType (IdReader::*identifiers)(StreamReader&), const char* keyword,
                                     Fields fields, Finish finish) {
  if (!system) return reject(reader, "no particle system for a %s record from the factory", keyword);
  if (!reader.getBeginSection()) {
    delete system;
    return reject(reader, "a %s record has no opening brace", keyword);
  }
  char context[64];
  std::snprintf(context, sizeof context, "a %s record", keyword);
  bool more = true;
  while (more) {
    const eIdType id = (m_IdReader->*identifiers)(reader);
    if (TestAndLoadSceneEntityFields(id, reader, factory, system, more)) continue;
    if (failureReported()) {
      delete system;
      return false;
    }
    if (TestAndLoadParticleSystemFields(id, reader, system)) continue;
    if (failureReported()) {
      delete system;
      return false;
    }
    const eFieldResult result = fields(id);
    if (result == eFieldTaken) continue;
    if (result == eFieldUnknown) unexpected(reader, context);
    delete system;
    return false;
  }
  if (system->getName() == "unknown") system->setName(getUniqueName());
  system->setRenderable(true);
  finish(system);
  placeParticleSystem(builder, system);
  return true;
}

void LevelLoader::placeParticleSystem(LevelBuilder& builder, ParticleSystemEntity* system) {
  system->initialize();
  Level* level = Level::existingInstance();
  if (system->isControl()) {
    // A template: the level's factory clones it by name; it is never placed.
    if (level)
      level->getParticleSystemFactory()->addSystem(system);
    else
      keepRefused(system);
    return;
  }
  if (!SecondPass) {
    if (!builder.addSceneEntity(system)) keepRefused(system);
    return;
  }
  if (level && level->findSceneEntity(system->getName())) {
    delete system;  // the level holds that name already
    return;
  }
  if (!thisZone || !level) {
    keepRefused(system);
    return;
  }
  system->setZone(thisZone);
  if (system->isGlobalEntity()) level->addSceneEntity(system);
}

// ---- shared fields -----------------------------------------------------------------------------------

bool LevelLoader::TestAndLoadParticleSystemFields(eIdType id, StreamReader& reader, ParticleSystemEntity* system) {
  switch (id) {
    case eColor1:
    case eColor2: {
      const char* field = id == eColor1 ? "COLOR1" : "COLOR2";
      float red = 0.0f, green = 0.0f, blue = 0.0f, alpha = 0.0f;
      if (!readVector(reader, red, green, blue) || !reader.getFloat(alpha))
        return reject(reader, "%s needs four numbers", field);
      const ZColor colour(ZVec4(red, green, blue, alpha));
      if (id == eColor1)
        system->setColorBegin(colour);
      else
        system->setColorEnd(colour);
      return true;
    }
    case eMaxParticles: {
      int count = 0;
      if (!reader.getInt(count)) return reject(reader, "MAXPARTICLES needs a number");
      if (count < 1 || count > kMostParticles)
        return reject(reader, "MAXPARTICLES %d is outside 1 to %d", count, kMostParticles);
      system->setMaxParticleCount(count);
      return true;
    }
    case eParticleLifeSpan: {
      float life = 0.0f;
      if (!reader.getFloat(life)) return reject(reader, "LIFESPAN needs a number");
      system->setLifeSpan(life);
      return true;
    }
    case eParticleEmissionRate: {
      float rate = 0.0f;
      if (!reader.getFloat(rate)) return reject(reader, "EMISSIONRATE needs a number");
      system->setEmissionRate(rate);
      return true;
    }
    case eInitialSpeed: {
      float speed = 0.0f, variance = 0.0f;
      if (!reader.getFloat(speed) || !reader.getFloat(variance))
        return reject(reader, "INITIALSPEED needs two numbers");
      system->setInitialSpeed(kLevelUnit * speed, variance);
      return true;
    }
    case eParticleEmitterPointDirection:
#if defined(QUIMBLES_VARIANT_EARLY)
      return readParticleEmitterPointDirection(reader, system);
#else
      return readParticleEmitterPointDirection(reader, system, nullptr);
#endif
    case eParticleEmitterVolume:
      return readParticleEmitterVolume(reader, system, nullptr);
    case eParticleEmitterPoly:
      return readParticleEmitterPoly(reader, system, nullptr);
    case eParticleEmitterCombiner:
      return readParticleEmitterCombiner(reader, system);
    case eParticleForceList:
      return readParticleForceList(reader, system);
    default:
      return false;
  }
}

// ---- nested sections -----------------------------------------------------------------------------------

template <class Built, class Field, class Close>
bool LevelLoader::readParticleSection(StreamReader& reader, Built* built,
                                      eIdType (IdReader::*identifiers)(StreamReader&), const char* keyword,
                                      const char* context, Field field, Close close) {
  if (!reader.getBeginSection()) {
    delete built;
    return reject(reader, "%s has no opening brace", keyword);
  }
  for (;;) {
    const eIdType id = (m_IdReader->*identifiers)(reader);
    if (id == eEndSection) {
      close();
      return true;
    }
    switch (field(id)) {
      case eSectionTaken:
        continue;
      case eSectionUnknown:
        delete built;
        return unexpected(reader, context);
      case eSectionUnreadable:
        delete built;
        return reject(reader, "a value of %s cannot be read", context);
      case eSectionFailed:
        delete built;
        return false;
    }
  }
}

// ---- emitters ------------------------------------------------------------------------------------------

namespace {

// Gives a finished emitter to the system (replacing its emitter) or to the
// combiner; with neither it is not wanted.
void attachEmitter(ParticleEmitter* emitter, ParticleSystemEntity* system, ParticleEmitterCombiner* combiner) {
  if (system)
    system->setEmitter(emitter);
  else if (combiner)
    combiner->addEmitter(emitter);
  else
    delete emitter;
}

}  // namespace

#if defined(QUIMBLES_VARIANT_EARLY)
bool LevelLoader::readParticleEmitterPointDirection(StreamReader& reader, ParticleSystemEntity* system) {
  return readPointDirectionSection(reader, system, nullptr);
}

bool LevelLoader::readPointDirectionSection(StreamReader& reader, ParticleSystemEntity* system,
                                            ParticleEmitterCombiner* combiner) {
#else
bool LevelLoader::readParticleEmitterPointDirection(StreamReader& reader, ParticleSystemEntity* system,
                                                    ParticleEmitterCombiner* combiner) {
#endif
  ParticleEmitterPointDirection* emitter = SRB_NEW ParticleEmitterPointDirection();
  return readParticleSection(
      reader, emitter, &IdReader::readParticleEmitterPointDirectionIdentifier, "EMITTERPOINTDIR",
      "an EMITTERPOINTDIR section",
      [&](eIdType id) {
        ZVec3 v(0.0f, 0.0f, 0.0f);
        float angle = 0.0f;
        switch (id) {
          case ePosition:
            if (!readVector(reader, v.x, v.y, v.z)) return eSectionUnreadable;
            if constexpr (ZBuildVariant::kEarly) {
              // The emitter's own place; the system stays where it is.
              emitter->setPosition(v);
            } else {
              if (system) system->setPosition(v);
              emitter->setPosition(ZVec3(0.0f, 0.0f, 0.0f));
            }
            return eSectionTaken;
          case eDirection:  // DIR in the oldest build
            if (!readVector(reader, v.x, v.y, v.z)) return eSectionUnreadable;
            if constexpr (ZBuildVariant::kEarly) {
              emitter->setDirection(v);
            } else {
              if (system) system->setDirection(v);
              emitter->setDirection(ZVec3(0.0f, 0.0f, 1.0f));
            }
            return eSectionTaken;
          case eConeAngle:  // ANGLE in the oldest build
            if (!reader.getFloat(angle)) return eSectionUnreadable;
            emitter->setConeAngle(angle);
            return eSectionTaken;
          default:
            return eSectionUnknown;
        }
      },
      [&] { attachEmitter(emitter, system, combiner); });
}

bool LevelLoader::readParticleEmitterVolume(StreamReader& reader, ParticleSystemEntity* system,
                                            ParticleEmitterCombiner* combiner) {
  ParticleEmitterVolumeBox* emitter = SRB_NEW ParticleEmitterVolumeBox();
  return readParticleSection(
      reader, emitter, &IdReader::readParticleEmitterVolumeBoxIdentifier, "EMITTERVOLUME",
      "an EMITTERVOLUME section",
      [&](eIdType id) {
        ZVec3 v(0.0f, 0.0f, 0.0f);
        float angle = 0.0f;
        switch (id) {
          case ePosition:  // the box's centre; the system stays where it is
            if (!readVector(reader, v.x, v.y, v.z)) return eSectionUnreadable;
            emitter->setPosition(v);
            return eSectionTaken;
          case eDirection:
            if (!readVector(reader, v.x, v.y, v.z)) return eSectionUnreadable;
            emitter->setDirection(v);
            return eSectionTaken;
          case eConeAngle:
            if (!reader.getFloat(angle)) return eSectionUnreadable;
            emitter->setConeAngle(angle);
            return eSectionTaken;
          case eMaxDimension:
            if (!readVector(reader, v.x, v.y, v.z)) return eSectionUnreadable;
            emitter->setDimensions(v);
            return eSectionTaken;
          default:
            return eSectionUnknown;
        }
      },
      [&] { attachEmitter(emitter, system, combiner); });
}

bool LevelLoader::readParticleEmitterPoly(StreamReader& reader, ParticleSystemEntity* system,
                                          ParticleEmitterCombiner* combiner) {
  ParticleEmitterPoly* emitter = SRB_NEW ParticleEmitterPoly();
  return readParticleSection(
      reader, emitter, &IdReader::readParticleEmitterPolyIdentifier, "EMITTERPOLY", "an EMITTERPOLY section",
      [&](eIdType id) {
        if (id == eConeAngle) {
          float cone = 0.0f;
          if (!reader.getFloat(cone)) {
            reject(reader, "CONEANGLE of an EMITTERPOLY needs a number");
            return eSectionFailed;
          }
          emitter->setConeAngle(cone);
          return eSectionTaken;
        }
        if (id != eVertexList) return eSectionUnknown;
        // The corners go into the emitter; on a failure it is this section's
        // to delete, not the vertex list's.
        int read = 0;
        const bool listed = readParticleSection<ParticleEmitterPoly>(
            reader, nullptr, &IdReader::readVertexListIdentifier, "VERTEXLIST of an EMITTERPOLY",
            "the VERTEXLIST of an EMITTERPOLY",
            [&](eIdType vertexId) {
              if (vertexId != eVertex) return eSectionUnknown;
              ZVec3 corner(0.0f, 0.0f, 0.0f);
              if (!readVector(reader, corner.x, corner.y, corner.z)) {
                reject(reader, "VTX needs three numbers");
                return eSectionFailed;
              }
              emitter->setPoint(read, corner);  // a fourth entry is counted, never stored
              ++read;
              return eSectionTaken;
            },
            [] {});
        if (!listed) return eSectionFailed;
        if (read != 3) {
          reject(reader, "the VERTEXLIST of an EMITTERPOLY has %d VTX entries, not the 3 corners", read);
          return eSectionFailed;
        }
        return eSectionTaken;
      },
      [&] {
        emitter->initialize(system);  // the normal of the corners
        attachEmitter(emitter, system, combiner);
      });
}

bool LevelLoader::readParticleEmitterCombiner(StreamReader& reader, ParticleSystemEntity* system) {
  ParticleEmitterCombiner* combiner = SRB_NEW ParticleEmitterCombiner();
  // A failing child deletes the combiner with the children it already holds.
  return readParticleSection(
      reader, combiner, &IdReader::readParticleEmitterCombinerIdentifier, "EMITTERCOMBINER",
      "an EMITTERCOMBINER section",
      [&](eIdType id) {
        bool read = true;
        switch (id) {
          case eParticleEmitterPointDirection:
#if defined(QUIMBLES_VARIANT_EARLY)
            read = readPointDirectionSection(reader, nullptr, combiner);
#else
            read = readParticleEmitterPointDirection(reader, nullptr, combiner);
#endif
            break;
          case eParticleEmitterVolume:
            read = readParticleEmitterVolume(reader, nullptr, combiner);
            break;
          case eParticleEmitterPoly:
            read = readParticleEmitterPoly(reader, nullptr, combiner);
            break;
          default:
            return eSectionUnknown;
        }
        return read ? eSectionTaken : eSectionFailed;
      },
      [&] {
        combiner->initialize(system);  // the choice weights (one pool: the system is not initialised)
        if (system)
          system->setEmitter(combiner);
        else
          delete combiner;
      });
}

// ---- forces --------------------------------------------------------------------------------------------

namespace {

// Gives a finished force to the system; without one it is not wanted.
void attachForce(ParticleForce* force, ParticleSystemEntity* system) {
  if (system)
    system->addForce(force, false);
  else
    delete force;
}

}  // namespace

bool LevelLoader::readParticleForceList(StreamReader& reader, ParticleSystemEntity* system) {
  // The forces are given to the system as each closes; the list builds
  // nothing of its own.
  return readParticleSection<ParticleForce>(
      reader, nullptr, &IdReader::readParticleForceListIdentifier, "FORCELIST", "a FORCELIST section",
      [&](eIdType id) {
        switch (id) {
          case eParticleForceLinear:
            return readParticleForceLinear(reader, system) ? eSectionTaken : eSectionFailed;
          case eParticleForceExplosion:
            return readParticleForceExplosion(reader, system) ? eSectionTaken : eSectionFailed;
          default:
            return eSectionUnknown;
        }
      },
      [] {});
}

bool LevelLoader::readParticleForceLinear(StreamReader& reader, ParticleSystemEntity* system) {
  ParticleForceLinear* force = SRB_NEW ParticleForceLinear();
  return readParticleSection(
      reader, force, &IdReader::readParticleForceLinearIdentifier, "FORCELINEAR", "a FORCELINEAR section",
      [&](eIdType id) {
        if (id != eDirection) return eSectionUnknown;
        ZVec3 v(0.0f, 0.0f, 0.0f);
        if (!readVector(reader, v.x, v.y, v.z)) {
          reject(reader, "DIRECTION of a FORCELINEAR needs three numbers");
          return eSectionFailed;
        }
        force->setForce(ZVec3(kLevelUnit * v.x, kLevelUnit * v.y, kLevelUnit * v.z));
        return eSectionTaken;
      },
      [&] { attachForce(force, system); });
}

bool LevelLoader::readParticleForceExplosion(StreamReader& reader, ParticleSystemEntity* system) {
  ParticleForceExplosion* force = SRB_NEW ParticleForceExplosion();
  return readParticleSection(
      reader, force, &IdReader::readParticleForceExplosionIdentifier, "FORCEEXPLOSION",
      "a FORCEEXPLOSION section",
      [&](eIdType id) {
        ZVec3 v(0.0f, 0.0f, 0.0f);
        float value = 0.0f;
        switch (id) {
          case ePosition:
            if (!readVector(reader, v.x, v.y, v.z)) return eSectionUnreadable;
            force->setPosition(v);
            return eSectionTaken;
          case eRadius:
            if (!reader.getFloat(value)) return eSectionUnreadable;
            force->setRadius(value);
            return eSectionTaken;
          case eMaxVelocity:
            if (!reader.getFloat(value)) return eSectionUnreadable;
            force->setMaxVelocity(value);
            return eSectionTaken;
          default:
            return eSectionUnknown;
        }
      },
      [&] { attachForce(force, system); });
}

// ---- the kinds -----------------------------------------------------------------------------------------

namespace {

// The sprite kinds' own fields, through the loader's reporting.
template <class Reject>
int spriteField(eIdType id, StreamReader& reader, ParticleSystemSpriteEntity* sprite, Reject reject) {
  enum { kTaken, kUnknown, kBad };
  char* text = nullptr;
  int number = 0;
  float value = 0.0f;
  switch (id) {
    case eResourceReference:
      if (!reader.getString(text) || !text) {
        reject("RESOURCE: a quoted name is missing");
        return kBad;
      }
      if (zstrlen(text) > kResourceNameLength) {
        reject("RESOURCE name is longer than 31 characters");
        return kBad;
      }
      sprite->setResourceReference(text);
      return kTaken;
    case eUseMask:
      if (!reader.getInt(number)) {
        reject("USEMASK needs a number");
        return kBad;
      }
      sprite->useMask(number != 0);
      return kTaken;
    case eSize1:
      if (!reader.getFloat(value)) {
        reject("SIZEBEGIN needs a number");
        return kBad;
      }
      sprite->setSizeBegin(value);
      return kTaken;
    case eSize2:
      if (!reader.getFloat(value)) {
        reject("SIZEEND needs a number");
        return kBad;
      }
      sprite->setSizeEnd(value);
      return kTaken;
    case eAlphaMode:
      if (!reader.getString(text) || !text) {
        reject("ALPHAMODE: a quoted name is missing");
        return kBad;
      }
      // Any other text is read and leaves the mode as it is.
      if (zstrcmp(text, "AlphaAdd") == 0)
        sprite->setAlphaMode(PARTICLE_ALPHA_MODE_ADD);
      else if (zstrcmp(text, "AlphaCombine") == 0)
        sprite->setAlphaMode(PARTICLE_ALPHA_MODE_COMBINE);
      return kTaken;
    default:
      return kUnknown;
  }
}

}  // namespace

#define SPRITE_FIELDS(sprite)                                                                           \
  [&](eIdType id) {                                                                                   \
    switch (spriteField(id, reader, sprite, [&](const char* why) { reject(reader, "%s", why); })) {    \
      case 0:                                                                                         \
        return eFieldTaken;                                                                           \
      case 1:                                                                                         \
        return eFieldUnknown;                                                                         \
      default:                                                                                        \
        return eFieldBadValue;                                                                        \
    }                                                                                                 \
  }

bool LevelLoader::readParticleSystemSparkEntity(StreamReader& reader, LevelBuilder& builder,
                                                const LevelLoaderComponentFactory& factory) {
  std::printf("Read Spark System Entity: ");
  return readParticleRecord(
      reader, builder, factory, factory.newParticleSystemSparkEntity(), &IdReader::readParticleSystemSparkIdentifier,
      "SPARKPARTICLESYSTEM", [](eIdType) { return eFieldUnknown; }, [](ParticleSystemEntity*) {});
}

bool LevelLoader::readParticleSystemSparkEntity2(StreamReader& reader, LevelBuilder& builder,
                                                 const LevelLoaderComponentFactory& factory) {
  std::printf("Read Sprite Spark System Entity: ");
  ParticleSystemSpriteSpark* system = SRB_NEW ParticleSystemSpriteSpark();
  return readParticleRecord(reader, builder, factory, system, &IdReader::readParticleSystemSparkIdentifier,
                            "SPARKPARTICLESYSTEM", [](eIdType) { return eFieldUnknown; },
                            [system](ParticleSystemEntity*) {
                              system->setResourceReference("spark");
                              system->useMask(false);
                              system->setSizeBegin(2.0f);
                              system->setSizeEnd(1.0f);
                              system->setAlphaMode(PARTICLE_ALPHA_MODE_ADD);
                            });
}

bool LevelLoader::readParticleSystemSpriteEntity(StreamReader& reader, LevelBuilder& builder,
                                                 const LevelLoaderComponentFactory& factory) {
  std::printf("Read Sprite System Entity: ");
  ParticleSystemSpriteEntity* system = factory.newParticleSystemSpriteEntity();
  return readParticleRecord(reader, builder, factory, system, &IdReader::readParticleSystemSpriteIdentifier,
                            "SPRITEPARTICLESYSTEM", SPRITE_FIELDS(system), [](ParticleSystemEntity*) {});
}

bool LevelLoader::readParticleSystemAtmosphericEntity(StreamReader& reader, LevelBuilder& builder,
                                                      const LevelLoaderComponentFactory& factory) {
  std::printf("Read Atmospheric System Entity: ");
  ParticleSystemAtmospheric* system = factory.newParticleSystemAtmosphericEntity();
  return readParticleRecord(reader, builder, factory, system, &IdReader::readParticleSystemSpriteIdentifier,
                            "ATMOSPHERICPARTICLESYSTEM", SPRITE_FIELDS(system), [](ParticleSystemEntity*) {});
}

bool LevelLoader::readParticleSystemSpriteSpark(StreamReader& reader, LevelBuilder& builder,
                                                const LevelLoaderComponentFactory& factory) {
  std::printf("Read Sprite Spark System Entity: ");
  ParticleSystemSpriteSpark* system = SRB_NEW ParticleSystemSpriteSpark();
  return readParticleRecord(reader, builder, factory, system, &IdReader::readParticleSystemSpriteIdentifier,
                            "SPRITESPARKPARTICLESYSTEM", SPRITE_FIELDS(system), [](ParticleSystemEntity*) {});
}

bool LevelLoader::readParticleSystemGeometryEntity(StreamReader& reader, LevelBuilder& builder,
                                                   const LevelLoaderComponentFactory& factory) {
  std::printf("Read Geometry System Entity: ");
  ParticleSystemGeometryEntity* system = factory.newParticleSystemGeometryEntity();
  return readParticleRecord(
      reader, builder, factory, system, &IdReader::readParticleSystemGeometryIdentifier, "GEOMETRYPARTICLESYSTEM",
      [&](eIdType id) {
        char* text = nullptr;
        float value = 0.0f;
        switch (id) {
          case eResourceReference:
            if (!reader.getString(text) || !text) {
              reject(reader, "RESOURCE: a quoted name is missing");
              return eFieldBadValue;
            }
            if (zstrlen(text) > kResourceNameLength) {
              reject(reader, "RESOURCE name \"%.40s\" is longer than %d characters", text, kResourceNameLength);
              return eFieldBadValue;
            }
#if defined(QUIMBLES_OLDER)
            // The older builds attach no geometry by name.
            system->addGeometryByName(ZGString(text));
#else
            system->setResourceReference(text);
#endif
            return eFieldTaken;
          case eGroundY:
            if (!reader.getFloat(value)) {
              reject(reader, "GROUNDY needs a number");
              return eFieldBadValue;
            }
            system->setGroundY(value);
            return eFieldTaken;
          default:
            return eFieldUnknown;
        }
      },
      [](ParticleSystemEntity*) {});
}

#if !defined(QUIMBLES_VARIANT_EARLY)
bool LevelLoader::readRenderWareParticleSystemEntity(StreamReader& reader, LevelBuilder&,
                                                     const LevelLoaderComponentFactory&) {
  return reject(reader, "RWPARTICLESYSTEM records are not read");
}
#endif
