/*
 * Runs one loader through three calls on text held in memory. The first call is given no level and
 * builds one from file 1, the second reads file 2 into that level and returns the same pointer,
 * and the third has no file set and returns null. The loader moves on from file to file by itself,
 * since the first argument stays 1. The captured output is printed again before the first
 * assertion, so it can be read when a load fails.
 */
#include <gtest/gtest.h>
#include "Level.h"
#include "QuimblesLevelLoaderComponentFactory.h"
#include "support/LevelText.h"
#include "support/EntityDoubles.h"

TEST(Smoke, Loads) {
  leveltext::TextLevelLoader loader;
  loader.setFile(1, R"(// demo
LEVEL "demo" {
  ZONELIST 2 {
    ZONE "Hall" {
      ABSOLUTEHEIGHT 100
      SCENEGEOMETRY 1 { RWBSP "dreskflr_z1.bsp" }
      COLLISIONDATA { COLLISIONFILE "dreskflr_z1" }
      ENTITYLIST {
        PLAYER { NAME "torvo" RESOURCE "quimble" POSITION 0 0 0 }
        OBJECT { NAME "crate01" RESOURCE "crate" PROPERTIES 4096 }
        TRIGGER { NAME "trig" COLLISIONDATA { VERTEXLIST 3 { CVTX 0 0 0 CVTX 0 0 10 CVTX 10 0 0 } CSPHERE { POS 0 0 0 RADIUS 50 CTRI 0 1 2 0 0.5 } } }
        PATH { NAME "p1" TYPE "Open" VERTEXLIST 3 { VTX 0 0 0 VTX 3 0 0 VTX 3 4 0 } }
        LIGHT { NAME "amb" TYPE "Ambient" COLOR 1.0 0.5 0.0 }
        WAYPOINT { POSITION 1 2 3 }
      }
      ZONELIST 1 { ZONE "alcove" { } }
      ZONECONNECTIONLIST 1 { CONNECTION { TO "office" VTX 0 0 0 VTX 0 1 0 VTX 1 1 0 VTX 1 0 0 } }
    }
    ZONE "office" { }
  }
}
)");
  // This names the zone "HALL" where file 1 wrote "Hall"; zones are matched by their lower-case
  // name.
  loader.setFile(2, R"(LEVEL "demo" { ZONELIST 1 { ZONE "HALL" { ABSOLUTEHEIGHT 5 ENTITYLIST { OBJECT { NAME "crate02" } SOUND { NAME "s" } SOUND { NAME "s" } } } } })");
  QuimblesLevelLoaderComponentFactory factory;
  testing::internal::CaptureStdout();
  Level* level = loader.loadLevel(1, factory, nullptr);
  Level* l2 = loader.loadLevel(1, factory, level);
  Level* l3 = loader.loadLevel(1, factory, level);
  std::string out = testing::internal::GetCapturedStdout();
  std::cout << out;
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(l2, level);
  EXPECT_EQ(l3, nullptr);
  Level::killInstance();
}
