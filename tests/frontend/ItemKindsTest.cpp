// The item kinds: the numeric setting at and inside its limits, its slider's
// icon and bar, the speaker pictures by line, the on/off setting, the
// picture pads' places and the sub-menu item.
#include <cmath>
#include <string>
#include <vector>

#include "FEAnimatedSprite.h"
#include "FEMenuItemBool.h"
#include "FEMenuItemInt.h"
#include "FEMenuItemMenu.h"
#include "FEMenuMenu.h"
#include "FEMenuPaddedItem.h"
#include "FESprite.h"
#include "FrontEndFixture.h"
#include "QuimblesAudioVolumeSlider.h"
#include "RWWrapper.h"
#include "SRBMemory.h"
#include "rw2d.h"
#include "rwtexture.h"

namespace {

class ItemKinds : public FrontEndTest {};

// The item callbacks are plain functions that capture nothing, so what they receive is kept in
// these globals. They outlast a test case, and a check on them holds only if they were cleared
// just before the steps it covers.
std::vector<int> g_values;
void keep(int value) { g_values.push_back(value); }
std::vector<bool> g_flags;
void keepFlag(bool value) { g_flags.push_back(value); }

// Each case puts one pad word through a single Step from a known value, with range 0 to 100 and
// step 5. A move past a limit is clamped: 97 + 5 = 102 becomes 100, with patch 1 and a callback of
// 100. At a limit already, patch 1 still plays but nothing changed, so no callback comes. With
// both directions in one word LEFT is applied first and RIGHT second, so 50 goes to 45 and back,
// with two callbacks and no sound.
TEST_F(ItemKinds, TheNumericSettingMovesByItsStepAndPlaysSoundOneAtItsLimits) {
  useRecordingAudio();
  const struct {
    const char* what;
    int start;
    bool selected;
    int word;
    int value;
    std::vector<int> sounds;
    std::vector<int> callbacks;
  } cases[] = {
      {"minimum + LEFT", 0, true, FE_PAD_LEFT, 0, {1}, {}},
      {"97 + RIGHT", 97, true, FE_PAD_RIGHT, 100, {1}, {100}},
      {"3 + LEFT", 3, true, FE_PAD_LEFT, 0, {1}, {0}},
      {"50 + LEFT", 50, true, FE_PAD_LEFT, 45, {}, {45}},
      {"maximum + RIGHT", 100, true, FE_PAD_RIGHT, 100, {1}, {}},
      {"50 + LEFT and RIGHT", 50, true, FE_PAD_LEFT | FE_PAD_RIGHT, 50, {}, {45, 50}},
      {"not selected", 50, false, FE_PAD_RIGHT, 50, {}, {}},
      {"X", 50, true, FE_PAD_X, 50, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared before the item, which works on this variable through a pointer and so must be
    // destroyed first.
    int value = c.start;
    FEMenuItemInt item;
    item.set_refVar(&value);
    item.set_minVal(0);
    item.set_maxVal(100);
    item.set_step(5);
    item.set_callback(&keep);
    item.set_Selected(c.selected);
    item.set_fadeValue(100.0f);
    // The globals need clearing for each case, while patches() has to hand over just what played
    // since it was last asked: the fourth case expects an empty list after three that played patch
    // 1.
    g_values.clear();
    int word = c.word;
    EXPECT_EQ(item.Step(word), 0);
    EXPECT_EQ(value, c.value);
    // The slider must agree with the variable after the same Step, whether or not the value moved.
    EXPECT_EQ(item.get_Slider()->get_CurVolume(), c.value);
    EXPECT_EQ(patches(), c.sounds);
    EXPECT_EQ(g_values, c.callbacks);
  }
}

// The item reads its variable through the pointer during Step and passes the value to the slider
// there. A write from outside therefore stays unseen until the next Step, even one with no button
// pressed.
TEST_F(ItemKinds, AValueChangedElsewhereShowsOnTheSliderAtTheNextStep) {
  int value = 40;
  FEMenuItemInt item;
  item.set_refVar(&value);
  item.set_maxVal(100);
  int word = 0;
  item.Step(word);
  EXPECT_EQ(item.get_Slider()->get_CurVolume(), 40);
  value = 100;
  // Still the old 40: the write alone does not reach the slider.
  EXPECT_EQ(item.get_Slider()->get_CurVolume(), 40);
  item.Step(word);
  EXPECT_EQ(item.get_Slider()->get_CurVolume(), 100);
  EXPECT_EQ(item.get_Slider()->get_CurIcon(), 2);
}

// The bar's rectangle (5, 3) from the bar origin, 127 x v / 100 wide, 27
// high; the icon: maximum at 100 or more, mute at 0 or less, none between.
TEST_F(ItemKinds, TheSliderShowsItsValueAsIconAndBar) {
  // 1 and 99 sit just inside the limits and show that the icons need the limit itself, while the
  // bar already has a width at 1 (127 x 1 / 100 = 1.27). 150 and -5 lie outside the range and are
  // drawn like 100 and 0.
  const struct {
    int value;
    int icon;
    float width;  // 0: no bar
  } cases[] = {{0, 1, 0.0f}, {50, 0, 63.5f}, {100, 2, 127.0f}, {1, 0, 1.27f}, {99, 0, 125.73f},
               {150, 2, 127.0f}, {-5, 1, 0.0f}};
  QuimblesAudioVolumeSlider slider;
  // A new slider is already in the state of value 0, mute icon and no bar, before updateVolume is
  // first called.
  EXPECT_EQ(slider.get_CurIcon(), 1);
  EXPECT_EQ(slider.get_VolumeRect(), nullptr);
  // The bar origin lies 10 left of this position and 30 above it in y, so (200, 300) gives the
  // (190, 330) used below.
  slider.setPosition(ZVec3(200.0f, 300.0f, 0.3f));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // One slider goes through the whole table, so each update must replace the previous bar. The
    // closing -5 shows that a full bar is removed again.
    slider.updateVolume(c.value);
    EXPECT_EQ(slider.get_CurIcon(), c.icon);
    // Without a bar the second path drawn would be another part, so the checks on paths[1] below
    // would not apply.
    if (c.width == 0.0f) {
      EXPECT_EQ(slider.get_VolumeRect(), nullptr);
      continue;
    }
    const Pass pass = draw2d([&] { slider.Render(false); });
    // Backing, the bar, frame, icon (when any): back to front.
    ASSERT_EQ(pass.paths.size(), c.icon == 0 ? 3u : 4u);
    const fetest::Drawn& bar = pass.paths[1];
    EXPECT_NEAR(bar.minX, 190.0f + 5.0f, 0.01f);
    EXPECT_NEAR(bar.minY, 330.0f + 3.0f, 0.01f);
    EXPECT_NEAR(bar.maxX - bar.minX, c.width, 0.01f);
    EXPECT_NEAR(bar.maxY - bar.minY, 27.0f, 0.01f);
    EXPECT_NEAR(bar.depth, 0.3f, 1e-5f);
    // The bar is a plain coloured shape without a texture: (0, 110, 255) when not selected, (255,
    // 173, 0) when selected. One corner is sampled in each state.
    EXPECT_EQ(bar.colours[0].red, 0);
    EXPECT_EQ(bar.colours[0].green, 110);
    EXPECT_EQ(bar.colours[0].blue, 255);
    EXPECT_EQ(bar.texture, nullptr);
    const Pass selected = draw2d([&] { slider.Render(true); });
    EXPECT_EQ(selected.paths[1].colours[2].red, 255);
    EXPECT_EQ(selected.paths[1].colours[2].green, 173);
    EXPECT_EQ(selected.paths[1].colours[2].blue, 0);
    // Each part nearer than the one before it.
    for (size_t i = 1; i < pass.paths.size(); ++i) EXPECT_LT(pass.paths[i].depth, pass.paths[i - 1].depth) << i;
  }
}

TEST_F(ItemKinds, TheSliderPlacesItsPartsAroundTheBarOrigin) {
  QuimblesAudioVolumeSlider slider;
  slider.setPosition(ZVec3(95.0f, 385.0f, 0.3f));
  const ZVec3& origin = slider.get_Position();
  EXPECT_EQ(origin.x, 85.0f);
  EXPECT_EQ(origin.y, 415.0f);
  // Expected places, worked out from the origin (85, 415) and the depth 0.3 given above. The frame
  // lies 0.01 nearer, the backing 0.04 farther and the icons 0.02 nearer, which gives the
  // back-to-front order around the bar at 0.3. Both icons sit 45 right of the origin.
  const struct {
    FESprite* sprite;
    float x, y, z;
    float width, height;
  } parts[] = {
      {slider.get_Slider(), 85.0f, 415.0f, 0.29f, 137.0f, 33.0f},
      {slider.get_WhitePad(), 85.0f, 415.0f, 0.34f, 137.0f, 33.0f},
      {slider.get_Icon(1), 130.0f, 415.0f, 0.28f, 42.0f, 42.0f},
      {slider.get_Icon(2), 130.0f, 415.0f, 0.28f, 42.0f, 42.0f},
  };
  for (const auto& p : parts) {
    ASSERT_NE(p.sprite, nullptr);
    EXPECT_EQ(p.sprite->get_Position().x, p.x);
    EXPECT_EQ(p.sprite->get_Position().y, p.y);
    EXPECT_NEAR(p.sprite->get_Position().z, p.z, 1e-6f);
    EXPECT_EQ(p.sprite->get_Size().x, p.width);
    EXPECT_EQ(p.sprite->get_Size().y, p.height);
  }
  // Index 0 means no icon, matching get_CurIcon() for values between the limits, so it has no
  // sprite.
  EXPECT_EQ(slider.get_Icon(0), nullptr);
  EXPECT_NE(slider.get_Slider()->get_Texture(), nullptr);
  EXPECT_NE(slider.get_Icon(1)->get_Texture(), nullptr);
  EXPECT_EQ(slider.get_WhitePad()->get_Texture(), nullptr);
}

// The numeric items of a menu's first three lines have their speaker or
// flame; the fourth has none.
TEST_F(ItemKinds, TheSpeakerPictureIsChosenByTheItemsLine) {
  int values[4] = {10, 20, 30, 40};
  FEMenuMenu menu;
  for (int i = 0; i < 4; ++i) menu.addItem("VOLUME", &values[i], 0, 100, 5, nullptr);
  const struct {
    const char* frame0;
    float x, y, z, width, height;
    int frames;
  } rows[3] = {
      {"bigger_speaker_0", 111.0f, 211.0f, 0.6f, 137.0f, 149.0f, 7},
      {"smaller_speaker_0", 221.0f, 178.0f, 0.6f, 65.0f, 71.0f, 7},
      {"flame_mouth_0", 118.0f, 142.0f, 0.61f, 144.0f, 45.0f, 15},
  };
  // The walk relies on the list keeping the order of the addItem calls, so that i is both the line
  // and the row of the table.
  FEMenuItem* item = menu.get_firstItem();
  for (int i = 0; i < 4; ++i, item = item->get_next()) {
    SCOPED_TRACE(i);
    // The cast keeps a null pointer null, so the fourth line can be tested after it.
    auto* speaker = static_cast<FEAnimatedSprite*>(static_cast<FEMenuItemInt*>(item)->get_Slider()->get_Speaker());
    if (i == 3) {
      EXPECT_EQ(speaker, nullptr);
      continue;
    }
    ASSERT_NE(speaker, nullptr);
    EXPECT_EQ(speaker->get_iNumFrames(), rows[i].frames);
    EXPECT_EQ(speaker->get_iFPS(), 15);
    EXPECT_EQ(speaker->get_Position().x, rows[i].x);
    EXPECT_EQ(speaker->get_Position().y, rows[i].y);
    EXPECT_NEAR(speaker->get_Position().z, rows[i].z, 1e-6f);
    EXPECT_EQ(speaker->get_Size().x, rows[i].width);
    EXPECT_EQ(speaker->get_Size().y, rows[i].height);
    ASSERT_NE(speaker->get_FrameTexture(0), nullptr);
    EXPECT_STREQ(RwTextureGetName(speaker->get_FrameTexture(0)), rows[i].frame0);
    // The last frame is checked as well as the first, so a sequence that loaded in part would fail
    // here.
    ASSERT_NE(speaker->get_FrameTexture(rows[i].frames - 1), nullptr);
  }
  // Only the selected line's picture moves: 4 updates a frame at 15 fps.
  auto* first = static_cast<FEMenuItemInt*>(menu.get_firstItem());
  auto* second = static_cast<FEMenuItemInt*>(menu.get_firstItem()->get_next());
  // At 4 updates a picture, 8 steps bring the first line to frame 2. The test never selects a line
  // itself: the menu has the first one selected from the start, and the second stays on frame 0.
  for (int i = 0; i < 8; ++i) {
    int word = 0;
    first->Step(word);
    second->Step(word);
  }
  EXPECT_EQ(static_cast<FEAnimatedSprite*>(first->get_Slider()->get_Speaker())->get_iCurFrame(), 2);
  EXPECT_EQ(static_cast<FEAnimatedSprite*>(second->get_Slider()->get_Speaker())->get_iCurFrame(), 0);
}

// The setting flips once for a Step that holds LEFT, RIGHT or both, unlike the numeric item, which
// applies both directions in turn. So the last press takes false to true and not back to false.
TEST_F(ItemKinds, TheOnOffSettingTogglesOnLeftOrRightAndIgnoresX) {
  useRecordingAudio();
  bool stereo = false;
  FEMenuItemBool item;
  item.set_refVar(&stereo);
  item.set_callback(&keepFlag);
  item.set_Selected(true);
  item.set_fadeValue(100.0f);
  g_flags.clear();
  const struct {
    int word;
    bool value;
  } presses[] = {{FE_PAD_RIGHT, true}, {FE_PAD_LEFT, false}, {FE_PAD_X, false}, {FE_PAD_LEFT | FE_PAD_RIGHT, true}};
  for (const auto& p : presses) {
    int word = p.word;
    EXPECT_EQ(item.Step(word), 0);
    EXPECT_EQ(stereo, p.value);
  }
  // Three entries for four presses: X leaves the value alone and calls nothing. Each flip also
  // plays patch 0.
  EXPECT_EQ(g_flags, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(patches(), (std::vector<int>{0, 0, 0}));
  item.set_Selected(false);
  int word = FE_PAD_RIGHT;
  item.Step(word);
  // RIGHT on an item that is not selected leaves the value as the last press set it.
  EXPECT_TRUE(stereo);
}

TEST_F(ItemKinds, TheOnOffLabelAndItsPicturesFollowTheMode) {
  bool on = true;
  FEMenuMenu menu;
  // The third component is the distance between lines, counted downwards from y = 300: the lines
  // lie at 300, 260, 220 and 180.
  menu.set_PositionInfo(ZVec3(200.0f, 300.0f, 40.0f));
  menu.addItem("MUSIC");
  menu.addItem("STEREO", &on, nullptr, 1);
  menu.addItem("VIBRATION", &on, nullptr, 0);
  menu.addItem("LAST");
  menu.set_fadeValue(100.0f);
  auto* stereo = static_cast<FEMenuItemBool*>(menu.get_firstItem()->get_next());
  auto* vibration = static_cast<FEMenuItemBool*>(stereo->get_next());
  // Mode 1: "stereobutton" at (p.x - 72, line y + 10); mode 0:
  // "controller_item" at (p.x - 32, line y - 19).
  EXPECT_EQ(stereo->get_PadImage(0)->get_Position().x, 128.0f);
  EXPECT_EQ(stereo->get_PadImage(0)->get_Position().y, 270.0f);
  EXPECT_EQ(stereo->get_PadImage(1)->get_Size().x, 210.0f);
  EXPECT_STREQ(RwTextureGetName(stereo->get_PadImage(1)->get_Texture()), "stereobutton_on");
  EXPECT_EQ(vibration->get_PadImage(0)->get_Position().x, 168.0f);
  EXPECT_EQ(vibration->get_PadImage(0)->get_Position().y, 300.0f - 80.0f - 19.0f);
  EXPECT_STREQ(RwTextureGetName(vibration->get_PadImage(0)->get_Texture()), "controller_item_off");
  const Pass pass = draw2d([&] { menu.Render(); });
  std::vector<std::string> texts;
  for (const auto& t : pass.texts) texts.push_back(t.text);
  // The label is the description, two spaces and the state, put together when the item is drawn.
  EXPECT_EQ(texts, (std::vector<std::string>{"MUSIC", "STEREO  ON", "VIBRATION  ON", "LAST"}));
  // The mode-1 label 44 left and 26 higher; the other lines where they are.
  EXPECT_EQ(pass.texts[1].x, 156);
  EXPECT_EQ(pass.texts[1].y, 260 + 26);
  EXPECT_EQ(pass.texts[2].x, 200);
  EXPECT_EQ(pass.texts[2].y, 220);
  EXPECT_EQ(pass.texts[3].x, 200);
  EXPECT_EQ(pass.texts[3].y, 180);
  // The shift of the mode-1 label must not stay behind in the menu's position, or the lines after
  // it and the next frame would be drawn out of place.
  EXPECT_EQ(menu.get_PositionInfo().x, 200.0f);
  EXPECT_EQ(menu.get_PositionInfo().y, 300.0f);
}

// 70 letters are cut to 63, so the state that would follow the description is lost too. The text
// must still end properly and not run past its buffer.
TEST_F(ItemKinds, ALongOnOffLabelIsCutAtItsBuffer) {
  bool on = false;
  FEMenuItemBool item;
  item.set_refVar(&on);
  const std::string description(70, 'A');
  item.setDescription(description.c_str());
  item.set_fadeValue(100.0f);
  const Pass pass = draw2d([&] { item.Render(); });
  ASSERT_EQ(pass.texts.size(), 1u);
  EXPECT_EQ(pass.texts[0].text, std::string(63, 'A'));
}

TEST_F(ItemKinds, PicturePadsSitOnTheirLineAndFollowTheSelection) {
  FEMenuMenu menu;
  menu.set_PositionInfo(ZVec3(150.0f, 400.0f, 50.0f));
  menu.addPaddedItem("FIRST", "start_button", 64, 32);
  // The returned id finds the item again through getItem.
  const int id = menu.addPaddedItem("SECOND", "start_button", 64, 32);
  auto* second = static_cast<FEMenuPaddedItem*>(menu.getItem(id));
  ASSERT_NE(second, nullptr);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(second->get_PadImage(i)->get_Position().x, 98.0f);
    // The pictures sit 52 left of the menu's x and 16 below their line: 150 - 52 = 98 and 400 - 50
    // - 16 = 334. The on and off pictures share one place, as one replaces the other.
    EXPECT_EQ(second->get_PadImage(i)->get_Position().y, 400.0f - 50.0f - 16.0f);
    EXPECT_EQ(second->get_PadImage(i)->get_Position().z, 0.5f);
  }
  EXPECT_STREQ(RwTextureGetName(second->get_PadImage(0)->get_Texture()), "start_button_off");
  EXPECT_STREQ(RwTextureGetName(second->get_PadImage(1)->get_Texture()), "start_button_on");
  second->set_ItemID(3);
  EXPECT_EQ(second->get_PadImage(1)->get_Position().y, 400.0f - 150.0f - 16.0f);
  // The selected item draws its "on" picture, the other its "off" one.
  const RwRaster* on = RwTextureGetRaster(second->get_PadImage(1)->get_Texture());
  // Both rasters are taken from the second item but also compared with what the first one draws.
  // That works because both items use the same image name and get the same rasters for it.
  const RwRaster* off = RwTextureGetRaster(second->get_PadImage(0)->get_Texture());
  menu.set_fadeValue(100.0f);
  const Pass pass = draw2d([&] { menu.Render(); });
  ASSERT_EQ(pass.paths.size(), 2u);
  // If the two rasters were the same, the two checks below could not tell the selected picture
  // from the other.
  EXPECT_NE(on, off);
  EXPECT_EQ(pass.paths[0].texture, on);
  EXPECT_EQ(pass.paths[1].texture, off);
  // A name too long for the 128-byte buffer is cut there.
  FEMenuPaddedItem item;
  item.setItemImage(std::string(200, 'n').c_str(), 10, 10);
  EXPECT_NE(item.get_PadImage(0), nullptr);
}

TEST_F(ItemKinds, TheSubMenuItemOpensItsMenuEvenWhileItsOwnMenuFadesIn) {
  auto* sub = SRB_NEW FEMenuMenu;
  sub->addItem("INSIDE");
  FEMenuItemMenu item;
  item.set_refVar(sub);
  item.set_Selected(true);
  // Barely faded in, far from the 100 the other tests set, to show that this item does not wait
  // for its menu before it takes X.
  item.set_fadeValue(8.0f);
  int word = FE_PAD_X;
  // Step answers 1 when it opens the sub-menu, and 0 when the item is not selected, as at the end
  // of this test.
  EXPECT_EQ(item.Step(word), 1);
  EXPECT_TRUE(sub->get_IsActive());
  EXPECT_EQ(sub->get_fadeDir(), 1);
  // Children calls reach the sub-menu.
  word = 0;
  // The word was cleared first, so the sub-menu is stepped without the X that opened it. One step
  // brings its fade to 4.
  EXPECT_EQ(item.StepChildren(word), 0);
  EXPECT_EQ(sub->get_fadeValue(), 4.0f);
  item.set_Selected(false);
  word = FE_PAD_X;
  EXPECT_EQ(item.Step(word), 0);
}

}  // namespace
