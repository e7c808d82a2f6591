// The oldest build's talk-script frame: the registry of scripts, a script's
// answers before and during a talk, the entity that holds it, and the
// dictionary of named state machines with the player's "torvo".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FiniteStateDictionary.h"
#include "GameTimer.h"
#include "InlineScript.h"
#include "InlineScriptManager.h"
#include "InlineScripts.h"
#include "SceneEntity.h"
#include "SceneEntityAIInterface.h"
#include "SceneEntityMessageHandler.h"

namespace {

// Counts its conversation steps and its deletion.
class CountingScript : public InlineScript {
 public:
  explicit CountingScript(int* deleted = nullptr) : m_pDeleted(deleted) {}
  ~CountingScript() override {
    if (m_pDeleted) ++*m_pDeleted;
  }
  void evolveTalk() override { ++steps; }
  int steps = 0;

 private:
  int* m_pDeleted;
};

TEST(InlineScriptManager, KeepsTheLastAddedAtTheHeadAndDeletesAll) {
  ASSERT_EQ(InlineScriptManager::existingInstance(), nullptr);
  int deleted = 0;
  CountingScript* scripts[3] = {new CountingScript(&deleted), new CountingScript(&deleted),
                                new CountingScript(&deleted)};
  InlineScriptManager* manager = InlineScriptManager::instance();
  EXPECT_EQ(InlineScriptManager::instance(), manager);
  for (CountingScript* s : scripts) manager->addScript(s);
  std::vector<InlineScript*> order;
  for (ZSListIterator<InlineScript*> it(manager->getScriptList()); !it.isDone(); it.next())
    order.push_back(it.currentItem());
  EXPECT_EQ(order, (std::vector<InlineScript*>{scripts[2], scripts[1], scripts[0]}));
  manager->deleteAllScripts();
  EXPECT_EQ(deleted, 3);
  EXPECT_TRUE(manager->getScriptList().isEmpty());
  manager->deleteAllScripts();
  EXPECT_TRUE(InlineScriptManager::killInstance());
  EXPECT_FALSE(InlineScriptManager::killInstance());
  EXPECT_EQ(InlineScriptManager::existingInstance(), nullptr);
}

TEST(InlineScript, StepsOnlyWhileTalkingAndASecondBeginOnlyChangesTheTalker) {
  GameTimer timer(0);
  SceneEntity character, first, second;
  CountingScript* script = new CountingScript();
  ASSERT_TRUE(character.installInlineScript(script));
  EXPECT_EQ(character.getInlineScript(), script);
  ASSERT_NE(script->getEntityInterface(), nullptr);
  EXPECT_EQ(script->getEntityInterface()->getSceneEntity(), &character);
  EXPECT_EQ(script->getTalkAct(), 1u);
  EXPECT_EQ(script->getTalkStage(), 1u);

  // Idle: the frame update does nothing.
  character.getMessageHandler()->onEvolve(timer);
  EXPECT_EQ(script->steps, 0);
  character.getMessageHandler()->onBeginTalk(&first);
  character.getMessageHandler()->onEvolve(timer);
  EXPECT_EQ(script->steps, 1);
  // A begin during the talk: the new talker, the talk goes on.
  character.getMessageHandler()->onBeginTalk(&second);
  EXPECT_TRUE(script->isTalking());
  EXPECT_EQ(script->getTalker(), &second);
  character.getMessageHandler()->onEvolve(timer);
  EXPECT_EQ(script->steps, 2);
  // The end of a talk does not stop the script: only its own machine does.
  script->getEntityInterface()->sendEndTalkMessage();
  EXPECT_EQ(character.getProperties() & SceneEntityMessageHandler::kTalkBit, 0u);
  EXPECT_TRUE(script->isTalking());
  delete script;  // with its interface
}

// Scripts and characters die in either order without one reaching the
// other afterwards: the game deletes the scripts before the level's
// entities, and an entity may leave the game while its script lives on.
TEST(InlineScript, ScriptsAndEntitiesForgetEachOtherWhenDeleted) {
  InlineScriptManager* manager = InlineScriptManager::instance();
  SceneEntity* character = new SceneEntity();
  SceneEntity* talker = new SceneEntity();
  CountingScript* script = new CountingScript();
  manager->addScript(script);
  ASSERT_TRUE(character->installInlineScript(script));
  character->getMessageHandler()->onBeginTalk(talker);
  ASSERT_EQ(script->getTalker(), talker);
  delete talker;
  EXPECT_EQ(script->getTalker(), nullptr);
  EXPECT_TRUE(script->isTalking());
  delete character;
  EXPECT_EQ(script->getEntityInterface()->getSceneEntity(), nullptr);
  EXPECT_FALSE(script->isTalking());
  EXPECT_EQ(script->getTalkStage(), 1u);
  // The script, deleted after its character, does not reach for it.
  manager->deleteAllScripts();

  // The other order: the scripts go first, the entity no longer holds one
  // and its frame update reaches nothing.
  SceneEntity survivor;
  CountingScript* second = new CountingScript();
  manager->addScript(second);
  survivor.installInlineScript(second);
  manager->deleteAllScripts();
  EXPECT_EQ(survivor.getInlineScript(), nullptr);
  survivor.getMessageHandler()->onEvolve(GameTimer(0));
  survivor.getMessageHandler()->onBeginTalk(&survivor);
  EXPECT_TRUE(InlineScriptManager::killInstance());
}

TEST(FiniteStateDictionary, BuildsAMachineOncePerName) {
  FiniteStateDictionary::killInstance();
  FiniteStateDictionary* dictionary = FiniteStateDictionary::instance();
  testing::internal::CaptureStdout();
  FiniteStateMachine* torvo = dictionary->constructFSM(ZSizedString<16>("torvo"), &hardFSM, sizeof hardFSM);
  const std::string first = testing::internal::GetCapturedStdout();
  ASSERT_NE(torvo, nullptr);
  EXPECT_EQ(first.rfind("Construct new FSM\nConstructing FSM : torvo\n2 states\n", 0), 0u) << first;
  EXPECT_NE(first.find("Transition: OnEndTalk, Anim: trv_leverOFF, Function: funcnull, From: state1, To: state2\n"),
            std::string::npos);
  EXPECT_STREQ(torvo->getCurrentState()->getName().getAsChar(), "state1");

  // A second table under the same name is not read.
  const uint8_t garbage[3] = {1, 2, 3};
  testing::internal::CaptureStdout();
  EXPECT_EQ(dictionary->constructFSM(ZSizedString<16>("torvo"), garbage, sizeof garbage), torvo);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "FSM already exists\n");
  EXPECT_EQ(dictionary->getNumFSMs(), 1);

  // Another name: another machine, at the head.
  testing::internal::CaptureStdout();
  FiniteStateMachine* other = dictionary->constructFSM(ZSizedString<16>("other"), &hardFSM, sizeof hardFSM);
  testing::internal::GetCapturedStdout();
  EXPECT_NE(other, torvo);
  EXPECT_EQ(dictionary->getFSM(ZSizedString<16>("torvo")), torvo);
  EXPECT_EQ(dictionary->getFSM(ZSizedString<16>("Torvo")), nullptr);
  EXPECT_TRUE(FiniteStateDictionary::killInstance());
  EXPECT_FALSE(FiniteStateDictionary::killInstance());
}

// What the eleven tables hold: the counts and bounds the scripts are
// written to (lines per act, 172 lines in all, upper-case texts of 3 to 123
// characters, shots within the camera's bounds).
TEST(TalkTables, HoldTheirActsAndLinesWithinTheirBounds) {
  struct Row {
    const char* name;
    const talk::TalkTable& table;
    std::vector<int> lines;
  };
  const Row rows[] = {
      {"ZibLevel1", ZibLevel1::table(), {2}},
      {"GostelmereLevel1", GostelmereLevel1::table(), {12, 5, 3}},
      {"NuboLevel1", NuboLevel1::table(), {12, 11, 3}},
      {"Female1Level1", Female1Level1::table(), {8, 9, 3}},
      {"MarnopLevel1", MarnopLevel1::table(), {4, 6, 3}},
      {"Male1Level1", Male1Level1::table(), {8, 6}},
      {"Male2Level1", Male2Level1::table(), {11, 3, 3}},
      {"MuscleLevel1", MuscleLevel1::table(), {5, 3, 3}},
      {"WimbrusLevel1", WimbrusLevel1::table(), {4, 6, 3}},
      {"Vorp1Level1", Vorp1Level1::table(), {8, 4, 3}},
      {"Selvra1Level1", Selvra1Level1::table(), {7, 8, 6}},
  };
  int total = 0;
  for (const Row& row : rows) {
    ASSERT_EQ(row.table.numActs, static_cast<int>(row.lines.size())) << row.name;
    EXPECT_EQ(row.table.placeTalker, std::string(row.name) != "ZibLevel1") << row.name;
    for (int a = 0; a < row.table.numActs; ++a) {
      const talk::TalkAct& act = row.table.acts[a];
      ASSERT_EQ(act.numLines, row.lines[static_cast<size_t>(a)]) << row.name << " act " << a + 1;
      for (int l = 0; l < act.numLines; ++l) {
        const talk::TalkLine& line = act.lines[l];
        const std::string text = line.text;
        ++total;
        EXPECT_GE(text.size(), 3u) << text;
        EXPECT_LE(text.size(), 123u) << text;
        for (char c : text) EXPECT_FALSE(c >= 'a' && c <= 'z') << text;
        if (line.shot.hasMove && row.table.placeTalker) {
          EXPECT_GE(line.shot.x, -75.0f) << text;
          EXPECT_LE(line.shot.x, 75.0f) << text;
          EXPECT_GE(line.shot.y, 35.0f) << text;
          EXPECT_LE(line.shot.y, 175.0f) << text;
          EXPECT_GE(line.shot.z, 135.0f) << text;
          EXPECT_LE(line.shot.z, 300.0f) << text;
        }
      }
    }
  }
  EXPECT_EQ(total, 172);
}

}  // namespace
