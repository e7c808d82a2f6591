/*
 * Runs a state machine on two fields: m_iCurrentStatus is the state wanted, m_iCurrentMode the
 * state whose dialog is up and whose answers count. Each frame evolve lets CheckStatus turn the
 * card's condition into a wanted state and changeMode swap the dialogs, then steps the dialog or
 * the choice menu and acts on the answer. Setting only the status is a request that a later
 * CheckStatus carries out; toChoice and the final choice set both fields and take effect at once.
 * makeChoice repeats this with drawing until evolve answers false, so initialize has to come
 * first.
 */
#include "QuimblesSaveGameScreen.h"

#include "DebugMenu.h"
#include "DebugMenuMenu.h"
#include "FECardWatch.h"
#include "FEDialog.h"
#include "FEDraw.h"
#include "FEMenuMenu.h"
#include "GameSound.h"
#include "GameTextBase.h"
#include "GameTimer.h"
#include "HostFatal.h"
#include "MoviePlayer.h"
#include "PauseMenuBackground.h"
#include "QuimblesApplicationSettings.h"
#include "QuimblesFE_GameInterface.h"
#include "SRBMemcard.h"
#include "SRBMemory.h"
#include "ZCore.h"
#include "ZInputManager.h"

namespace {

using fecard::kPort;

const char* const kQuestionGameText =
    "      %DO YOU WANT TO SAVE%GAME TO MEMORY CARD%(8MB) (FOR PLAYSTATION$2)%IN MEMORY CARD SLOT 1 ?%%";
const char* const kQuestionDataText =
    "      %DO YOU WANT TO SAVE%DATA TO MEMORY CARD%(8MB) (FOR PLAYSTATION$2)%IN MEMORY CARD SLOT 1 ?%%";
const char* const kSavingText =
    "      %NOW SAVING%TO MEMORY CARD%(8MB) (FOR PLAYSTATION$2)%IN MEMORY CARD SLOT 1.%%DON'T REMOVE%MEMORY CARD!";
const char* const kNoCardText =
    "      %NO MEMORY CARD%(8MB) (FOR PLAYSTATION$2)%DETECTED IN%MEMORY CARD SLOT 1.%DO YOU WANT TO%CONTINUE WITHOUT "
    "SAVING?";
const char* const kNotFormattedText =
    "   %MEMORY CARD%(8MB) (FOR PLAYSTATION$2)%IN MEMORY CARD SLOT 1%IS NOT FORMATTED.%DO YOU WANT TO FORMAT IT?";
const char* const kNoSpaceText =
    "  %NO SPACE TO SAVE GAME ON%MEMORY CARD%(8MB) (FOR PLAYSTATION$2)%IN MEMORY CARD SLOT 1.%DO YOU WANT "
    "TO%CONTINUE WITHOUT SAVING?";
const char* const kWrongTypeText =
    "  %MEMORY CARD%IN MEMORY CARD SLOT 1%IS WRONG TYPE%%DO YOU WANT TO%CONTINUE WITHOUT SAVING?";
const char* const kCannotSaveText = "      %YOU WON'T BE ABLE%TO SAVE YOUR GAME%%DO YOU WANT TO%CONTINUE WITHOUT SAVING?";
const char* const kFailedText =
    "      %OPERATION FAILED ON%MEMORY CARD%(8MB) (FOR PLAYSTATION$2)%MEMORY CARD SLOT 1%";
const char* const kReplacedText =
    "      %MEMORY CARD%(8MB) (FOR PLAYSTATION$2)%MEMORY CARD SLOT 1%HAS BEEN REPLACED.%DO YOU WANT TO%CONTINUE "
    "WITHOUT SAVING?";
constexpr int kNoText = 1;
constexpr int kYesText = 4;
// Lies below the 100 that the saving state tests for, so a dialog already sent back does not meet
// that test again at this value.
constexpr float kSentBack = 97.0f;
// The last story level: no choice follows it.
constexpr int kFinalLevel = 19;

const char* languageText(int id) { return GameTextBase::instance()->get_Text(id); }

// The screen in makeChoice.
QuimblesSaveGameScreen* s_running = nullptr;

// The bonus level a story level opens, or -1.
int bonusLevelOf(int level) {
  switch (level) {
    case 3: return 20;
    case 5: return 21;
    case 8: return 22;
    case 11: return 23;
    case 12: return 24;
    default: return -1;
  }
}

}  // namespace

const char* QuimblesSaveGameScreen::bonusMovie(int level) {
  // Levels 1 and 13 have a movie but no bonus level; the other five have both.
  switch (level) {
    case 1: return "movies/wimb.pss";
    case 3: return "movies/plestor.pss";
    case 5: return "movies/lobby.pss";
    case 8: return "movies/torvotra.pss";
    case 11: return "movies/fight.pss";
    case 12: return "movies/vusk.pss";
    case 13: return "movies/vault4.pss";
    default: return nullptr;
  }
}

QuimblesSaveGameScreen::QuimblesSaveGameScreen()
    : m_bInitialized(false),
      m_iCurrentStatus(-1),
      m_iMemCardStatus(-1),
      m_iCurrentMode(-1),
      m_requestDelayCounter(-1),
      m_pDialog(nullptr),
      m_pMenu(nullptr),
      m_iButtons{},
      m_firstMenuChoice(-1),
      m_secondMenuChoice(-1),
      m_thirdMenuChoice(-1),
      m_forthMenuChoice(-1),
      m_iLevel(FE_GameInterface.getLevelToLoad()),
      m_bFormatting(false) {
  SRBMemcard* card = SRBMemcard::instance();
  // Levels 0 to 18 get the menu. Level 3, for example, maps to bonus level 20, and its entry is
  // added only if the card data has level 20 unlocked. An entry that is not added keeps the id -1.
  if (m_iLevel >= 0 && m_iLevel < kFinalLevel) {
    m_pMenu = SRB_NEW FEMenuMenu();
    m_pMenu->set_DisplayMode(1);
    m_pMenu->set_PositionInfo(ZVec3(282.0f, 295.0f, 40.0f));
    m_pMenu->set_Scale(ZVec2(0.23f, 0.34f));
    m_pMenu->set_Bgr(SRB_NEW PauseMenuBackground());
    m_firstMenuChoice = m_pMenu->addItem("GO TO NEXT LEVEL");
    m_secondMenuChoice = m_pMenu->addItem("GO TO MAIN MENU");
    const int bonus = bonusLevelOf(m_iLevel);
    if (bonus > 0 && card->isLevelUnlocked(bonus)) m_thirdMenuChoice = m_pMenu->addItem("PLAY BONUS LEVEL");
    if (card->isLogoMovieUnlocked(m_iLevel)) m_forthMenuChoice = m_pMenu->addItem("PLAY BONUS MOVIE");
    m_pMenu->set_IsActive(true);
    m_pMenu->set_IsRoot(true);
  } else {
    m_firstMenuChoice = 0;
  }
  // Status and mode are both set, so CheckStatus returns at once and no question is built.
  if (card->getSelection() < 0) {
    m_iMemCardStatus = -1;
    m_iCurrentStatus = kChoice;
    m_iCurrentMode = kChoice;
  }
}

QuimblesSaveGameScreen::~QuimblesSaveGameScreen() {
  if (m_bInitialized) destroy();
  // A screen never initialised still owns what its constructor built.
  deleteDialog();
  delete m_pMenu;
  m_pMenu = nullptr;
}

bool QuimblesSaveGameScreen::initialize(bool) {
  if (m_bInitialized) {
#if !defined(ZRELEASE)
    if (ZCore::failAssert("0", "QuimblesSaveGameScreen class is already initialized\n", "QuimblesSaveGameScreen", 143))
      ZCore::trap();
#endif
    return false;
  }
  // The counter goes from -1 to 0 here, so this call polls the card and can already build the
  // first dialog before the first frame.
  CheckStatus();
  m_bInitialized = true;
  return true;
}

bool QuimblesSaveGameScreen::destroy() {
  // Both pointers end up null, so the destructor can delete them again without harm.
  deleteDialog();
  m_bInitialized = false;
  delete m_pMenu;
  m_pMenu = nullptr;
  return true;
}

void QuimblesSaveGameScreen::PlayBonusMovie(int level) {
  const char* movie = bonusMovie(level);
  // Leaves before beginMovie, so that each beginMovie is paired with an endMovie.
  if (!movie) return;
  beginMovie(WIDESCREEN);
  PlayMovie(movie, false);
  endMovie();
}

// ---- the card watch and the state switch --------------------------------------------------------

void QuimblesSaveGameScreen::CheckStatus() {
  if (m_iCurrentStatus == kChoice) return;
  // Counts 0 to 14 and wraps, giving one poll in 15 calls. A negative card status forces a poll
  // sooner, which is how other code asks for a fresh look.
  if (++m_requestDelayCounter >= kPollFrames) m_requestDelayCounter = 0;
  SRBMemcard* card = SRBMemcard::instance();
  if (m_bFormatting && !card->isBusy()) m_bFormatting = false;
  if (!m_bFormatting && (m_requestDelayCounter == 0 || m_iMemCardStatus < 0)) {
    m_iMemCardStatus = fecard::poll(kPort);
    unsigned reason = 0;
    if (m_iMemCardStatus == fecard::kUsable && !card->isSelectionStillValid(reason) && m_iCurrentStatus != kDone)
      m_iCurrentStatus = kReplaced;
  }
  const int s = m_iCurrentStatus;
  // Each case names the states that this card condition must not displace. Done is among them in
  // every case, so no card event can bring a question back after the choice. A usable card leads
  // to the save question from the no-card, unformatted, no-space and wrong-type states or from -1:
  // a card put in while state 2 shows turns the status to 0.
  switch (m_iMemCardStatus) {
    case fecard::kWrongType:
      if (s != kCannotSave && s != kSaved && s != kDone) m_iCurrentStatus = kWrongType;
      break;
    case fecard::kNotFormatted:
      if (s != kCannotSave && s != kDone) m_iCurrentStatus = kNotFormatted;
      break;
    case fecard::kNoCard:
      if (s != kSaved && s != kDone) m_iCurrentStatus = kNoCard;
      break;
    case fecard::kUsable:
      if (s != kSaving && s != kCannotSave && s != kSaved && s != kDone && s != kFailed && s != kReplaced)
        m_iCurrentStatus = kQuestion;
      break;
    default:
      break;
  }
  if (m_iCurrentStatus != m_iCurrentMode) changeMode();
}

void QuimblesSaveGameScreen::changeMode() {
  if (m_iCurrentMode == kChoice) return;
  // The old dialog has to leave before the new one is built. The mode stays unchanged meanwhile,
  // so CheckStatus sees the difference and calls again each frame; once the dialog is inactive it
  // is deleted, and the next call builds its successor.
  if (m_pDialog) {
    m_pDialog->goBack();
    if (!m_pDialog->get_IsActive()) deleteDialog();
    return;
  }
  m_iCurrentMode = m_iCurrentStatus;
  switch (m_iCurrentMode) {
    case kQuestion:
      buildDialog(m_iLevel < 0 ? kQuestionDataText : kQuestionGameText, languageText(kYesText), languageText(kNoText));
      break;
    case kSaving:
      buildDialog(kSavingText, nullptr, nullptr);
      break;
    case kNoCard:
      buildDialog(kNoCardText, languageText(kYesText), "RETRY");
      break;
    case kNotFormatted:
      buildDialog(kNotFormattedText, "FORMAT", "CANCEL");
      break;
    case kNoSpace:
      buildDialog(kNoSpaceText, languageText(kYesText), "RETRY");
      break;
    case kWrongType:
      buildDialog(kWrongTypeText, languageText(kYesText), "RETRY");
      break;
    case kCannotSave:
      buildDialog(kCannotSaveText, languageText(kYesText), languageText(kNoText));
      break;
    case kFailed:
      buildDialog(kFailedText, "OK", nullptr);
      break;
    case kReplaced:
      buildDialog(kReplacedText, languageText(kYesText), "RETRY");
      break;
    default:
      break;
  }
}

void QuimblesSaveGameScreen::buildDialog(const char* text, const char* first, const char* second) {
  // Overwrites the pointer without deleting, so it must be null on entry; changeMode makes sure of
  // that by returning early while a dialog exists.
  m_pDialog = fecard::newDialog(text, first, second, m_iButtons);
}

void QuimblesSaveGameScreen::deleteDialog() {
  delete m_pDialog;
  m_pDialog = nullptr;
}

void QuimblesSaveGameScreen::toChoice() {
  // Does not touch the dialog: callers delete it themselves, because with the status at kChoice
  // CheckStatus no longer reaches changeMode.
  m_iMemCardStatus = -1;
  m_iCurrentStatus = kChoice;
  m_iCurrentMode = kChoice;
}

// ---- one frame -----------------------------------------------------------------------------------------

bool QuimblesSaveGameScreen::evolve(const GameTimer&) {
  if (!m_bInitialized) return false;
  CheckStatus();
  const int r = m_pDialog ? m_pDialog->Step() : 0;
  // The button ids start as zero, so without the test for r an idle frame, where r is 0, could
  // pass for an answer.
  const bool first = r != 0 && r == m_iButtons[0];
  const bool second = r != 0 && r == m_iButtons[1];
  SRBMemcard* card = SRBMemcard::instance();
  switch (m_iCurrentMode) {
    case kQuestion:
      if (first) {
        // Deleted here rather than left to changeMode, so the next CheckStatus can build the
        // saving or failure dialog without waiting for this one to go back.
        deleteDialog();
        QuimblesApplicationSettings::instance()->updateToMC();
        // A write the card refuses is shown, not passed over.
        m_iCurrentStatus = card->write() ? kSaving : kFailed;
      } else if (second) {
        toChoice();
        deleteDialog();
      }
      break;
    case kSaving:
      // This dialog has no answers, so the code closes it, but only when it has reached a fade
      // value of 100 and the card is idle. The message therefore gets fully up even when the write
      // ends quickly.
      if (m_pDialog && m_pDialog->get_fadeValue() >= 100.0f && !card->isBusy()) {
        m_pDialog->goBack();
        m_pDialog->set_fadeValue(kSentBack);
      }
      // A positive step result ends the state. The next CheckStatus makes kSaved the mode without
      // building a dialog, and the same evolve then moves on to the choice.
      if (r > 0) {
        deleteDialog();
        m_iCurrentStatus = kSaved;
      }
      break;
    case kNoCard:
    case kNoSpace:
    case kWrongType:
    case kReplaced:
    case kCannotSave:
      if (first) {
        deleteDialog();
        toChoice();
      } else if (second) {
        // Retry forgets everything. The negative card status forces a poll on the next frame, the
        // cleared status lets go of kReplaced and kCannotSave, which a usable card would otherwise
        // keep, and the cleared mode lets the same question be built again if nothing has changed.
        m_iMemCardStatus = -1;
        m_iCurrentMode = -1;
        m_iCurrentStatus = -1;
        deleteDialog();
      }
      break;
    case kNotFormatted:
      if (first) {
        card->formatCard(kPort);
        m_bFormatting = true;
        m_iMemCardStatus = -1;
        m_iCurrentMode = -1;
        deleteDialog();
      } else if (second) {
        // The watch does not displace this state while the card stays unformatted, so the warning
        // can be answered.
        m_iCurrentStatus = kCannotSave;
        deleteDialog();
      }
      break;
    case kSaved:
      deleteDialog();
      toChoice();
      break;
    case kDone:
      return false;
    case kFailed:
      if (first) {
        deleteDialog();
        toChoice();
      }
      break;
    case kChoice:
      if (m_pMenu) {
        const int id = m_pMenu->Step();
        // Results of 0 and 1 are never taken as entries. What passes is at least 2, so an entry
        // that was not added, with id -1, cannot match below.
        if (id < m_firstMenuChoice || id <= 1) break;
        if (id == m_forthMenuChoice) {
          PlayBonusMovie(m_iLevel);
          // The state is still kChoice after the movie, so the menu is made ready for another
          // pick.
          m_pMenu->Reset();
          m_pMenu->set_IsActive(true);
          break;
        }
        int result = -1;
        if (id == m_firstMenuChoice) result = kNextLevel;
        if (id == m_secondMenuChoice) result = kMainMenu;
        if (id == m_thirdMenuChoice) result = kBonusLevel;
        if (result < 0) break;
        // From here the field holds the result instead of an entry id, and makeChoice returns it.
        // This frame still answers true; the next evolve finds kDone and ends the loop.
        m_firstMenuChoice = result;
        m_iMemCardStatus = -1;
        m_iCurrentStatus = kDone;
        m_iCurrentMode = kDone;
      } else {
        m_firstMenuChoice = kMainMenu;
        m_iMemCardStatus = -1;
        m_iCurrentStatus = kDone;
        m_iCurrentMode = kDone;
      }
      break;
    default:
      break;
  }
  return true;
}

void QuimblesSaveGameScreen::Render() {
  if (m_pDialog) m_pDialog->RenderChildren();
  // The menu exists from construction, so the mode test keeps it from being drawn under the card
  // questions.
  if (m_pMenu && m_iCurrentMode == kChoice) m_pMenu->RenderChildren();
}

QuimblesSaveGameScreen* QuimblesSaveGameScreen::running() { return s_running; }

int QuimblesSaveGameScreen::makeChoice(GameTimer& timer) {
  host::RunningScreen running("QuimblesSaveGameScreen");
  // The screen that ran before (none: a save screen opens no other).
  QuimblesSaveGameScreen* const outer = s_running;
  s_running = this;
  bool going = true;
  while (going) {
    ZInputManager::instance()->update();
    timer.tick();
#if !defined(ZRELEASE)
    if (DebugMenuMenu* root = DebugMenu::instance()->get_pMenu()) root->Step();
#endif
    // The frame in which evolve answers false still gets its sound and drawing before the loop
    // ends.
    going = evolve(timer);
    GameSound::instance()->gameFrame();
    fedraw::renderFrame([&] { Render(); });
  }
  s_running = outer;
  return m_firstMenuChoice;
}
