// Scene geometry pieces and the zone's container of them.
#include <gtest/gtest.h>

#include "SceneGeometry.h"
#include "SceneGeometryContainer.h"
#include "support/EntityDoubles.h"

namespace {

using doubles::CallLog;

// Checks a plain geometry piece on its own, then the container that loads, unloads and finally
// deletes the pieces added to it. LoggingGeometry writes its calls, its destructor's included,
// into a CallLog shared by the pieces, so a single list shows the order across them. That log must
// outlive the container.
class LoggingGeometry : public SceneGeometry {
 public:
  LoggingGeometry(const char* name, CallLog* log) : m_pLog(log), m_name(name) {}
  ~LoggingGeometry() override { m_pLog->add("delete " + m_name); }
  bool load() override {
    m_pLog->add("load " + m_name);
    return true;
  }
  bool unload() override {
    m_pLog->add("unload " + m_name);
    return true;
  }
  bool destroy() override {
    m_pLog->add("destroy " + m_name);
    return true;
  }

 private:
  CallLog* m_pLog;
  std::string m_name;
};

TEST(SceneGeometryTest, BasePieceDoesNothingAndStoresItsNameLowerCased) {
  SceneGeometry piece;
  EXPECT_TRUE(piece.load());
  EXPECT_TRUE(piece.unload());
  EXPECT_TRUE(piece.render());
  EXPECT_TRUE(piece.initialize());
  EXPECT_TRUE(piece.destroy());
  EXPECT_TRUE(piece.setResourceReference(ZSizedString<32>("Dreskflr_Z1")));
  EXPECT_EQ(piece.getResourceReference(), "dreskflr_z1");
  bool accepted = true;
  // Sixteen characters, one over the limit: the call returns false and prints why.
  const std::string out =
      doubles::printed([&] { accepted = piece.setResourceReference(ZSizedString<32>("sixteen_letters_")); });
  EXPECT_FALSE(accepted);
  EXPECT_NE(out.find("longer than 15"), std::string::npos);
  // A refused name leaves the earlier one in place.
  EXPECT_EQ(piece.getResourceReference(), "dreskflr_z1");
  EXPECT_TRUE(piece.setResourceReference(ZSizedString<32>("fifteen_letters")));
}

TEST(SceneGeometryTest, ContainerLoadsNewestFirstKeepsOneEntryAndDestroysBeforeDeleting) {
  CallLog log;
  {
    SceneGeometryContainer empty;
    EXPECT_TRUE(empty.loadSceneGeometry());
    EXPECT_TRUE(empty.unloadSceneGeometry());
  }
  {
    SceneGeometryContainer container;
    // No delete here: the container owns the pieces once they are added.
    LoggingGeometry* a = new LoggingGeometry("a", &log);
    LoggingGeometry* b = new LoggingGeometry("b", &log);
    EXPECT_TRUE(container.addSceneGeometry(a));
    EXPECT_TRUE(container.addSceneGeometry(b));
    bool again = false;
    // Adding a piece twice still returns true, but prints a line and leaves the count at 2.
    const std::string out = doubles::printed([&] { again = container.addSceneGeometry(a); });
    EXPECT_TRUE(again);
    EXPECT_EQ(out, "Error..SceneGeometryContainer has been requested to add included object\n");
    EXPECT_EQ(container.getList().getNumItems(), 2);
    EXPECT_TRUE(container.loadSceneGeometry());
    EXPECT_TRUE(container.unloadSceneGeometry());
  }
  // Read after the container's scope closes, so its teardown is logged: b, added last, is
  // destroyed and deleted before a is touched.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"load b", "load a", "unload b", "unload a", "destroy b", "delete b",
                                                 "destroy a", "delete a"}));
}

}  // namespace
