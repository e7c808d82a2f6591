// The oldest build's particle data (data/variants/early): its spelling of
// the point-direction emitter section, the kit-drawn fountain model and the
// hall's fountains.
//
// That build spells the section EMITTERPOINTDIR { POSITION x y z DIR x y z
// ANGLE degrees } and keeps all three in the emitter; the system itself is
// neither moved nor turned by it. None of the demo's systems with such a
// section has a place of its own, so their emitters stand where the
// reference build's sections put the systems, and their cones keep the same
// axis.
//
// The fountain model, object/fountain/fountain.dff: a clump of two particle
// atomics, each on its own frame below the root, each with one untextured
// white material:
//   jet    60 particles, flight 2 s, cone 8 degrees, emitter 10 x 10,
//          size 6 growing by 6, speeds 260 to 300, force (0, -280, 0),
//          colours (170, 220, 255, 255) to (60, 120, 255, 40);
//   spray  45 particles, flight 1.5 s, cone 40 degrees, emitter 30 x 30,
//          size 4 growing by 2, speeds 120 to 160, force (0, -280, 0),
//          colours (255, 255, 255, 255) to (120, 200, 255, 0).
// Both emit 30 particles a second (count / flight), one a frame at 30
// frames a second, so that the jet's pool runs full after 60 frames and the
// spray's after 45.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace demoolder {

// `levelText` with DIRECTION and CONEANGLE inside every EMITTERPOINTDIR
// section spelt DIR and ANGLE; everything else copied unchanged.
std::string withEarlyEmitterKeywords(const std::string& levelText);

// The hall's fountains, as the oldest build's first level file places them,
// inserted before the hall's coin01 record: "fountain01" at (-640, 0, -380)
// with an IMAGE (which that build drops) and "fountain02" at
// (-160, 0, -450), both of the model "fountain", in front of torvo's start.
// The kit simulates them with each atomic's own random sequence, so the
// game's sequence, and every other particle system, runs as before.
// `levelText` unchanged when it has no such record.
std::string withFountains(const std::string& levelText);

// The fountain model's bytes (a clump stream).
std::vector<std::uint8_t> fountainModel();

// The model file, as a path below the variants' folder and its bytes.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> earlyParticleFiles();

}  // namespace demoolder
