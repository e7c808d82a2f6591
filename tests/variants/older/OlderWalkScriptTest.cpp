// The older programs walk torvo through a pad script (tests/variants/<v>/
// walk.input, walk-north.input): from the title through the build's front
// ends to level 1, "dreskflr", then north to crate01's line and east into
// its west face; in a second run north into the hall's north wall.
// The program logs every move of his: position, m_bCollisionResult and
// collisionsInList. Where he comes to rest is worked by hand from the face
// and the volume:
//
//   The stick walks him at 7, 7 x 100 / 30 = 23.333 a frame. A push-out is
//   1.1 times the depth d = e + t (e: how far the leading sphere is past
//   the face at the frame's start, t the step's part along the face's
//   normal), e' = e + t - 1.1 (e + t) = -0.1 (e + t), which settles at
//   e = -t / 11. As the camera turns after him he slides north along the
//   face by dz a frame, and t = sqrt(23.333^2 - dz^2).
//   North wall, the plane z = 1000 facing -z: the old build's leading
//   sphere is the head of his volume (radius 58.5, 35 ahead of him: 93.5),
//   z = 1000 - 93.5 - t / 11 (904.379 head on); the oldest build's the
//   upper body sphere (0.7 x 90 = 63 round him), z = 1000 - 63 - t / 11
//   (934.879). He slides east along it by dx a frame: t = sqrt(23.333^2 -
//   dx^2).
//   crate01 stands at (-200, 0, -300); the build's level file gives it
//   its model's box (x -250 to -150, y 0 to 100) as its volume, as the
//   level harness walk does by hand (the reference level file gives
//   crate01 none). The old build meets its west face with the torso's spheres
//   (radius 63), the oldest build with one sphere of the volume's size, 90:
//   x = -250 - 63 - t / 11 (-315.121 head on) and -250 - 90 - t / 11
//   (-342.121).
//   Standing, oldest build: every frame falls 0.95 x 100 / 30 = 3.1667 and
//   the floor (y 0) pushes back 1.1 times the depth under the lowest
//   spheres, 90 below him: he settles 90 + 3.1667 / 11 = 90.288 up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Golden.h"
#include "VariantDemo.h"
#include "ZBuildVariant.h"

namespace {

namespace fs = std::filesystem;

constexpr float kStep = 7.0f * 100.0f / 30.0f;
constexpr float kWallLead = ZBuildVariant::kEarly ? 63.0f : 35.0f + 58.5f;
constexpr float kCrateLead = ZBuildVariant::kEarly ? 90.0f : 63.0f;
constexpr float kEarlyStand = 90.0f + 0.95f * 100.0f / 30.0f / 11.0f;

struct Move {
  float x, y, z;
  int collided, candidates;
};

// The program's move lines, in order.
std::vector<Move> movesOf(const std::string& log) {
  std::vector<Move> moves;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    Move m{};
    if (std::sscanf(line.c_str(), "Torvo moved to (%f, %f, %f) m_bCollisionResult %d collisionsInList %d", &m.x,
                    &m.y, &m.z, &m.collided, &m.candidates) == 5)
      moves.push_back(m);
  }
  return moves;
}

TEST(OlderWalkScript, TorvoRestsAgainstCrate01sWestFace) {
  const fs::path folder = varianttest::freshFolder();
  const varianttest::DemoRun run =
      varianttest::runProgram(folder / "walk", std::string(QUIMBLES_VARIANT_TESTS) + "/walk.input", 30);
  const std::string tail = run.log.substr(run.log.size() > 3000 ? run.log.size() - 3000 : 0);
  ASSERT_EQ(run.status, 0) << tail;
  const std::vector<Move> moves = movesOf(run.log);
  ASSERT_GT(moves.size(), 50u) << tail;

  // Walking north from his start: 23.333 a move.
  size_t first = 1;
  while (first < moves.size() && moves[first].z == moves[first - 1].z) ++first;
  ASSERT_LT(first + 5, moves.size());
  for (size_t i = first + 1; i < first + 5; ++i)
    EXPECT_NEAR(std::hypot(moves[i].x - moves[i - 1].x, moves[i].z - moves[i - 1].z), kStep, 0.05f) << i;

  // At the face: the moves within its z range, east of his start, that
  // leave x where the one before did and still slide him (once the stick
  // is let go he stays where he is).
  int atFace = 0;
  for (size_t i = first; i < moves.size(); ++i) {
    const Move& m = moves[i];
    const Move& before = moves[i - 1];
    if (m.z < -350.0f || m.z > -250.0f || m.x < -380.0f || std::fabs(m.x - before.x) > 0.05f ||
        m.z == before.z)
      continue;
    ++atFace;
    const float dz = m.z - before.z;
    const float t = std::sqrt(kStep * kStep - dz * dz);
    EXPECT_NEAR(m.x, -250.0f - kCrateLead - t / 11.0f, 0.01f) << i << ", slide " << dz;
    // Polygons of the hall round him were tested.
    EXPECT_GT(m.candidates, 0) << i;
    if constexpr (ZBuildVariant::kEarly) {
      EXPECT_NEAR(m.y, kEarlyStand, 0.01f) << i;
    } else {
      // An entity push-out counts as a landing.
      EXPECT_EQ(m.collided, 1) << i;
    }
  }
  EXPECT_GE(atFace, 10);

  // A frame at the face, looked at: torvo standing against the crate's
  // west face (the old build's camera beside them, the oldest build's
  // before him, the crate at the picture's right).
  rastertest::Image frame;
  const char* shown = ZBuildVariant::kEarly ? "frame-001170.png" : "frame-001380.png";
  ASSERT_TRUE(rastertest::readPng((run.root / "frames" / shown).string(), &frame)) << shown;
  EXPECT_TRUE(rastertest::matchesGolden("torvo_walked_to_crate01", frame.rgba.data(), frame.width, frame.height));
  varianttest::removeFolder(folder);
}

TEST(OlderWalkScript, TorvoRestsAgainstTheNorthWall) {
  const fs::path folder = varianttest::freshFolder();
  const varianttest::DemoRun run =
      varianttest::runProgram(folder / "walk", std::string(QUIMBLES_VARIANT_TESTS) + "/walk-north.input");
  const std::string tail = run.log.substr(run.log.size() > 3000 ? run.log.size() - 3000 : 0);
  ASSERT_EQ(run.status, 0) << tail;
  const std::vector<Move> moves = movesOf(run.log);
  ASSERT_GT(moves.size(), 100u) << tail;

  // At the wall: the moves past z 800 that leave z where the one before did
  // and still slide him.
  int atWall = 0;
  for (size_t i = 1; i < moves.size(); ++i) {
    const Move& m = moves[i];
    const Move& before = moves[i - 1];
    if (m.z < 800.0f || std::fabs(m.z - before.z) > 0.05f || m.x == before.x) continue;
    ++atWall;
    const float dx = m.x - before.x;
    const float t = std::sqrt(kStep * kStep - dx * dx);
    EXPECT_NEAR(m.z, 1000.0f - kWallLead - t / 11.0f, 0.01f) << i << ", slide " << dx;
    EXPECT_GT(m.candidates, 0) << i;
    if constexpr (ZBuildVariant::kEarly) {
      EXPECT_NEAR(m.y, kEarlyStand, 0.01f) << i;
    }
  }
  EXPECT_GE(atWall, 10);

  // A frame at the wall, looked at: torvo from behind, facing the hall's
  // north wall.
  rastertest::Image frame;
  const char* shown = ZBuildVariant::kEarly ? "frame-001290.png" : "frame-001470.png";
  ASSERT_TRUE(rastertest::readPng((run.root / "frames" / shown).string(), &frame)) << shown;
  EXPECT_TRUE(rastertest::matchesGolden("torvo_walked_to_north_wall", frame.rgba.data(), frame.width, frame.height));
  varianttest::removeFolder(folder);
}

}  // namespace
