// The game-options screens: the audio options (values heard at once, X
// keeps, TRIANGLE puts the opening values back without samples, SQUARE the
// defaults, the stereo switch stored and saved only), the controller
// options (the preset item's clamping, the labels following the preset, the
// lines from the plates to the controls, the pad picture shaking while the
// buzz lasts, TRIANGLE without a buzz) and the centre screen (moves clamped
// at the limits with their sounds, TRIANGLE back to the opening offsets, the
// arrows lit while held), and their backgrounds.
#include <cmath>
#include <string>
#include <vector>

#include "FEAnimatedSprite.h"
#include "FEAudioMenuBackground.h"
#include "FEAudioOptionsMenu.h"
#include "FECenterScreenBackground.h"
#include "FECenterScreenMenu.h"
#include "FEControllerBackground.h"
#include "FEControllerButtonDscr.h"
#include "FEControllerMenu.h"
#include "FEMenuItem.h"
#include "FEMenuPaddedItem.h"
#include "FEOptionsMenuBackground.h"
#include "FESprite.h"
#include "OptionsScreensFixture.h"
#include "QuimblesApplicationSettings.h"
#include "SRBMemcard.h"
#include "SavedGameData.h"
#include "ZController.h"
#include "ZInputManager.h"
#include "eepad.h"

namespace {

// The one settings object the tests, the menu items and the callbacks share, so a value set
// through it is the one the screens show.
QuimblesApplicationSettings* settings() { return QuimblesApplicationSettings::instance(); }

// Writes the settings directly, without the menu's callbacks. Call it before the menu opens, since
// opening is when the menu stores the values TRIANGLE puts back.
void setVolumes(int music, int sfx, int speech, bool stereo) {
  settings()->setVolumeMusic(music);
  settings()->setVolumeSFX(sfx);
  settings()->setVolumeSpeech(speech);
  settings()->setAudioStereo(stereo);
}

// The four audio settings as one value, so that a single comparison shows both that the line under
// test changed and that the other three did not.
struct Volumes {
  int music, sfx, speech;
  bool stereo;
  bool operator==(const Volumes& o) const {
    return music == o.music && sfx == o.sfx && speech == o.speech && stereo == o.stereo;
  }
};

// Picked up by the test library's printer: a failed comparison, or a trace made with
// PrintToString, reads (40, 80, 40, stereo) instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Volumes& v) {
  return out << "(" << v.music << ", " << v.sfx << ", " << v.speech << ", " << (v.stereo ? "stereo" : "mono") << ")";
}

Volumes volumes() {
  return {settings()->getVolumeMusic(), settings()->getVolumeSFX(), settings()->getVolumeSpeech(),
          settings()->getAudioStereo()};
}

// A pad of `kind` in port 0 whose controller object is made afresh (so it
// takes the kind it finds).
ZController* plugNewPad(EePadKind kind) {
  // The pad goes into the port before initialize(0) looks at it. The controller object belongs to
  // the input manager and outlives the calling test's menu, so callers plug the DualShock in again
  // when they are done.
  eePadPlug(0, kind);
  ZController* pad = ZInputManager::instance()->getController(0);
  pad->initialize(0);
  ZInputManager::instance()->update();
  return pad;
}

// The index follows the order of the addItem calls: on the audio screen 0 is MUSIC and 3 is
// STEREO. With nothing selected it is -1, which no line has.
int selectedIndex(const FEMenuMenu& menu) {
  FEMenuItem* selected = menu.get_SelectedItem();
  return selected ? selected->get_ItemID() : -1;
}

// ---- audio options ------------------------------------------------------------------------------------

using AudioOptions = OptionsScreens;

TEST_F(AudioOptions, TriangleTakesEachVolumeBackWithoutASample) {
  // Open at 40, raise the line to 80 (eight presses of 5), leave with
  // TRIANGLE: 40 again, and the frame plays only the back sound.
  for (int line = 0; line < 3; ++line) {
    SCOPED_TRACE(line);
    setVolumes(40, 40, 40, true);
    FEAudioOptionsMenu* menu = makeAudioMenu();
    open(*menu);
    // The cursor opens on MUSIC, so `line` presses of DOWN reach the line under test.
    for (int n = 0; n < line; ++n) frame(*menu, FE_PAD_DOWN);
    for (int n = 0; n < 8; ++n) frame(*menu, FE_PAD_RIGHT);
    // Only the line under test may differ from the opening values; a press that reached a
    // neighbouring volume would fail the comparison.
    Volumes raised{40, 40, 40, true};
    (line == 0 ? raised.music : line == 1 ? raised.sfx : raised.speech) = 80;
    EXPECT_EQ(volumes(), raised);
    // patches() hands over the patches played since its last call, so calling it here drops the
    // sounds of the moves and leaves the next check with the TRIANGLE frame alone.
    patches();
    EXPECT_EQ(frame(*menu, FE_PAD_TRIANGLE), 0);
    EXPECT_EQ(patches(), (std::vector<int>{1}));
    EXPECT_EQ(volumes(), (Volumes{40, 40, 40, true}));
    EXPECT_EQ(runUntilResult(*menu), 1);
    EXPECT_FALSE(menu->get_IsActive());
    // Once the screen has closed, -1 stands for "nothing stored"; the next opening fills it in
    // again.
    EXPECT_EQ(menu->get_StoredVolumeMusic(), -1.0f);
    // The fade-out is covered too: a sample played late, after the TRIANGLE frame, would turn up
    // here.
    EXPECT_EQ(patches(), std::vector<int>{});
    delete menu;
  }
}

TEST_F(AudioOptions, XKeepsTheValuesAndTheNextOpeningRemembersThem) {
  setVolumes(100, 50, 100, true);
  FEAudioOptionsMenu* menu = makeAudioMenu();
  open(*menu);
  // The value was taken on opening, before any key was read.
  EXPECT_EQ(menu->get_StoredVolumeSfx(), 50.0f);
  frame(*menu, FE_PAD_DOWN);
  frame(*menu, FE_PAD_RIGHT);
  frame(*menu, FE_PAD_RIGHT);
  // Each step of the effects plays its sample (patch 0) after the move sound.
  EXPECT_EQ(patches(), (std::vector<int>{0, 0, 0}));
  // X answers with patch 3, where TRIANGLE answers with patch 1. The result 0 means the screen is
  // still fading out; the 1 comes later, from runUntilResult.
  EXPECT_EQ(frame(*menu, FE_PAD_X), 0);
  EXPECT_EQ(patches(), (std::vector<int>{3}));
  EXPECT_EQ(runUntilResult(*menu), 1);
  // Two steps of 5 from 50 give 60, and the two other volumes are untouched.
  EXPECT_EQ(volumes(), (Volumes{100, 60, 100, true}));
  // The same menu object is opened a second time, so the stored value has to be taken afresh: 60
  // now, not the 50 of the first opening.
  open(*menu);
  EXPECT_EQ(menu->get_StoredVolumeSfx(), 60.0f);
  delete menu;
}

TEST_F(AudioOptions, DefaultSetsEveryVolumeToAHundredSilentlyWithOneSound) {
  const struct {
    Volumes start;
    bool root;
    // What the SQUARE frame must play: nothing if all four values are the defaults already,
    // otherwise a single patch 3 however many of them differ. (30, 5, 0, mono) changes four values
    // and still gives one sound.
    std::vector<int> patches;
  } kCases[] = {
      {{100, 100, 100, true}, false, {}}, {{30, 100, 100, true}, false, {3}},   {{100, 30, 100, true}, false, {3}},
      {{100, 100, 30, true}, false, {3}}, {{100, 100, 100, false}, false, {3}}, {{30, 5, 0, false}, false, {3}},
      {{30, 100, 100, true}, true, {3}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.start) + (c.root ? " root" : ""));
    setVolumes(c.start.music, c.start.sfx, c.start.speech, c.start.stereo);
    FEAudioOptionsMenu* menu = makeAudioMenu();
    // The root flag makes no difference here: the same start, 30 for the music, gives the same
    // sound and the same values with it and without it.
    menu->set_IsRoot(c.root);
    open(*menu);
    patches();
    EXPECT_EQ(frame(*menu, FE_PAD_SQUARE), 0);
    EXPECT_EQ(patches(), c.patches);
    EXPECT_EQ(volumes(), (Volumes{100, 100, 100, true}));
    // The screen stays.
    EXPECT_TRUE(menu->get_IsActive());
    // Direction 0 means no fade is running, so SQUARE has not begun to close the screen.
    EXPECT_EQ(menu->get_fadeDir(), 0);
    delete menu;
  }
}

// SQUARE changes the settings but not the stored opening values, so a later TRIANGLE goes back
// past the defaults to what was there when the screen opened.
TEST_F(AudioOptions, TriangleAfterDefaultPutsBackTheOpeningValues) {
  setVolumes(30, 45, 60, false);
  FEAudioOptionsMenu* menu = makeAudioMenu();
  open(*menu);
  frame(*menu, FE_PAD_SQUARE);
  EXPECT_EQ(volumes(), (Volumes{100, 100, 100, true}));
  patches();
  frame(*menu, FE_PAD_TRIANGLE);
  EXPECT_EQ(patches(), (std::vector<int>{1}));
  EXPECT_EQ(volumes(), (Volumes{30, 45, 60, false}));
  delete menu;
}

TEST_F(AudioOptions, TheCursorGoesRoundTheRingBothWays) {
  const struct {
    std::vector<int> words;
    int selected;
  } kCases[] = {
      {{FE_PAD_DOWN}, 1},
      {{FE_PAD_DOWN, FE_PAD_DOWN, FE_PAD_DOWN}, 3},
      {{FE_PAD_DOWN, FE_PAD_DOWN, FE_PAD_DOWN, FE_PAD_DOWN}, 0},  // STEREO -> MUSIC
      {{FE_PAD_UP}, 3},                                           // MUSIC -> STEREO
      {{FE_PAD_UP, FE_PAD_UP}, 2},
      {{FE_PAD_DOWN | FE_PAD_UP}, 0},  // down first, then back up
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.selected);
    FEAudioOptionsMenu* menu = makeAudioMenu();
    open(*menu);
    EXPECT_EQ(selectedIndex(*menu), 0);
    int sounds = 0;
    for (int word : c.words) {
      frame(*menu, word);
      sounds += ((word & FE_PAD_DOWN) != 0) + ((word & FE_PAD_UP) != 0);
    }
    EXPECT_EQ(selectedIndex(*menu), c.selected);
    // The parentheses matter: this is `sounds` copies of patch 0, so four presses expect {0, 0, 0,
    // 0}. Braces would make a list of two numbers.
    EXPECT_EQ(patches(), std::vector<int>(sounds, 0));
    delete menu;
  }
}

// The counterpart of the silent TRIANGLE test: a stored 40 goes back without a sample, while a
// stored 0 does not.
TEST_F(AudioOptions, ARememberedZeroComesBackWithTheSamplesAtVolumeZero) {
  // Kept as the screen does it: the negated 0 is 0, not negative, so the
  // effects and speech callbacks play their samples, at the volume 0.
  setVolumes(50, 0, 0, true);
  FEAudioOptionsMenu* menu = makeAudioMenu();
  open(*menu);
  // One step takes the music from 50 to 55, so that TRIANGLE has a changed value to put back
  // beside the two zeros.
  frame(*menu, FE_PAD_RIGHT);
  EXPECT_EQ(settings()->getVolumeMusic(), 55);
  m_audio->stopAll();
  // Drops the commands recorded so far, those of stopAll() included, so that the list below holds
  // the TRIANGLE frame only.
  soundCommands();
  frame(*menu, FE_PAD_TRIANGLE);
  // Only the play commands count, each cut off before " az", so the comparison rests on bank,
  // patch and volume.
  std::vector<std::string> plays;
  for (const std::string& c : soundCommands())
    if (c.rfind("play ", 0) == 0) plays.push_back(c.substr(0, c.find(" az")));
  // Patch 1 is the back sound, patch 0 the effects sample and patch 4 the speech sample. The
  // music, stored as 50, goes back without a play command of its own.
  EXPECT_EQ(plays, (std::vector<std::string>{"play bank 7 patch 1 vol 0", "play bank 7 patch 0 vol 0",
                                             "play bank 7 patch 4 vol 0"}));
  EXPECT_EQ(volumes(), (Volumes{50, 0, 0, true}));
  delete menu;
}

TEST_F(AudioOptions, TheStereoSwitchIsStoredAndSavedOnly) {
  // Kept as the screen does it: no sound operation reads the flag; it goes
  // into the settings and the saved-game record, and the frame plays only
  // the switch's move sound.
  SRBMemcard* card = SRBMemcard::existingInstance();
  // The record is read through this pointer further down, so the test stops here if there is no
  // card object.
  ASSERT_NE(card, nullptr);
  setVolumes(100, 100, 100, true);
  FEAudioOptionsMenu* menu = makeAudioMenu();
  open(*menu);
  frame(*menu, FE_PAD_UP);  // MUSIC -> STEREO
  soundCommands();
  // RIGHT switches the flag over instead of setting it: from stereo the first press gives mono and
  // the second gives stereo again.
  for (bool expected : {false, true}) {
    frame(*menu, FE_PAD_RIGHT);
    EXPECT_EQ(settings()->getAudioStereo(), expected);
    // The saved-game record follows in the same frame as the settings, holding the flag as 1 or 0.
    EXPECT_EQ(card->getSavedGameData()->bAudioStereo, expected ? 1 : 0);
    std::vector<std::string> commands;
    for (const std::string& c : soundCommands()) commands.push_back(c.substr(0, c.find(" vol")));
    EXPECT_EQ(commands, (std::vector<std::string>{"play bank 7 patch 0"}));
  }
  delete menu;
}

// ---- controller options -------------------------------------------------------------------------------

using ControllerOptions = OptionsScreens;

// The labels of each preset by key slot (L1, R1, TRIANGLE, SQUARE, CIRCLE,
// X, right stick, left stick).
const char* const kPresetLabels[3][8] = {
    {"CHARGE", "SNEAK", "USE", "SCARE", "ATTACK", "JUMP", "CAMERA", "MOVE"},
    {"CHARGE", "SNEAK", "SCARE", "USE", "JUMP", "ATTACK", "CAMERA", "MOVE"},
    {"SNEAK", "CHARGE", "USE", "JUMP", "ATTACK", "SCARE", "CAMERA", "MOVE"},
};
// The labels' lower-left corners.
const int kLabelAt[8][2] = {{38, 352}, {225, 352}, {419, 300}, {419, 246}, {419, 190}, {419, 135}, {225, 96}, {38, 96}};

TEST_F(ControllerOptions, ThePresetItemClampsAtItsEndsAndAppliesThePresetAgain) {
  const struct {
    int start;
    int word;
    int value;
    // Patch 0 is a move, patch 1 a press against an end. From outside the range, a press leading
    // further out (5 with RIGHT) is silent and changes nothing, while one leading back (5 with
    // LEFT) moves to 4 like an ordinary step.
    std::vector<int> patches;
    // Whether the frame ran the preset's callback. That is not the same as a changed value: 2 with
    // RIGHT stays at 2, yet the preset is applied again.
    bool applied;
  } kCases[] = {
      {2, FE_PAD_RIGHT, 2, {1}, true}, {0, FE_PAD_LEFT, 0, {1}, true},  {1, FE_PAD_RIGHT, 2, {0}, true},
      {1, FE_PAD_LEFT, 0, {0}, true},  {5, FE_PAD_RIGHT, 5, {}, false}, {-1, FE_PAD_LEFT, -1, {}, false},
      {5, FE_PAD_LEFT, 4, {0}, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.start) + (c.word == FE_PAD_LEFT ? " LEFT" : " RIGHT"));
    settings()->setControllerSetup(c.start);
    FEControllerMenu* menu = makeControllerMenu();
    open(*menu);
    patches();
    // A mark the preset's application overwrites.
    settings()->set_iButtonIDforJump(-7);
    EXPECT_EQ(frame(*menu, c.word), 0);
    EXPECT_EQ(settings()->getControllerSetup(), c.value);
    EXPECT_EQ(patches(), c.patches);
    // Any value but -7 shows that the callback ran, whichever button the preset gives to jumping.
    EXPECT_EQ(settings()->get_iButtonIDforJump() != -7, c.applied);
    delete menu;
  }
}

TEST_F(ControllerOptions, TheLabelsShowThePresetInForceFromTheFrameItChanges) {
  settings()->setControllerSetup(0);
  FEControllerMenu* menu = makeControllerMenu();
  open(*menu);
  // Finds each label by the place it is drawn at, 25 right of and 13 above its plate's corner:
  // slot 0, at (38, 352), has its text at (63, 365). A slot with no text there stays empty and
  // fails the comparison.
  const auto labelsDrawn = [&]() {
    std::vector<std::string> out(8);
    const Pass pass = draw2d([&] { menu->Render(); });
    for (int slot = 0; slot < 8; ++slot)
      for (const auto& t : pass.texts)
        if (t.x == kLabelAt[slot][0] + 25 && t.y == kLabelAt[slot][1] + 13) out[slot] = t.text;
    return out;
  };
  for (int preset = 0; preset < 3; ++preset) {
    SCOPED_TRACE(preset);
    // Preset 0 is in force from the opening; one RIGHT leads to each of the next two, and the
    // labels must have followed after that single frame.
    if (preset > 0) frame(*menu, FE_PAD_RIGHT);
    const std::vector<std::string> expected(kPresetLabels[preset], kPresetLabels[preset] + 8);
    EXPECT_EQ(labelsDrawn(), expected);
  }
  // The loop ends in preset 2, which has L1 and R1 the other way round from preset 0.
  EXPECT_EQ(labelsDrawn()[0], "SNEAK");
  EXPECT_EQ(labelsDrawn()[1], "CHARGE");
  // A preset outside 0..2 (from a saved game) shows preset 0's layout, the
  // one the settings apply for it.
  for (int outside : {3, -1, 1000}) {
    // The settings are changed behind the menu's back and no frame is stepped, so this passes only
    // if drawing looks the preset up itself.
    settings()->setControllerSetup(outside);
    EXPECT_EQ(labelsDrawn(), std::vector<std::string>(kPresetLabels[0], kPresetLabels[0] + 8));
  }
  delete menu;
}

TEST_F(ControllerOptions, TheItemReadsSetupWithItsNumberRightOfTheOtherLines) {
  settings()->setControllerSetup(1);
  FEControllerMenu* menu = makeControllerMenu();
  open(*menu);
  const Pass pass = draw2d([&] { menu->Render(); });
  bool found = false;
  for (const auto& t : pass.texts)
    if (t.text == "SETUP 2") {
      // The flag keeps the test from passing when the text is not drawn at all, since the position
      // checks would then not run.
      found = true;
      // The number shown is the stored preset plus one: setup 1 reads "SETUP 2". The text stands
      // 37 to the right of the menu's x, at 163.
      EXPECT_EQ(t.x, 126 + 37);
      EXPECT_EQ(t.y, 414);
    }
  EXPECT_TRUE(found);
  // The shift belongs to the item: the menu's own position stays at 126, so lines without pictures
  // are not moved along.
  EXPECT_EQ(menu->get_PositionInfo().x, 126.0f);
  // Its pictures stand at (x - 37, line y - 19).
  FEMenuItem* item = menu->get_firstItem();
  // The cast holds because addControllerItem() is the first call that adds an item to this menu,
  // which makes the first item the padded one.
  FESprite* picture = static_cast<FEMenuPaddedItem*>(item)->get_PadImage(1);
  ASSERT_NE(picture, nullptr);
  // 126 - 37 = 89 across and 414 - 19 = 395 up.
  EXPECT_EQ(picture->get_Position().x, 89.0f);
  EXPECT_EQ(picture->get_Position().y, 395.0f);
  delete menu;
}

TEST_F(ControllerOptions, TriangleRestoresPresetAndVibrationWithoutARumble) {
  settings()->setControllerSetup(0);
  settings()->setControllerVibration(true);
  ZController* pad = ZInputManager::instance()->getController(0);
  FEControllerMenu* menu = makeControllerMenu();
  open(*menu);
  // Two steps lead from preset 0 to 2; DOWN then reaches the vibration line, where RIGHT switches
  // it off. TRIANGLE thus has both settings to put back.
  frame(*menu, FE_PAD_RIGHT);
  frame(*menu, FE_PAD_RIGHT);
  frame(*menu, FE_PAD_DOWN);
  frame(*menu, FE_PAD_RIGHT);  // vibration off
  EXPECT_EQ(settings()->getControllerSetup(), 2);
  EXPECT_FALSE(settings()->getControllerVibration());
  // Set to 0 first, so that a rumble started by the TRIANGLE frame would show as a count above 0.
  // Switching the vibration on by hand does start one, and putting it back must not.
  pad->setVibrationDelay(0);
  patches();
  EXPECT_EQ(frame(*menu, FE_PAD_TRIANGLE), 0);
  EXPECT_EQ(patches(), (std::vector<int>{1}));
  EXPECT_EQ(settings()->getControllerSetup(), 0);
  // The number alone would not prove that the buttons were put back too. A newly constructed
  // settings object has preset 0's jump button, which serves as the measure.
  EXPECT_EQ(settings()->get_iButtonIDforJump(), (QuimblesApplicationSettings().get_iButtonIDforJump()));
  EXPECT_TRUE(settings()->getControllerVibration());
  EXPECT_EQ(pad->getVibrationDelay(), 0);
  EXPECT_EQ(runUntilResult(*menu), 1);
  EXPECT_EQ(menu->get_iStoredSetup(), -1);
  // X keeps what was chosen (the preset item selected again first).
  open(*menu);
  // The selection outlasts the closing: the cursor is still on the vibration line, where the first
  // part left it.
  frame(*menu, FE_PAD_UP);
  frame(*menu, FE_PAD_RIGHT);
  EXPECT_EQ(frame(*menu, FE_PAD_X), 0);
  EXPECT_EQ(runUntilResult(*menu), 1);
  EXPECT_EQ(settings()->getControllerSetup(), 1);
  delete menu;
}

TEST_F(ControllerOptions, ThePadPictureShakesWhileTheBuzzCountsDown) {
  settings()->setControllerVibration(false);
  FEControllerMenu* menu = makeControllerMenu();
  open(*menu);
  auto* background = static_cast<FEControllerBackground*>(menu->get_Bgr());
  frame(*menu, FE_PAD_DOWN);
  ZController* pad = ZInputManager::instance()->getController(0);
  // The buzz depends on the kind of pad, so with another kind in the port the positions below
  // would mean nothing.
  ASSERT_EQ(pad->getType(), TYPE_PS2_DUALSHOCK);
  std::vector<float> xs;
  frame(*menu, FE_PAD_RIGHT);  // vibration on: the buzz, delay 10
  EXPECT_TRUE(settings()->getControllerVibration());
  xs.push_back(background->get_ControllerPiece()->get_Position().x);
  // With the switching frame this makes twelve positions: one before the count is seen, ten for
  // the counts 9 down to 0, and one more to show that the picture stays at rest.
  for (int n = 0; n < 11; ++n) {
    frame(*menu, 0);
    xs.push_back(background->get_ControllerPiece()->get_Position().x);
  }
  // The switching frame stepped the background before the item: still at
  // rest; then the count 9, 8, ..., 1 (odd +2, even -2) and 0.
  EXPECT_EQ(xs, (std::vector<float>{61, 63, 59, 63, 59, 63, 59, 63, 59, 63, 61, 61}));
  // The shake is sideways only; the height does not change.
  EXPECT_EQ(background->get_ControllerPiece()->get_Position().y, 134.0f);
  delete menu;
}

TEST_F(ControllerOptions, NoShakeOrRumbleOnOtherPads) {
  for (EePadKind kind : {EePadKind::Other, EePadKind::None}) {
    SCOPED_TRACE(static_cast<int>(kind));
    // The pad is changed before the menu is made and opened, so the whole life of the screen is
    // spent with this kind.
    ZController* pad = plugNewPad(kind);
    ASSERT_NE(pad->getType(), TYPE_PS2_DUALSHOCK);
    ASSERT_NE(pad->getType(), TYPE_PS2_DIGITAL);
    settings()->setControllerVibration(false);
    FEControllerMenu* menu = makeControllerMenu();
    open(*menu);
    auto* background = static_cast<FEControllerBackground*>(menu->get_Bgr());
    frame(*menu, FE_PAD_DOWN);
    // Starting from 0, any buzz asked for by the switch would show as a different count.
    pad->setVibrationDelay(0);
    frame(*menu, FE_PAD_RIGHT);
    // The setting itself still changes; only the rumble is left out on these pads.
    EXPECT_TRUE(settings()->getControllerVibration());
    EXPECT_EQ(pad->getVibrationDelay(), 0) << "no buzz asked for";
    // Even a count on the pad does not shake the picture.
    pad->setVibrationDelay(7);
    for (int n = 0; n < 4; ++n) {
      frame(*menu, 0);
      EXPECT_EQ(background->get_ControllerPiece()->get_Position().x, 61.0f);
    }
    delete menu;
  }
  // Plugs in again the pad that the other tests of these screens work with.
  plugPad(EePadKind::DualShock);
}

TEST_F(ControllerOptions, TheLinesStartOnThePlateEdgeFacingTheirControl) {
  // Right of the control: the plate's left edge (x + 5, y + 20); above it:
  // (x + 90, y + 5); below it: (x + 90, y + 35).
  const float kStarts[8][2] = {{128, 357}, {315, 357}, {424, 320}, {424, 266},
                               {424, 210}, {424, 155}, {315, 131}, {128, 131}};
  // The points on the pad picture where the lines end, in the same slot order as kPresetLabels and
  // kLabelAt.
  const float kEnds[8][2] = {{112, 338}, {323, 305}, {313, 235}, {285, 208},
                             {350, 192}, {313, 174}, {255, 160}, {157, 185}};
  FEControllerMenu* menu = makeControllerMenu();
  open(*menu);
  const Pass pass = draw2d([&] { menu->Render(); });
  std::vector<const fetest::Drawn*> lines;
  // The connecting lines are the paths drawn without a fill; filled ones, such as pictures, are
  // passed over.
  for (const auto& d : pass.paths)
    if (!d.fill) lines.push_back(&d);
  // Has to stop the test when it fails, as the loop indexes `lines` by slot. It also relies on the
  // lines being drawn in slot order.
  ASSERT_EQ(lines.size(), 8u);
  for (int slot = 0; slot < 8; ++slot) {
    SCOPED_TRACE(slot);
    FEControllerButtonDscr* key = menu->get_Key(slot);
    // Worked from the plates' corners: slot 0 at (38, 352) is above its control, giving (38 + 90,
    // 352 + 5) = (128, 357); slot 2 at (419, 300) is to the right, giving (424, 320); slot 6 at
    // (225, 96) is below, giving (315, 131).
    EXPECT_EQ(key->get_ConnectionStart().x, kStarts[slot][0]);
    EXPECT_EQ(key->get_ConnectionStart().y, kStarts[slot][1]);
    const fetest::Drawn& line = *lines[slot];
    ASSERT_EQ(line.points.size(), 2u);
    EXPECT_NEAR(line.points[0].x, kStarts[slot][0], 1e-3);
    EXPECT_NEAR(line.points[0].y, kStarts[slot][1], 1e-3);
    EXPECT_NEAR(line.points[1].x, kEnds[slot][0], 1e-3);
    EXPECT_NEAR(line.points[1].y, kEnds[slot][1], 1e-3);
    EXPECT_NEAR(line.depth, 1.01f * 0.3f, 1e-4);
    EXPECT_FLOAT_EQ(line.width, 0.01f);
    for (const RwRGBA& c : line.colours) EXPECT_TRUE(c.red == 255 && c.green == 255 && c.blue == 255 && c.alpha == 255);
  }
  delete menu;
}

TEST_F(ControllerOptions, TheGrowingPictureAlwaysCoversTheScreenAndStaysCentred) {
  // The growth draws from the C library's random sequence, so a fixed seed makes a failure at a
  // given step repeatable.
  std::srand(7);
  FEControllerBackground background;
  FESprite* picture = background.get_MainBGR();
  float widest = 0.0f, narrowest = 1e9f, tallest = 0.0f;
  // Growing by 120 takes at most 600 steps at the slowest speed of 0.2, so 20000 steps contain
  // many turns in both directions.
  for (int n = 0; n < 20000; ++n) {
    int word = 0;
    background.Step(word);
    const ZVec2 size = picture->get_Size();
    const ZVec3 at = picture->get_Position();
    ASSERT_GE(size.x, 640.0f) << "step " << n;
    ASSERT_GE(size.y, 480.0f) << "step " << n;
    // Growth turns at about 60 beyond each edge. As a step is at most 0.69, one more unit is room
    // enough for overshooting.
    ASSERT_LE(size.x, 640.0f + 2.0f * 61.0f);
    ASSERT_LE(size.y, 480.0f + 2.0f * 61.0f);
    // Whatever the size, the surplus is split evenly between opposite edges: a width of 760 needs
    // x = -60.
    ASSERT_NEAR(at.x, -(size.x - 640.0f) / 2.0f, 1e-3f);
    ASSERT_NEAR(at.y, -(size.y - 480.0f) / 2.0f, 1e-3f);
    const ZVec2 speed = background.get_vBgrVel();
    // The sign changes between growing and shrinking, so the limits apply to the magnitude; the
    // 1e-6 allows for float rounding.
    ASSERT_GE(std::fabs(speed.x), 0.2f - 1e-6f);
    ASSERT_LE(std::fabs(speed.x), 0.69f + 1e-6f);
    widest = std::max(widest, size.x);
    narrowest = std::min(narrowest, size.x);
    tallest = std::max(tallest, size.y);
  }
  // It grows out to 60 units beyond each edge and back.
  EXPECT_GE(widest, 759.0f);
  EXPECT_GE(tallest, 599.0f);
  // Compared exactly: the screen's own width has to be reached, and the loop has already ruled out
  // anything below it.
  EXPECT_EQ(narrowest, 640.0f);
}

// ---- centre screen -------------------------------------------------------------------------------------

using CenterScreen = OptionsScreens;

TEST_F(CenterScreen, MovesStopAtTheLimitsWithSoundOne) {
  const struct {
    int word;
    // The change in the offsets for one press. UP lowers the y offset and DOWN raises it.
    int dx, dy;
  } kCases[] = {{FE_PAD_RIGHT, 4, 0}, {FE_PAD_LEFT, -4, 0}, {FE_PAD_UP, 0, -2}, {FE_PAD_DOWN, 0, 2}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.word);
    settings()->setScreenOffset(0, 0);
    FECenterScreenMenu* menu = makeCenterScreenMenu();
    open(*menu);
    patches();
    // Fifteen presses reach the limit exactly; the sixteenth is the one that has to be stopped
    // there.
    for (int press = 1; press <= 16; ++press) {
      SCOPED_TRACE(press);
      EXPECT_EQ(frame(*menu, c.word), 0);
      const int k = press > 15 ? 15 : press;  // 15 x 4 = 60, 15 x 2 = 30
      EXPECT_EQ(settings()->get_iX_offset(), k * c.dx);
      EXPECT_EQ(settings()->get_iY_offset(), k * c.dy);
      // Each press plays two sounds. The first is patch 0 even at the limit; the second tells the
      // outcome, 0 for a move and 1 for a stop.
      EXPECT_EQ(patches(), (std::vector<int>{0, press > 15 ? 1 : 0}));
    }
    delete menu;
  }
}

TEST_F(CenterScreen, DirectionsHeldTogetherMoveInOneFrameWithTwoSoundsEach) {
  const struct {
    int word;
    int x, y;
    // Two sounds for each direction in the word, so four directions give eight. Opposite
    // directions cancel in the offsets but not in the sounds.
    int sounds;
  } kCases[] = {
      {FE_PAD_UP | FE_PAD_LEFT, -4, -2, 4},
      {FE_PAD_DOWN | FE_PAD_RIGHT, 4, 2, 4},
      {FE_PAD_UP | FE_PAD_DOWN | FE_PAD_LEFT | FE_PAD_RIGHT, 0, 0, 8},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.word);
    settings()->setScreenOffset(0, 0);
    FECenterScreenMenu* menu = makeCenterScreenMenu();
    open(*menu);
    patches();
    frame(*menu, c.word);
    EXPECT_EQ(settings()->get_iX_offset(), c.x);
    EXPECT_EQ(settings()->get_iY_offset(), c.y);
    EXPECT_EQ(patches(), std::vector<int>(c.sounds, 0));
    delete menu;
  }
}

TEST_F(CenterScreen, TriangleRestoresTheOpeningOffsetsNotTheCentre) {
  for (bool squareFirst : {false, true}) {
    SCOPED_TRACE(squareFirst ? "SQUARE, then TRIANGLE" : "TRIANGLE");
    settings()->setScreenOffset(8, -6);
    FECenterScreenMenu* menu = makeCenterScreenMenu();
    // Opened by hand because open() passes no key in any of its frames, and this test needs one
    // pressed during the fade.
    menu->set_IsActive(true);
    menu->set_fadeDir(1);
    // Keys during the fade-in are not read: the opening stays (8, -6).
    for (int n = 0; n < 25; ++n) frame(*menu, n == 10 ? FE_PAD_RIGHT : 0);
    EXPECT_EQ(settings()->get_iX_offset(), 8);
    EXPECT_EQ(menu->get_iStoredOffset_X(), 8);
    EXPECT_EQ(menu->get_iStoredOffset_Y(), -6);
    for (int n = 0; n < 3; ++n) frame(*menu, FE_PAD_RIGHT);
    for (int n = 0; n < 2; ++n) frame(*menu, FE_PAD_UP);
    // Three steps of 4 from 8 give 20, and two steps of -2 from -6 give -10.
    EXPECT_EQ(settings()->get_iX_offset(), 20);
    EXPECT_EQ(settings()->get_iY_offset(), -10);
    patches();
    if (squareFirst) {
      EXPECT_EQ(frame(*menu, FE_PAD_SQUARE), 0);
      EXPECT_EQ(patches(), (std::vector<int>{3}));
      // SQUARE goes to the centre, (0, 0), which differs from the opening offsets; that is what
      // lets the TRIANGLE check below tell the two apart.
      EXPECT_EQ(settings()->get_iX_offset(), 0);
      EXPECT_EQ(settings()->get_iY_offset(), 0);
      EXPECT_TRUE(menu->get_IsActive());
    }
    EXPECT_EQ(frame(*menu, FE_PAD_TRIANGLE), 0);
    EXPECT_EQ(patches(), (std::vector<int>{1}));
    EXPECT_EQ(settings()->get_iX_offset(), 8);
    EXPECT_EQ(settings()->get_iY_offset(), -6);
    EXPECT_EQ(runUntilResult(*menu), 1);
    EXPECT_FALSE(menu->get_IsActive());
    delete menu;
  }
}

TEST_F(CenterScreen, TheArrowIsLitWhileItsDirectionIsHeld) {
  FECenterScreenMenu* menu = makeCenterScreenMenu();
  open(*menu);
  // The arrows' lower-left corners (drawn 2.5 units left of their x).
  const float kArrows[4][2] = {{297, 398}, {297, 50}, {72, 223}, {525, 223}};
  // The red value of each arrow in the order up, down, left, right. An arrow is recognised by its
  // corner, the right one at (525 - 2.5, 223); one that is not drawn keeps -1 and fails the
  // comparison.
  const auto arrowColours = [&]() {
    std::vector<int> reds(4, -1);
    const Pass pass = draw2d([&] { menu->Render(); });
    for (int a = 0; a < 4; ++a)
      for (const auto& d : pass.paths)
        if (d.fill && std::fabs(d.minX - (kArrows[a][0] - 2.5f)) < 0.01f && std::fabs(d.minY - kArrows[a][1]) < 0.01f) {
          EXPECT_EQ(d.colours[0].red, d.colours[0].green);
          EXPECT_EQ(d.colours[0].alpha, 255);
          reds[a] = d.colours[0].red;
        }
    return reds;
  };
  EXPECT_EQ(arrowColours(), (std::vector<int>{100, 100, 100, 100}));
  // Held for 40 frames: lit in every one, also between the repeats.
  holdButtons(EE_PAD_RIGHT);
  for (int n = 0; n < 40; ++n) {
    // No menu step is made here: the light follows the buttons held on the pad when the screen is
    // drawn, not the word passed to Step().
    ZInputManager::instance()->update();
    ASSERT_EQ(arrowColours(), (std::vector<int>{100, 100, 100, 255})) << "frame " << n;
  }
  holdButtons(EE_PAD_UP | EE_PAD_LEFT);
  ZInputManager::instance()->update();
  // Two arrows can be lit at once, and the right one goes dark as soon as its button is no longer
  // held.
  EXPECT_EQ(arrowColours(), (std::vector<int>{255, 100, 255, 100}));
  holdButtons(0);
  ZInputManager::instance()->update();
  EXPECT_EQ(arrowColours(), (std::vector<int>{100, 100, 100, 100}));
  // A pad of another kind: nothing at all is drawn.
  plugNewPad(EePadKind::Other);
  const Pass pass = draw2d([&] { menu->Render(); });
  EXPECT_TRUE(pass.paths.empty());
  EXPECT_TRUE(pass.texts.empty());
  plugPad(EePadKind::DualShock);
  delete menu;
}

// ---- the backgrounds ---------------------------------------------------------------------------------------

TEST_F(OptionsScreens, TheBackgroundsDrawTheirPicturesInTableOrderWhateverTheirActivity) {
  struct Sprite {
    float x, y, z;
  };
  const auto drawn = [&](FEBackground& background) {
    std::vector<Sprite> out;
    const Pass pass = draw2d([&] { background.Render(); });
    // Pictures are drawn 2.5 units left of their x, so adding 2.5 gives back the position in the
    // background's own table.
    for (const auto& d : pass.paths) out.push_back({d.minX + 2.5f, d.minY, d.depth});
    return out;
  };
  const auto expectSprites = [](const std::vector<Sprite>& got, const std::vector<Sprite>& want) {
    // Guards the indexing below. A failed ASSERT leaves only this lambda, which must return void
    // for it, so the other backgrounds are still checked.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(got[i].x, want[i].x, 1e-3);
      EXPECT_NEAR(got[i].y, want[i].y, 1e-3);
      EXPECT_NEAR(got[i].z, want[i].z, 1e-4);
    }
  };
  FEAudioMenuBackground audio;
  EXPECT_FALSE(audio.onScreen());
  // The order is that of drawing and not of depth: 0.8 comes first, then 0.6, then 0.65. This
  // background was not activated, yet all five pictures are drawn.
  expectSprites(drawn(audio), {{0, 0, 0.8f}, {168, 0, 0.6f}, {30, 114, 0.65f}, {36, 364, 0.75f}, {43, 364, 0.77f}});
  EXPECT_EQ(audio.get_CloudAnim()->get_Color().m_rgba.asAU8[ZColor::eALPHA], 150);
  FEOptionsMenuBackground options;
  expectSprites(drawn(options),
                {{0, 0, 0.97f}, {111, 265, 0.000005f}, {414, 330, 0.92f}, {364, 383, 0.92f}, {549, 397, 0.92f}});
  FECenterScreenBackground centre;
  expectSprites(drawn(centre), {{-38, -36, 0.9f}, {485, 454, 0.85f}, {39, 15, 0.85f}, {377, 285, 0.85f}});
  // Every picture was found in the front end's dictionary.
  for (FESprite* s : {audio.get_MainBGR(), audio.get_SideBGR(), audio.get_SpeakerBGR(), audio.get_WindowsBGR(),
                      options.get_MainBGR(), centre.get_MainBGR()})
    EXPECT_NE(s->get_Texture(), nullptr);
  // Frames are numbered from 0, so the last is the count less one. Finding that one shows that the
  // lookup reached the end of the animation.
  for (FEAnimatedSprite* a :
       {audio.get_CloudAnim(), centre.get_UpperStar(), centre.get_LowerStar(), centre.get_Reflection()})
    EXPECT_NE(a->get_FrameTexture(a->get_iNumFrames() - 1), nullptr);
}

}  // namespace
