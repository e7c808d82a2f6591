// DebugMenuItem: one line of a debug-menu page, and the line kinds.
//
// A line shows its description and, for the kinds bound to a variable, the
// variable's value. It keeps no value of its own: it reads and writes the
// registered variable directly, so a change takes effect on the next frame.
// The line with the page's cursor reacts to the button word (see
// DebugMenuMenu.h for the bits); the others ignore it.
//
// Kinds:
//   DebugMenuItemBool  an on/off flag, toggled by RIGHT or LEFT; "On"/"Off".
//   DebugMenuItemInt   a whole number stepped between a minimum and a
//                      maximum; passive (skipped by the cursor) while it has
//                      no variable or a step of 0.
//   DebugMenuItemReal  the same for a float ("%.3f").
//   DebugMenuItemMenu  opens a sub-page (X); owns the sub-page.
//   DebugMenuItemStr   shows a string; also the title line of a page.
//
// A line owns a heap copy of its description. Deleting a line takes it out
// of its page. Main thread only.
#pragma once

class DebugMenuMenu;

class DebugMenuItem {
 public:
  DebugMenuItem();
  // Frees the description and takes the line out of its page.
  virtual ~DebugMenuItem();
  DebugMenuItem(const DebugMenuItem&) = delete;
  DebugMenuItem& operator=(const DebugMenuItem&) = delete;

  // The page titled `name` below this line: only sub-page lines have one.
  virtual DebugMenuMenu* findMenu(const char* name);
  // This line when its description is `name` (exact compare); a sub-page
  // line then searches its sub-page. Null when none.
  virtual DebugMenuItem* findItem(const char* name);
  // Draws the line as line number `line` of its page (-1: the title). The
  // base draws nothing.
  virtual void Render(int line);
  // Draws what lies below the line (a sub-page line's page). Base: nothing.
  virtual void RenderChildren();
  // Acts on the button word when the line has the cursor. 1 when a sub-page
  // line has just opened its page; otherwise 0. Base: nothing, 0.
  virtual int Step(int& pad);
  // Steps what lies below the line (a sub-page line's page) and answers its
  // answer. Base: nothing, 0.
  virtual int StepChildren(int& pad);

  // Replaces the description with a copy of `text` (null: empty).
  void setDescription(const char* text);
  const char* get_pDescription() const { return m_pDescription; }
  void set_Selected(bool selected) { m_Selected = selected; }
  bool get_Selected() const { return m_Selected != 0; }
  bool get_isPassive() const { return m_isPassive != 0; }
  // The page the line is on. Set only by the page as it takes or releases
  // the line (its index holds the lines whose parent it is).
  void set_pParent(DebugMenuMenu* parent) { m_pParent = parent; }
  DebugMenuMenu* get_pParent() const { return m_pParent; }

  // The width of the description: characters with the system font, 640-wide
  // screen units at font_scale_factor with the 2D font.
  int get_maxLen() const;
  // The width of the text column that the value column follows, shared by
  // every line (150 at start).
  static void set_maxLen(int maxLen) { m_maxLen = maxLen; }
  static int get_sharedMaxLen() { return m_maxLen; }

  // Draws `text` and `value` (either may be null) as line `line` (below 0:
  // the title) with the font DebugMenu_UseSystemFont selects.
  void PrintItem(const char* text, const char* value, int line);

 protected:
  unsigned char m_Selected;
  unsigned char m_isPassive;
  char* m_pDescription;
  DebugMenuMenu* m_pParent;

  static int m_maxLen;

 private:
  friend class DebugMenuMenu;
  // The line's place on its page: larger for every line appended later, so
  // the page's index orders lines of the same text as its list does.
  unsigned long long m_PageOrder;
};

class DebugMenuItemBool : public DebugMenuItem {
 public:
  DebugMenuItemBool();
  void Render(int line) override;
  // RIGHT or LEFT toggles the flag.
  int Step(int& pad) override;
  void set_pRefVar(bool* var) { m_pRefVar = var; }
  bool* get_pRefVar() const { return m_pRefVar; }

 private:
  bool* m_pRefVar;
};

class DebugMenuItemInt : public DebugMenuItem {
 public:
  // No variable; minimum 0, maximum 10, step 1.
  DebugMenuItemInt();
  void Render(int line) override;
  // LEFT subtracts the step (not below the minimum), then RIGHT adds it (not
  // above the maximum).
  int Step(int& pad) override;
  // Both setters make the line passive while it has no variable or its step
  // is 0, and active otherwise.
  void set_pRefVar(int* var);
  void set_step(int step);
  void set_minVal(int minVal) { m_minVal = minVal; }
  void set_maxVal(int maxVal) { m_maxVal = maxVal; }
  int* get_pRefVar() const { return m_pRefVar; }
  int get_minVal() const { return m_minVal; }
  int get_maxVal() const { return m_maxVal; }
  int get_step() const { return m_step; }

 private:
  int* m_pRefVar;
  int m_minVal;
  int m_maxVal;
  int m_step;
};

class DebugMenuItemReal : public DebugMenuItem {
 public:
  // No variable; minimum 0.0, maximum 10.0, step 0.1.
  DebugMenuItemReal();
  void Render(int line) override;
  int Step(int& pad) override;
  // Passive while there is no variable or the step is exactly 0.0.
  void set_pRefVar(float* var);
  void set_step(float step);
  void set_minVal(float minVal) { m_minVal = minVal; }
  void set_maxVal(float maxVal) { m_maxVal = maxVal; }
  float* get_pRefVar() const { return m_pRefVar; }
  float get_minVal() const { return m_minVal; }
  float get_maxVal() const { return m_maxVal; }
  float get_step() const { return m_step; }

 private:
  float* m_pRefVar;
  float m_minVal;
  float m_maxVal;
  float m_step;
};

class DebugMenuItemMenu : public DebugMenuItem {
 public:
  DebugMenuItemMenu();
  // Deletes the sub-page.
  ~DebugMenuItemMenu() override;
  DebugMenuMenu* findMenu(const char* name) override;
  DebugMenuItem* findItem(const char* name) override;
  void Render(int line) override;
  void RenderChildren() override;
  // X opens the sub-page: it becomes active and the answer is 1.
  int Step(int& pad) override;
  int StepChildren(int& pad) override;
  // Takes ownership of the page.
  void set_pRefVar(DebugMenuMenu* menu);
  DebugMenuMenu* get_pRefVar() const { return m_pRefVar; }

 private:
  DebugMenuMenu* m_pRefVar;
};

class DebugMenuItemStr : public DebugMenuItem {
 public:
  DebugMenuItemStr();
  // Shows the referenced string (when one is set) as the value.
  void Render(int line) override;
#if defined(QUIMBLES_OLDER)
  // The older builds' string lines: a line without a string is passive (the
  // cursor passes it by), one with a string is not.
  void set_pRefVar(char** var);
#else
  void set_pRefVar(char** var) { m_pRefVar = var; }
#endif
  char** get_pRefVar() const { return m_pRefVar; }

 private:
  char** m_pRefVar;
};
