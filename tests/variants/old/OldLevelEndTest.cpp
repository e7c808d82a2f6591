// The old build's AI level-end actions in its own end-game types: a
// completed level goes on to the next, a failure of either kind back to the
// front end (the build has no failed ends).
#include <gtest/gtest.h>

#include "AIFixture.h"
#include "QuimblesFE_GameInterface.h"

namespace {

// One object, "self", so that the actions have a current object.
class OldLevelEnd : public aitest::AITest {
 protected:
  void SetUp() override {
    AITest::SetUp();
    aitest::Probe* self = addProbe("self");
    aiwriter::Database db = emptyDatabase();
    db.table("Entities.txt").row({{"Internal_Name", "self"}});
    db.table("STATES.txt").row(aitest::stateRow(1, 0, 0, 0, 0));
    ASSERT_EQ(load(db), 0);
    ai().m_CurrentObject = static_cast<int>(self->IndexOfObjectBlock);
  }
};

TEST_F(OldLevelEnd, CompletionAndFailureInTheOlderTypes) {
  const struct {
    int code, parameter;
    eEndGameType type;
  } cases[] = {{43, 0, eEndGameNextLevel},
               {61, 0, eEndGameNextLevel},
               {60, 0, eEndGameFrontEnd},
               {60, 7, eEndGameFrontEnd}};
  for (const auto& c : cases) {
    FE_GameInterface.setEndGameType(eEndGameNone);
    aitest::printed([&] {
      ai().DoFunction(static_cast<short>(c.code), static_cast<short>(c.parameter), aitest::ActionRow(0).view());
    });
    EXPECT_EQ(FE_GameInterface.getEndGameType(), c.type) << c.code << " " << c.parameter;
  }
  FE_GameInterface.setEndGameType(eEndGameNone);
}

}  // namespace
