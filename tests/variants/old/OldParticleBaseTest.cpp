// The old build keeps the particle systems' shared settings base: the
// engine's systems and the kit-drawn one both derive from it, and the
// factory and the clones hand it out.
#include <type_traits>
#include <utility>

#include "ParticleSystemEntity.h"
#include "ParticleSystemFactory.h"
#include "ParticleSystemInterface.h"
#include "ParticleSystemSparkEntity.h"
#include "RWParticleSystemEntity.h"
#include "ZString.h"

static_assert(std::is_base_of<ParticleSystemInterface, ParticleSystemEntity>::value,
              "an engine particle system has the settings base");
static_assert(std::is_base_of<ParticleSystemInterface, RWParticleSystemEntity>::value &&
                  !std::is_base_of<ParticleSystemEntity, RWParticleSystemEntity>::value,
              "the kit-drawn system is a settings base of its own kind");
static_assert(std::is_same<decltype(std::declval<ParticleSystemFactory&>().create(std::declval<const ZString&>())),
                           ParticleSystemInterface*>::value &&
                  std::is_same<decltype(std::declval<ParticleSystemSparkEntity&>().clone()), ParticleSystemInterface*>::value,
              "the factory and the clones hand out the settings base");
