// The older builds' debug-menu string lines: DebugMenuMenu::addItem with a
// string reference and DebugMenuItemStr::set_pRefVar, whose null reference
// makes the line passive, so that the cursor passes it by.
#include <gtest/gtest.h>

#include "DebugMenuItem.h"
#include "DebugMenuMenu.h"

namespace {

TEST(OlderDebugMenuStr, ALineWithoutAStringCannotBeSelected) {
  char text[] = "dreskflr";
  char* shown = text;
  bool flag = false;
  DebugMenuMenu page;
  DebugMenuItem* first = page.addItem("first", &flag);
  DebugMenuItem* none = page.addItem("no string", static_cast<char**>(nullptr));
  DebugMenuItem* named = page.addItem("level", &shown);
  ASSERT_EQ(page.get_NumItems(), 3);
  EXPECT_STREQ(none->get_pDescription(), "no string");
  EXPECT_TRUE(none->get_isPassive());
  EXPECT_FALSE(named->get_isPassive());
  EXPECT_EQ(static_cast<DebugMenuItemStr*>(named)->get_pRefVar(), &shown);
  EXPECT_EQ(page.findItem("level"), named);

  // DOWN from the first line skips the line without a string; UP from the
  // named line skips it again.
  ASSERT_EQ(page.get_SelectedItem(), first);
  page.SelectNext();
  EXPECT_EQ(page.get_SelectedItem(), named);
  page.SelectPrev();
  EXPECT_EQ(page.get_SelectedItem(), first);

  // Given a string the line takes part; taking it away makes it passive.
  auto* line = static_cast<DebugMenuItemStr*>(none);
  line->set_pRefVar(&shown);
  EXPECT_FALSE(line->get_isPassive());
  page.SelectNext();
  EXPECT_EQ(page.get_SelectedItem(), none);
  line->set_pRefVar(nullptr);
  EXPECT_TRUE(line->get_isPassive());

  // A string line made without a reference is passive from the start.
  DebugMenuItemStr bare;
  EXPECT_TRUE(bare.get_isPassive());
}

}  // namespace
