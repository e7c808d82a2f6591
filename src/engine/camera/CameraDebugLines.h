// The camera package's debug-menu registration, shared by its cameras.
//
// Rules (the same for every camera): a line is added only when no item of
// its text exists anywhere in the menu tree (findItem on the root page), so
// only the first object constructed registers it; a page is created under
// its parent page only when no item of its title exists, and lines go to
// the page found by title; when a page is missing nothing is added. Pages
// and lines belong to the debug menu.
//
// Development builds only: the callers compile their registrations out of
// the release build. Main thread only.
#pragma once

class DebugMenuMenu;

namespace cameradebug {

// The debug menu's root page (the menu is created on first use).
DebugMenuMenu* rootPage();
// Creates the page `title` under the page `parent` (see above); answers the
// page so titled, or null.
DebugMenuMenu* addPage(const char* parent, const char* title);
// Adds an on/off, integer or real line to the page titled `page`.
void addLine(const char* page, const char* text, bool* var);
void addLine(const char* page, const char* text, int* var, int minVal, int maxVal, int step);
void addLine(const char* page, const char* text, float* var, float minVal, float maxVal, float step);
// The root page when the debug menu exists; never creates the menu.
DebugMenuMenu* existingRootPage();
// Deletes the first item of that text (a page line with its page); true when
// one was found. Nothing when the menu does not exist.
bool deleteItem(const char* text);

}  // namespace cameradebug
