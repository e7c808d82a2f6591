// QuimblesDebugFrontEnd: a debug front end the application may hold beside
// the main one. Nothing in this program makes one; when one is held, the
// application destroys and deletes it right after the main front end's
// makeChoice.
//
// Main thread only.
#pragma once

class FEMenuMenu;

class QuimblesDebugFrontEnd {
 public:
  // Not initialised, no menu.
  QuimblesDebugFrontEnd();
  // destroy when initialised.
  virtual ~QuimblesDebugFrontEnd();
  QuimblesDebugFrontEnd(const QuimblesDebugFrontEnd&) = delete;
  QuimblesDebugFrontEnd& operator=(const QuimblesDebugFrontEnd&) = delete;

  // Deletes the menu and clears the flag; true.
  bool destroy();
  bool get_binitialized() const { return m_binitialized; }
  FEMenuMenu* get_MMenu() const { return m_MMenu; }

 private:
  bool m_binitialized;
  FEMenuMenu* m_MMenu;
};
