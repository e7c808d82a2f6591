// GameTextBase: the texts of one language, read once at start-up from the
// language's file and handed out by number. In this game it supplies the
// answers of the confirmation dialogs: text 4 the affirmative, 1 the
// negative, 0 the cancelling answer.
//
// Languages: 0 "Eng", 1 "Ger", 2 "Fre", 3 "Ita", 4 "Dut", 5 "Spa", 6 "Jap";
// the file is "texts/l_<code>.dat" (read through the console file manager,
// which adds the device). An index outside 0..6 loads language 0. The base
// is built once (instance), so set_curLanguage must come before.
//
// File (little-endian, no magic, no padding):
//   0          4          count of texts (signed, > 0)
//   4          4          body size in bytes (signed, > 0)
//   8          2 x count  offset of each text in the body (signed 16-bit)
//   8 + 2 x count  body size  the texts, each ending with a zero byte
// Text i is the zero-terminated string at body + offset[i]; texts may share
// bytes.
//
// Loading checks every count, size and offset before use:
//   - no file: "Error: Can't open texts file for reading\n" and the program
//     ends with exit code -1 (there is no fallback language);
//   - count <= 0: "Error: Wrong number of text units in texts base: %d\n";
//     body size <= 0: "Error: Wrong texts size value in texts base: %d\n";
//   - a file too short for a field it reads, or for the table and body its
//     count and size announce (checked before anything is allocated):
//     "Error: Texts file is shorter than its header says: %d bytes\n" with
//     the file's size;
//   - an offset outside [0, body size): "Error: Last text offset is greater
//     then size of texts: %d\n" for the last one, "Error: Text offset is
//     outside the texts: %d\n" for another;
// each leaves the base empty (count 0). A body whose last byte is not zero
// is given a terminating zero of its own, so every text ends inside memory
// the base owns.
//
// Look-up (get_Text): an empty base answers "wrong action!!!" with "Error:
// Text base is empty!!!\n"; a number below 0 or not below the count answers
// it with "Error: Text ID is greater then number of texts in base!!! %d >=
// %d\n".
//
// Main thread only.
#pragma once
#include <cstdint>

class GameTextBase {
 public:
  static constexpr int kNumLanguages = 7;

  // The single base, built (and loaded) on the first call.
  static GameTextBase* instance();
  // The language for the base's load; call before the first instance().
  static void set_curLanguage(int language) { m_curLanguage = language; }
  static int get_curLanguage() { return m_curLanguage; }
  // The language's code ("Eng" ...); language 0's for an index outside 0..6.
  static const char* languageCode(int language);

  // Clears the members and loads the current language's file.
  GameTextBase();
  // Deletes the table and the body.
  virtual ~GameTextBase();
  GameTextBase(const GameTextBase&) = delete;
  GameTextBase& operator=(const GameTextBase&) = delete;

  char* get_Text(int id);
  void loadCurLanguageBase();
  int get_maxTexts() const { return m_maxTexts; }

  // Tests: deletes the base, so the next instance() builds it anew.
  static void destroyInstanceForTest();

 private:
  // Frees the table and the body and empties the base.
  void clear();

  static GameTextBase* m_pInstance;
  static int m_curLanguage;

  int16_t* m_textOffset;
  char* m_textBody;
  int m_maxTexts;
};
