// FEText: the smallest drawable element of the front end, a text with a fade
// value and a fade direction.
//
// The fade value is the text's visibility in percent (0 invisible, 100
// fully visible; its alpha is 255 x value / 100); the owning menu sets it
// and the direction (-1 fading out, 0 still, +1 fading in), both stored
// without clamping. The text itself is an owned heap copy.
//
// Render calls PrintItem with the description and no extra text; a plain
// FEText draws nothing, derived texts do.
//
// Main thread only.
#pragma once

class FEText {
 public:
  // Fade value 0, still, no description.
  FEText();
  // Frees the description.
  virtual ~FEText();
  FEText(const FEText&) = delete;
  FEText& operator=(const FEText&) = delete;

  virtual void Render();
  // Draws the text and an extra text (either may be null); nothing here.
  virtual void PrintItem(char* text, char* extra);
  // Replaces the description by its own copy (length + 4 bytes) and frees
  // the one before; null leaves no description.
  virtual void setDescription(const char* text);
  virtual char* getDescription();

  void set_fadeValue(float value) { m_fadeValue = value; }
  void set_fadeDir(int dir) { m_fadeDir = dir; }
  float get_fadeValue() const { return m_fadeValue; }
  int get_fadeDir() const { return m_fadeDir; }

 protected:
  float m_fadeValue;
  int m_fadeDir;
  char* m_Description;
};
