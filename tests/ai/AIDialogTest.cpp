// The dialogue database and its conversations: loading and its refusals,
// a conversation from its start through its rules to its end, the rules'
// edge cases and every start that must change nothing.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "AIFixture.h"

using namespace aitest;

namespace {

// Speech triggers: 1 fires every pass, 2 when the speech timer ran out.
aiwriter::Database dialogue() {
  aiwriter::Database db = aiwriter::dialogueDatabase();
  db.table("DLG_CAMERA.TXT").row({});
  db.table("DLG_STATE.TXT").row({});
  db.table("DLG_CONV.txt").row({});
  db.table("DLG_SPEECH_DEF.TXT").row({});
  db.table("DLG_TRIGGER.TXT")
      .row({{"Animation_Frame", -1}})
      .row({{"Animation_Frame", -1}, {"Check_All", 1}})
      .row({{"Event", 54}, {"Animation_Frame", -1}});
  return db;
}

aiwriter::Row speech(int speaker, int timer, int size, const char* text) {
  return {{"ENTITY_SPEAKING", speaker}, {"TIMER", timer}, {"SIZE_OF_TEXT", size}, {"TEXT_OF_SPEECH", text}};
}

aiwriter::Row rule(int speech, int event, int action, int next) {
  return {{"SPEECH_DEFINITION", speech}, {"EVENT", event}, {"ACTION_DEFINITION", action}, {"NEXT_SPEECH", next}};
}

}  // namespace

// Entities: 1 "torvo" (slot 0), 2 "nubo" (slot 1), 3 "extra" (slot 2),
// 4 "nobody" (no level entity).
class AIDialogTest : public AITest {
 protected:
  void SetUp() override {
    AITest::SetUp();
    torvo = addCharacter("torvo", ZVec3(-400.0f, 10.0f, -600.0f));
    nubo = addCharacter("nubo", ZVec3(-160.0f, 0.0f, -600.0f));
    ZVec3 west(-1.0f, 0.0f, 0.0f);
    nubo->setDirection(west);
    extra = addProbe("extra");
    aiwriter::Database db = emptyDatabase();
    db.table("Entities.txt")
        .row({{"type", 11}, {"Internal_Name", "torvo"}})
        .row({{"Internal_Name", "nubo"}})
        .row({{"Internal_Name", "extra"}})
        .row({{"Internal_Name", "nobody"}});
    db.table("STATES.txt").row(stateRow(1, 0, 0, 0, 0)).row(stateRow(2, 0, 0, 0, 0)).row(stateRow(3, 0, 0, 0, 0));
    ASSERT_EQ(load(db), 0);
  }
  int loadDialogue(const aiwriter::Database& db) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(db.write(&bytes, &error)) << error;
    return loadDialogueBytes(bytes);
  }
  int loadDialogueBytes(const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen((dataRoot() + "/levels/test/test.dlg").c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (!f) return -1;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    int result = -1;
    m_printed = printed([&] { result = ai().LoadSpeechStates("levels/test/test.dlg"); });
    return result;
  }
  // The dialogue action run by the object of `entity`.
  std::string dialogFrom(SceneEntity* entity, int conversation) {
    ai().m_CurrentObject = static_cast<int>(entity->IndexOfObjectBlock);
    return printed([&] { ai().DoDialog(conversation); });
  }
  bool inDialog(SceneEntity* e) { return object(e)->inDialog != 0; }

  ProbeCharacter* torvo = nullptr;
  ProbeCharacter* nubo = nullptr;
  Probe* extra = nullptr;
};

TEST_F(AIDialogTest, LoadingAndItsRefusals) {
  // No file.
  int r = -1;
  std::string out = printed([&] { r = ai().LoadSpeechStates("levels/test/none.dlg"); });
  EXPECT_EQ(r, 1);
  EXPECT_EQ(out, "***Can not open speech database file.\n");

  // Too short for the magic, another magic.
  for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{'A', 'I'}, std::vector<uint8_t>{'X', 'Y', 'Z', 0}}) {
    EXPECT_EQ(loadDialogueBytes(bytes), 1);
    EXPECT_EQ(m_printed, "*** Invalid database file.\n");
    EXPECT_EQ(ai().m_sDB, nullptr);
  }

  // A missing table: its message, the table empty, the load goes on.
  aiwriter::Database partial;
  for (const aiwriter::Schema& s : aiwriter::dialogueSchemas())
    if (s.tag != "DLG_CONV.txt") {
      partial.addSchema(s);
      partial.table(s.tag).row({});
    }
  EXPECT_EQ(loadDialogue(partial), 0);
  EXPECT_EQ(m_printed, "*** Couldn't find Speech Conversation table.\n");
  EXPECT_EQ(ai().m_SpeechConversationEntries, 0);
  EXPECT_EQ(ai().m_SpeechDefinitionEntries, 1);
  out = dialogFrom(nubo, 1);
  EXPECT_EQ(out, "***Non existing Conversation called for\n");

  // A count promising more records than follow: given up, every table empty.
  aiwriter::Database cut = dialogue();
  cut.table("DLG_TRIGGER.TXT").forceCount(40);
  EXPECT_EQ(loadDialogue(cut), 1);
  EXPECT_NE(m_printed.find("AI: dialogue table DLG_TRIGGER.TXT: 40 records of 18 bytes"), std::string::npos)
      << m_printed;
  EXPECT_EQ(ai().m_SpeechCameraEntries + ai().m_SpeechStateEntries + ai().m_SpeechConversationEntries +
                ai().m_SpeechDefinitionEntries + ai().m_SpeechTriggerEntries,
            0);
  EXPECT_EQ(ai().m_sDB, nullptr);

  // The whole database.
  EXPECT_EQ(loadDialogue(dialogue()), 0);
  EXPECT_EQ(m_printed, "");
  EXPECT_EQ(ai().m_SpeechTriggerEntries, 3);
  EXPECT_EQ(ai().m_SpeechDefinitionEntries, 1);
}

TEST_F(AIDialogTest, AConversationFromItsStartThroughItsRulesToItsEnd) {
  aiwriter::Database db = dialogue();
  db.table("DLG_CONV.txt").row({{"INITIAL_SPEECH", 1}, {"ENTITY1", 1}, {"ENTITY2", 2}});
  db.table("DLG_SPEECH_DEF.TXT")
      .row(speech(2, 2, 16, "Who goes there?"))  // 1: nubo, timer 2
      .row(speech(1, 0, 0, ""))                   // 2: torvo, no text, no timer
      .row(speech(2, 0, 9, "Too late"));          // 3: never started
  // Speech 1 moves on when its timer runs out; speech 2's rule ends the
  // conversation and names speech 3, which must not start.
  db.table("DLG_STATE.TXT").row(rule(1, 2, 0, 2)).row(rule(2, 1, 5, 3));
  ASSERT_EQ(loadDialogue(db), 0);

  const ZVec3 start = torvo->getPosition();
  const ZVec3 facing = torvo->getDirection();
  torvo->setVel(ZVec3(3.0f, 0.0f, 0.0f));
  EXPECT_EQ(dialogFrom(nubo, 1), "");
  const DIALOG_INFO& d = ai().m_DialogInfo;
  EXPECT_EQ(ai().m_DialogState, 1);
  EXPECT_TRUE(inDialog(torvo));
  EXPECT_TRUE(inDialog(nubo));
  EXPECT_FALSE(inDialog(extra));
  EXPECT_EQ(d.entity1Index, 0);
  EXPECT_EQ(d.entity2Index, static_cast<short>(nubo->IndexOfObjectBlock));
  EXPECT_EQ(d.entity1, torvo);
  EXPECT_EQ(d.entity2, nubo);
  EXPECT_EQ(d.speakingEntity, nubo);
  EXPECT_EQ(d.cur_speech, 1);
  EXPECT_EQ(d.speech_timer, 2);
  EXPECT_EQ(d.prompt_state, 0);
  EXPECT_EQ(d.lipSyncOn, 1);
  EXPECT_TRUE(g_AI_DLG_init);
  // 300 in front of nubo (who faces -x), at torvo's own height, facing nubo,
  // stopped.
  EXPECT_NEAR(torvo->getPosition().x, -460.0f, 1e-3f);
  EXPECT_NEAR(torvo->getPosition().y, 10.0f, 1e-3f);
  EXPECT_NEAR(torvo->getPosition().z, -600.0f, 1e-3f);
  EXPECT_NEAR(torvo->getDirection().x, 1.0f, 1e-5f);
  EXPECT_EQ(torvo->getVel().length(), 0.0f);

  // Pass 1: the timer 2 -> 1, the prompt's sign shown.
  frame();
  EXPECT_EQ(d.speech_timer, 1);
  EXPECT_EQ(d.speech_timer_expired, 0);
  EXPECT_EQ(d.prompt_state, 1);
  EXPECT_FALSE(g_AI_DLG_init);
  // Pass 2: the timer runs out; rule 1 starts speech 2 (no text: the
  // prompt state stays; no timer: the timer stays at 0).
  frame();
  EXPECT_EQ(d.cur_speech, 2);
  EXPECT_EQ(d.speech_timer, 0);
  EXPECT_EQ(d.prompt_state, 1);
  EXPECT_EQ(d.speakingEntity, torvo);
  EXPECT_TRUE(g_AI_DLG_init);
  EXPECT_FALSE(dialogJustEnded);
  // Pass 3: the expiry lasted one pass; rule 2 ends the conversation and
  // starts nothing after it.
  frame();
  EXPECT_EQ(d.speech_timer_expired, 0);
  EXPECT_EQ(ai().m_DialogState, 0);
  EXPECT_TRUE(dialogJustEnded);
  EXPECT_EQ(d.cur_speech, 2);
  EXPECT_EQ(d.lipSyncOn, 0);
  EXPECT_FALSE(g_AI_DLG_init);
  EXPECT_FALSE(inDialog(torvo));
  EXPECT_FALSE(inDialog(nubo));
  EXPECT_EQ(torvo->getPosition().x, start.x);
  EXPECT_EQ(torvo->getPosition().z, start.z);
  EXPECT_NEAR(torvo->getDirection().z, facing.z, 1e-5f);
  frame();
  EXPECT_FALSE(dialogJustEnded);
}

TEST_F(AIDialogTest, TheLaterRuleWinsAndRepositionCanBeSkipped) {
  aiwriter::Database db = dialogue();
  db.table("DLG_CONV.txt").row({{"INITIAL_SPEECH", 1}, {"ENTITY1", 1}, {"ENTITY2", 2}});
  db.table("DLG_SPEECH_DEF.TXT")
      .row(speech(2, 0, 1, "x"))  // 1: one byte of text is none
      .row(speech(1, 0, 3, "ab"))
      .row(speech(2, 0, 3, "cd"));
  db.table("DLG_STATE.TXT").row(rule(1, 1, 0, 2)).row(rule(1, 1, 0, 3)).row(rule(2, 1, 0, 0));
  ASSERT_EQ(loadDialogue(db), 0);

  ai().m_dialogReposition = 0;
  const ZVec3 start = torvo->getPosition();
  torvo->setVel(ZVec3(0.0f, 5.0f, 0.0f));
  ai().m_DialogInfo.prompt_state = 7;
  dialogFrom(nubo, 1);
  ASSERT_EQ(ai().m_DialogState, 1);
  EXPECT_EQ(torvo->getPosition().x, start.x);
  EXPECT_EQ(torvo->getVel().length(), 0.0f);
  // One byte of text is no text: the prompt state is left as it was.
  EXPECT_EQ(ai().m_DialogInfo.prompt_state, 7);
  // Both rules of speech 1 fire: the later one's speech starts.
  frame();
  EXPECT_EQ(ai().m_DialogInfo.cur_speech, 3);
  EXPECT_EQ(ai().m_DialogInfo.prompt_state, 0);
  ai().m_CurrentObject = 0;
  printed([&] { ai().StopDialog(); });
  EXPECT_EQ(torvo->getPosition().x, start.x);
}

TEST_F(AIDialogTest, StartsThatMustChangeNothing) {
  aiwriter::Database db = dialogue();
  db.table("DLG_CONV.txt")
      .row({{"INITIAL_SPEECH", 1}, {"ENTITY1", 1}, {"ENTITY2", 2}})   // 1: good
      .row({{"INITIAL_SPEECH", 1}, {"ENTITY1", 1}, {"ENTITY2", 4}})   // 2: no level entity
      .row({{"INITIAL_SPEECH", 1}, {"ENTITY1", 9}, {"ENTITY2", 2}})   // 3: no Entities row
      .row({{"INITIAL_SPEECH", 5}, {"ENTITY1", 1}, {"ENTITY2", 2}});  // 4: no such speech
  db.table("DLG_SPEECH_DEF.TXT").row(speech(2, 0, 3, "hi"));
  ASSERT_EQ(loadDialogue(db), 0);
  const ZVec3 start = torvo->getPosition();

  struct Case {
    int conversation;
    const char* printed;
  };
  const Case cases[] = {
      {0, ""},
      {-3, ""},
      {5, "***Non existing Conversation called for\n"},
      {2, "AI: Entities.txt row 4: no level entity \"nobody\"\n"},
      {3, "AI: DLG_CONV.txt row 3: ENTITY1 9 is not a row of Entities.txt (5 rows)\n"},
      {4, "***Non existing Speech called for\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dialogFrom(nubo, c.conversation), c.printed) << c.conversation;
    EXPECT_EQ(ai().m_DialogState, 0) << c.conversation;
    EXPECT_FALSE(inDialog(torvo)) << c.conversation;
    EXPECT_FALSE(inDialog(nubo)) << c.conversation;
    EXPECT_EQ(torvo->getPosition().x, start.x) << c.conversation;
  }

  // A second start while one runs: refused, the running one's slots kept.
  dialogFrom(nubo, 1);
  ASSERT_EQ(ai().m_DialogState, 1);
  EXPECT_EQ(dialogFrom(extra, 1), "***Cannot start two conversations at the same time\n");
  EXPECT_FALSE(inDialog(extra));
  EXPECT_EQ(ai().m_DialogInfo.entity2Index, static_cast<short>(nubo->IndexOfObjectBlock));
  printed([&] { ai().StopDialog(); });
  EXPECT_FALSE(inDialog(nubo));
  EXPECT_EQ(printed([&] { ai().StopDialog(); }), "***Cannot stop a Dialog when none is running\n");
}

TEST_F(AIDialogTest, SpeechReferencesOutsideTheirTables) {
  aiwriter::Database db = dialogue();
  db.table("DLG_CONV.txt").row({{"INITIAL_SPEECH", 1}, {"ENTITY1", 1}, {"ENTITY2", 2}});
  db.table("DLG_SPEECH_DEF.TXT")
      .row({{"ENTITY_SPEAKING", 2}, {"CAMERA_DEFINITION", 4}, {"TIMER", 1}})
      .row({{"ENTITY_SPEAKING", 0}, {"CAMERA_DEFINITION", 1}, {"AUDIO_ID", 3}, {"ANIM", 2}});
  db.table("DLG_STATE.TXT")
      .row({{"SPEECH_DEFINITION", 1}, {"EVENT", 2}, {"CAMERA_DEFINITION", 6}, {"NEXT_SPEECH", 2}})
      .row(rule(2, 8, 0, 0))
      .row(rule(2, 1, 4, 0));
  ASSERT_EQ(loadDialogue(db), 0);
  EXPECT_EQ(dialogFrom(nubo, 1),
            "AI: DLG_SPEECH_DEF.TXT row 1: CAMERA_DEFINITION 4 is not a row of DLG_CAMERA.TXT (1 rows)\n");
  ASSERT_EQ(ai().m_DialogState, 1);
  // The rule's shot is checked too; speech 2 has no speaker: no line, no
  // camera, no animation.
  EXPECT_EQ(frame(),
            "AI: DLG_STATE.TXT row 1: CAMERA_DEFINITION 6 is not a row of DLG_CAMERA.TXT (1 rows)\n"
            "AI: DLG_SPEECH_DEF.TXT row 2: ENTITY_SPEAKING 0 is not a row of Entities.txt (5 rows)\n");
  EXPECT_EQ(ai().m_DialogInfo.cur_speech, 2);
  EXPECT_EQ(ai().m_DialogInfo.speakingEntity, nullptr);
  // A rule's trigger outside the table, a speech action that fails.
  const std::string out = frame();
  EXPECT_NE(out.find("AI: DLG_STATE.TXT: EVENT 8 is not a row of DLG_TRIGGER.TXT (3 rows)\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("*** Error processing action.\n"), std::string::npos) << out;
  EXPECT_EQ(ai().m_DialogState, 1);
}

TEST_F(AIDialogTest, TheSpeechTextIsReadWithinItsField) {
  uint8_t record[SPEECH_DEF_TABLE::kSize];
  std::memset(record, 'a', sizeof record);
  const SPEECH_DEF_TABLE s{record};
  EXPECT_EQ(std::strlen(s.TEXT_OF_SPEECH().c_str()), 251u);
  record[266 + 4] = 0;
  EXPECT_STREQ(s.TEXT_OF_SPEECH().c_str(), "aaaa");
}
