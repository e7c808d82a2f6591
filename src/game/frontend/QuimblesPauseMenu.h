// QuimblesPauseMenu: the menu over a paused level (RESUME, RESTART, QUIT and,
// in the development build, three debug entries) with the yes/no question
// asked before RESTART and QUIT. The game resets it on each pause, calls
// evolve once a paused frame and acts on its result: 1 resume, 2 restart,
// 3 quit, 4 debug camera, 5 bounding volumes, 6 unformat the card; 0 or -1
// while nothing is decided.
#pragma once

class FEDialog;
class FEMenuMenu;

// The return id of the RESUME entry (the others follow it one by one).
extern int resume_game_id;

class QuimblesPauseMenu {
 public:
  QuimblesPauseMenu();
  virtual ~QuimblesPauseMenu();
  QuimblesPauseMenu(const QuimblesPauseMenu&) = delete;
  QuimblesPauseMenu& operator=(const QuimblesPauseMenu&) = delete;

  bool initialize();
  int evolve();
  void Render();
  void Reset();
  void destroy();

  bool get_bInitialized() const { return m_bInitialized; }
  FEMenuMenu* get_Menu() const { return m_MMenu; }
  FEDialog* get_Dialog() const { return m_pDialog; }

 private:
  void openDialog(int entry);

  bool m_bInitialized;
  FEMenuMenu* m_MMenu;
  FEDialog* m_pDialog;
  int m_iButtons[5];
  int m_iStoredRet;
};
