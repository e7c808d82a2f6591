/*
 * Runs the memory-card profile screen as a state machine with a wanted state (m_iCurrentStatus)
 * and a shown one (m_iCurrentMode). makeChoice loops over evolve, which first has CheckStatus turn
 * the last polled card state into a wanted state and changeMode swap the widget, then steps that
 * widget and reads its answer by the shown state. Answers set a new wanted state, do card work or
 * call choose, whose non-null m_ChosenPlayerName ends the loop. Setting the card state to -1
 * forces a poll on the next frame. The entry list can outlive its menu, so that checkName can
 * compare a new name with it.
 */
#include "QuimblesLoadingFE.h"

#include <cstdio>
#include <cstring>

#include "AudioStream_Base.h"
#include "CAIManager.h"
#include "DebugMenu.h"
#include "DebugMenuMenu.h"
#include "FECardWatch.h"
#include "FEDialog.h"
#include "FEDraw.h"
#include "FEMainMenuBackground.h"
#include "FEMenuItem.h"
#include "FEMenuMenu.h"
#include "FENameEntryMenu.h"
#include "FESelectPlayerMenu.h"
#include "GameSound.h"
#include "GameTextBase.h"
#include "GameTimer.h"
#include "Game_SndInterface.h"
#include "HostFatal.h"
#include "QuimblesApplicationSettings.h"
#include "QuimblesGameSound.h"
#include "RWWrapper.h"
#include "SRBMemcard.h"
#include "SRBMemory.h"
#include "SndInterface_Base.h"
#include "ZCore.h"
#include "ZInputManager.h"

namespace {

using fecard::kPort;

const char* const kNoCardText =
    "      %NO MEMORY CARD%(8MB) (FOR PLAYSTATION$2)%DETECTED IN%MEMORY CARD SLOT 1.%DO YOU WANT TO%CONTINUE WITHOUT "
    "SAVING?";
const char* const kNotFormattedText =
    "   %MEMORY CARD%(8MB) (FOR PLAYSTATION$2)%IN MEMORY CARD SLOT 1%IS NOT FORMATTED.%DO YOU WANT TO FORMAT IT?";
const char* const kNoSpaceText =
    "  %NO SPACE TO SAVE GAME ON%MEMORY CARD%(8MB) (FOR PLAYSTATION$2)%IN MEMORY CARD SLOT 1.%DO YOU WANT "
    "TO%CONTINUE WITHOUT SAVING?";
const char* const kWrongTypeText =
    "  %MEMORY CARD%IN MEMORY CARD SLOT 1%IS WRONG TYPE.%%DO YOU WANT TO%CONTINUE WITHOUT SAVING?";
// snprintf fills each %c with a '%', giving the text the same marks as the fixed messages above.
// One more mark here needs one more argument in changeMode.
const char* const kNameExistsFormat = "  %cNAME %s ALREADY EXISTS%cTRY ANOTHER ONE...%c%cPUSH ANY BUTTON%cTO CONTINUE";
const char* const kDeleteFormat = "   %cDO YOU WANT%cTO DELETE %s?";
const char* const kCreatingText =
    "      %NOW CREATING A FILE%ON MEMORY CARD%(8MB) (FOR PLAYSTATION$2)%IN    %MEMORY CARD SLOT 1.%DON'T "
    "REMOVE%MEMORY CARD!";
const char* const kFormattingText =
    "      %NOW FORMATTING%MEMORY CARD%(8MB) (FOR PLAYSTATION$2)%IN    %MEMORY CARD SLOT 1.%DON'T REMOVE%MEMORY "
    "CARD!";
const char* const kCannotSaveText = "      %YOU WON'T BE ABLE%TO SAVE YOUR GAME%%DO YOU WANT TO%CONTINUE WITHOUT SAVING?";
const char* const kFailedText =
    "      %OPERATION FAILED%ON MEMORY CARD%(8MB) (FOR PLAYSTATION$2)%IN    %MEMORY CARD SLOT 1.";
constexpr const char* kNewEntry = "NEW";
constexpr const char* kMusicFile = "ZMusic/FrontEnd.zs";
// The language texts of the answers.
constexpr int kCancelText = 0;
constexpr int kNoText = 1;
constexpr int kYesText = 4;
// The fade value a dialog is set to when it is sent back by the screen, so
// that its "fully shown" step runs once.
constexpr float kSentBack = 97.0f;

const char* languageText(int id) { return GameTextBase::instance()->get_Text(id); }

// Bounded copy; always terminated (a longer name is cut).
void copyName(char* to, size_t size, const char* from) {
  // Stops one short of size to keep room for the terminator: with size 16 at most 15 characters
  // are copied. A null source gives an empty string; size must be at least 1.
  size_t n = 0;
  if (from)
    for (; n + 1 < size && from[n] != 0; ++n) to[n] = from[n];
  to[n] = 0;
}

ZAudio::AudioStream_Base* musicStreams() {
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  return si ? si->m_AudioStream : nullptr;
}

}  // namespace

// Wanted and shown state start equal at -1, and the counter at -1 makes the first CheckStatus
// count to 0 and poll the card.
QuimblesLoadingFE::QuimblesLoadingFE()
    : m_bInitialized(false),
      m_ChosenPlayerName(nullptr),
      m_iCurrentStatus(-1),
      m_iMemCardStatus(-1),
      m_iCurrentMode(-1),
      m_requestDelayCounter(-1),
      m_pDialog(nullptr),
      m_pPlayersMenu(nullptr),
      m_pNameMenu(nullptr),
      m_pList(nullptr),
      m_iListCount(0),
      m_iListCapacity(0),
      m_iButtons{},
      m_firstPlayerSelect(0),
      m_lastPlayerSelect(0),
      m_deletePlayerID(-1),
      m_deletePlayerName{},
      m_tempStoredName{},
      m_bFormatting(false),
      m_bCardWorkDone(false) {
  RWWrapper::instance()->setTextureDictionary(1, "FEtexts");
}

QuimblesLoadingFE::~QuimblesLoadingFE() {
  if (m_bInitialized) destroy();
  // destroy leaves the chosen name alone, so it is freed here.
  delete[] m_ChosenPlayerName;
  m_ChosenPlayerName = nullptr;
}

bool QuimblesLoadingFE::initialize() {
  if (m_bInitialized) {
#if !defined(ZRELEASE)
    if (ZCore::failAssert("0", "QuimblesLoadingFE class is already initialized\n", "QuimblesLoadingFE", 105))
      ZCore::trap();
#endif
    return false;
  }
  CheckStatus();
  m_bInitialized = true;
  return true;
}

bool QuimblesLoadingFE::destroy() {
  deleteDialog();
  deletePlayersMenu();
  deleteNameMenu();
  EraseList();
  m_bInitialized = false;
  return true;
}

const char* QuimblesLoadingFE::get_ListName(int i) const {
  return m_pList && i >= 0 && i < m_iListCount ? m_pList[i].name : nullptr;
}

// -1 stands both for the "NEW" entry and for an index outside the list; get_ListName tells them
// apart by returning null for the latter.
int QuimblesLoadingFE::get_ListCardIndex(int i) const {
  return m_pList && i >= 0 && i < m_iListCount ? m_pList[i].cardIndex : -1;
}

// ---- the card watch and the state switch --------------------------------------------------------

void QuimblesLoadingFE::CheckStatus() {
  // The counter runs from 0 to 14 and the card is polled at 0. Between polls the mapping below
  // still runs every frame on the last result, so it must not undo a step the player is in.
  if (++m_requestDelayCounter >= kPollFrames) m_requestDelayCounter = 0;
  // While a format runs the card is left alone.
  const bool formatting = m_bFormatting && SRBMemcard::instance()->isBusy();
  if (!formatting && (m_requestDelayCounter == 0 || m_iMemCardStatus < 0)) m_iMemCardStatus = fecard::poll(kPort);
  switch (m_iMemCardStatus) {
    case fecard::kWrongType:
      m_iCurrentStatus = kWrongType;
      break;
    case fecard::kNotFormatted:
      // A card waiting for its format still reads as unformatted. Without these exceptions the
      // answer FORMAT or CANCEL would be turned back into the question on the next frame.
      if (m_iCurrentStatus != kFormatting && m_iCurrentStatus != kCannotSave) m_iCurrentStatus = kNotFormatted;
      break;
    case fecard::kNoCard:
      // No exceptions here: a missing card overrides every step, even a name entry or a creating
      // message that is still fading in.
      m_iCurrentStatus = kNoCard;
      break;
    case fecard::kUsable:
      // The steps named here go on while the card is usable. Other states become the list, such as
      // -1 after RETRY, kNoCard once a card is put in, or kDone after the OK of a failure.
      switch (m_iCurrentStatus) {
        case kNoSpace:
        case kNameExists:
        case kDeleteQuestion:
        case kNameEntry:
        case kCreating:
        case kFormatting:
        case kCannotSave:
        case kFailed:
          break;
        default:
          m_iCurrentStatus = kList;
          break;
      }
      break;
    default:
      break;
  }
  if (m_iCurrentStatus != m_iCurrentMode) changeMode();
}

void QuimblesLoadingFE::changeMode() {
  // While a widget is up nothing is built and m_iCurrentMode keeps its value, so CheckStatus calls
  // again each frame until the widget is inactive and deleted. The new widget follows one call
  // later, which keeps it to one widget at a time.
  if (m_pDialog || m_pPlayersMenu || m_pNameMenu) {
    if (m_pDialog) {
      m_pDialog->goBack();
      if (!m_pDialog->get_IsActive()) deleteDialog();
    }
    if (m_pPlayersMenu) {
      m_pPlayersMenu->goBack();
      if (!m_pPlayersMenu->get_IsActive()) deletePlayersMenu();
    }
    if (m_pNameMenu) {
      m_pNameMenu->goBack();
      if (!m_pNameMenu->get_IsActive()) deleteNameMenu();
    }
    return;
  }
  m_iCurrentMode = m_iCurrentStatus;
  char text[160];
  switch (m_iCurrentMode) {
    case kList: {
      CreateList();
      // CreateList may leave no list and ask for the name entry or the no-space dialog instead; a
      // later CheckStatus then switches to it.
      if (!m_pList) break;
      m_pPlayersMenu = SRB_NEW FESelectPlayerMenu();
      m_pPlayersMenu->set_MenuTitle("LOAD GAME MENU");
      m_pPlayersMenu->set_PositionInfo(ZVec3(109.0f, 395.0f, 51.0f));
      m_pPlayersMenu->set_Scale(ZVec2(0.23f, 0.34f));
      m_pPlayersMenu->set_ButtonEnter("CONTINUE", ZVec3(360.0f, 45.0f, 0.3f));
      m_pPlayersMenu->set_ButtonCancel("BACK", ZVec3(374.0f, 20.0f, 0.3f));
      m_pPlayersMenu->set_IsActive(true);
      m_pPlayersMenu->set_IsRoot(false);
      m_pPlayersMenu->set_Bgr(SRB_NEW FEMainMenuBackground());
      for (int i = 0; i < m_iListCount; ++i) {
        // evolve subtracts the first id from the menu's result to get the list index: with a first
        // id of 5, a result of 7 means entry 2. Items must therefore be added in list order with
        // consecutive ids.
        const int id = m_pPlayersMenu->addPaddedItem(m_pList[i].name, "mainbutton", 253, 48);
        if (i == 0) m_firstPlayerSelect = id;
        m_lastPlayerSelect = id;
      }
      break;
    }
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
    case kNameExists:
      std::snprintf(text, sizeof text, kNameExistsFormat, '%', m_deletePlayerName, '%', '%', '%', '%');
      buildDialog(text, nullptr, nullptr);
      break;
    case kDeleteQuestion:
      std::snprintf(text, sizeof text, kDeleteFormat, '%', '%', m_deletePlayerName);
      buildDialog(text, "DELETE", languageText(kCancelText));
      break;
    case kNameEntry:
      m_pNameMenu = SRB_NEW FENameEntryMenu();
      // After kNameExists the entry starts with the refused name. The ways in from "NEW", a format
      // or an empty card clear m_deletePlayerName first, so there it starts empty.
      m_pNameMenu->set_Text(m_deletePlayerName);
      break;
    case kCreating:
      buildDialog(kCreatingText, nullptr, nullptr);
      break;
    case kFormatting:
      buildDialog(kFormattingText, nullptr, nullptr);
      break;
    case kCannotSave:
      buildDialog(kCannotSaveText, languageText(kYesText), languageText(kNoText));
      break;
    case kFailed:
      buildDialog(kFailedText, "OK", nullptr);
      break;
    default:
      break;
  }
}

void QuimblesLoadingFE::buildDialog(const char* text, const char* first, const char* second) {
  // Cleared for each dialog, so that creating and formatting can tell a message that left after
  // its work from one sent back before it.
  m_bCardWorkDone = false;
  m_pDialog = fecard::newDialog(text, first, second, m_iButtons);
}

void QuimblesLoadingFE::deleteDialog() {
  delete m_pDialog;
  m_pDialog = nullptr;
}

void QuimblesLoadingFE::deletePlayersMenu() {
  delete m_pPlayersMenu;
  m_pPlayersMenu = nullptr;
}

void QuimblesLoadingFE::deleteNameMenu() {
  delete m_pNameMenu;
  m_pNameMenu = nullptr;
}

// ---- the list ------------------------------------------------------------------------------------------

void QuimblesLoadingFE::EraseList() {
  delete[] m_pList;
  m_pList = nullptr;
  m_iListCount = 0;
  m_iListCapacity = 0;
}

void QuimblesLoadingFE::addItemAsLast(const char* name, int cardIndex) {
  if (!m_pList || m_iListCount >= m_iListCapacity) return;
  copyName(m_pList[m_iListCount].name, sizeof m_pList[m_iListCount].name, name);
  m_pList[m_iListCount].cardIndex = cardIndex;
  ++m_iListCount;
}

void QuimblesLoadingFE::CreateList() {
  EraseList();
  SRBMemcard* card = SRBMemcard::instance();
  const int n = card->getNumSavedGames(kPort);
  // One slot more than the saved games, for "NEW": 3 games give 4 slots. A count of 0 or less
  // still gives 1.
  m_iListCapacity = (n > 0 ? n : 0) + 1;
  m_pList = SRB_NEW ListEntry[m_iListCapacity];
  for (int i = 0; i < n; ++i) {
    const char* name = card->getSavedGameName(kPort, i);
    if (!name) continue;
    // Only names a saved game can have are listed.
    size_t length = 0;
    while (length <= static_cast<size_t>(SRBMemcard::kNameMax) && name[length] != 0) ++length;
    if (length > static_cast<size_t>(SRBMemcard::kNameMax)) continue;
    // Stores the card index, not the list position: if game 1 of 0, 1 and 2 is skipped, the two
    // entries carry 0 and 2.
    addItemAsLast(name, i);
  }
  unsigned needed = 0, free = 0;
  if (card->hasSpaceForNewSavedGame(kPort, needed, free)) {
    if (n > 0) {
      addItemAsLast(kNewEntry, -1);
    } else {
      // With room but no saved game there is nothing to pick, so the name entry comes at once.
      // checkName takes the missing list as the sign of such a card.
      EraseList();
      m_deletePlayerName[0] = 0;
      m_iCurrentStatus = kNameEntry;
    }
  }
  // Reached when nothing could be listed and no new game fits. A full card with at least one
  // listed game still shows the list, only without "NEW".
  if (m_pList && m_iListCount == 0) {
    EraseList();
    m_iCurrentStatus = kNoSpace;
    m_iMemCardStatus = -1;
    m_iCurrentMode = -1;
  }
}

// ---- one frame -----------------------------------------------------------------------------------------

void QuimblesLoadingFE::choose(const char* name) {
  // Keeps its own copy, so the source may be freed afterwards. Once the pointer is set, evolve
  // returns false.
  delete[] m_ChosenPlayerName;
  m_ChosenPlayerName = SRB_NEW char[kNameSize];
  copyName(m_ChosenPlayerName, kNameSize, name);
}

void QuimblesLoadingFE::checkName() {
  const char* text = m_pNameMenu->get_Text();
  // An empty name creates nothing and leads to the question about going on without saving.
  if (!text || !text[0]) {
    deleteNameMenu();
    m_iCurrentStatus = kCannotSave;
    return;
  }
  bool taken = false;
  if (m_pList) {
    // The comparison is exact, so upper and lower case differ, and it covers the "NEW" entry as
    // well.
    for (int i = 0; i < m_iListCount && !taken; ++i) taken = std::strcmp(text, m_pList[i].name) == 0;
  } else {
    // A card without saved games: only "NEW" itself is refused.
    taken = std::strcmp(text, kNewEntry) == 0;
  }
  if (taken) {
    // The text comes from the name menu, so it is copied before the menu is deleted below. This
    // buffer feeds both the kNameExists message and the next name entry.
    copyName(m_deletePlayerName, sizeof m_deletePlayerName, text);
    m_iCurrentStatus = kNameExists;
  } else {
    copyName(m_tempStoredName, sizeof m_tempStoredName, text);
    m_iCurrentStatus = kCreating;
  }
  deleteNameMenu();
}

void QuimblesLoadingFE::creating(int r) {
  // The card calls below block the frame, so they wait until the warning not to remove the card is
  // fully shown.
  if (m_pDialog && m_pDialog->get_fadeValue() >= 100.0f) {
    m_pDialog->goBack();
    m_pDialog->set_fadeValue(kSentBack);
    // The music stops for the card's work.
    if (ZAudio::AudioStream_Base* streams = musicStreams()) {
      const int music = CAIManager::instance()->GetMusicStreamHandle();
      streams->purgeAll(music);
      // The wait is bounded: a stream that never empties delays the card work by at most
      // kMusicDrainFrames rounds.
      for (int n = 0; n < FEMenuMenu::kMusicDrainFrames && streams->getNumItemsQueued(music) != 0; ++n) {
        GameSound::instance()->gameFrame();
        QuimblesGameSound::waitForFileOperations();
      }
    }
    m_bCardWorkDone = true;
    SRBMemcard* card = SRBMemcard::instance();
    const int index = card->createSavedGame(kPort, m_tempStoredName);
    bool saved = false;
    if (index >= 0) {
      // Both resets and the selection must come before write, which takes no index and works on
      // the selected game.
      card->reset();
      QuimblesApplicationSettings::instance()->Reset();
      card->setSelection(kPort, index);
      saved = card->write();
    }
    // Covers a refused create as well as a failed write. The shown state -1 keeps the block below
    // from taking the message's end for a success, and makes changeMode replace the dialog.
    if (!saved) {
      m_iCurrentStatus = kFailed;
      m_iMemCardStatus = -1;
      m_iCurrentMode = -1;
    }
  }
  if (r > 0 && m_iCurrentMode == kCreating) {
    deleteDialog();
    if (m_bCardWorkDone) {
      choose(m_tempStoredName);
      m_iCurrentStatus = kDone;
    }
  }
}

void QuimblesLoadingFE::formatting(int r) {
  SRBMemcard* card = SRBMemcard::instance();
  // m_bFormatting keeps the format from starting again on each frame the message stays fully
  // shown.
  if (m_pDialog && !m_bFormatting && m_pDialog->get_fadeValue() >= 100.0f) {
    card->formatCard(kPort);
    m_bFormatting = true;
    m_bCardWorkDone = true;
    m_deletePlayerName[0] = 0;
  }
  // The message stays up until the card has finished.
  if (m_bFormatting && !card->isBusy()) {
    m_bFormatting = false;
    if (m_pDialog) {
      m_pDialog->goBack();
      m_pDialog->set_fadeValue(kSentBack);
    }
  }
  if (r > 0 && !m_bFormatting) {
    deleteDialog();
    if (m_bCardWorkDone) {
      // The name entry is provisional: the card state -1 forces a poll on the next frame, and if
      // the card still reads as unformatted, CheckStatus goes back to the format question.
      m_iCurrentStatus = kNameEntry;
      m_iMemCardStatus = -1;
      m_iCurrentMode = -1;
    }
  }
}

bool QuimblesLoadingFE::evolve(const GameTimer&) {
  if (!m_bInitialized) return false;
  CheckStatus();
  int r = 0;
  // At most one widget exists, so r is that widget's result; with none it stays 0.
  if (m_pDialog) r = m_pDialog->Step();
  if (m_pPlayersMenu) r = m_pPlayersMenu->Step();
  if (m_pNameMenu) r = m_pNameMenu->Step();
  SRBMemcard* card = SRBMemcard::instance();
  switch (m_iCurrentMode) {
    case kList:
      if (m_pList && m_pPlayersMenu && r >= m_firstPlayerSelect && r <= m_lastPlayerSelect) {
        const int i = r - m_firstPlayerSelect;
        if (i >= m_iListCount) break;
        // A negative card index marks "NEW". Only the menu is deleted here; the list stays for
        // checkName.
        if (m_pList[i].cardIndex < 0) {
          m_deletePlayerName[0] = 0;
          m_iCurrentStatus = kNameEntry;
          deletePlayersMenu();
        } else {
          card->setSelection(kPort, m_pList[i].cardIndex);
          if (card->read()) {
            QuimblesApplicationSettings::instance()->updateFromMC();
            // The name is copied out of the list before EraseList frees it.
            choose(m_pList[i].name);
            m_iCurrentStatus = kDone;
            EraseList();
            deletePlayersMenu();
          } else {
            // After a failed read the settings are reset and no game stays selected. The menu is
            // not deleted here; changeMode sends it back before the failure dialog is built.
            QuimblesApplicationSettings::instance()->Reset();
            card->setSelection(kPort, -1);
            m_iCurrentStatus = kFailed;
            m_iMemCardStatus = -1;
            m_iCurrentMode = -1;
            EraseList();
          }
        }
      } else if (r == FESelectPlayerMenu::kDeleteRequest && m_pPlayersMenu) {
        const int i = m_pPlayersMenu->get_iCurSelectedItem();
        // Both lookups must come before EraseList, after which they would give -1 and null.
        m_deletePlayerID = get_ListCardIndex(i);
        copyName(m_deletePlayerName, sizeof m_deletePlayerName, get_ListName(i));
        EraseList();
        deletePlayersMenu();
        m_iCurrentStatus = kDeleteQuestion;
      } else if (r == 1 && m_pPlayersMenu) {
        EraseList();
        deletePlayersMenu();
        m_iCurrentStatus = kCannotSave;
      }
      break;
    case kNoCard:
    case kNoSpace:
    case kWrongType:
    case kCannotSave:
      // The test against 0 is needed because r is 0 when no widget was stepped and m_iButtons
      // starts as zeros, so equality alone could match without an answer.
      if (r != 0 && r == m_iButtons[0]) {
        choose(kNoSave);
        // No saved game stays selected: a later save question must not
        // write an earlier player's game.
        card->setSelection(kPort, -1);
        deleteDialog();
      } else if (r != 0 && r == m_iButtons[1]) {
        // With all three states at -1 the next frame polls and the card alone decides what
        // follows. The negative answer of kCannotSave also lands here and so leads back to the
        // start.
        m_iMemCardStatus = -1;
        m_iCurrentMode = -1;
        m_iCurrentStatus = -1;
        deleteDialog();
      }
      break;
    case kNotFormatted:
      if (r != 0 && r == m_iButtons[0]) {
        m_iCurrentStatus = kFormatting;
        deleteDialog();
      } else if (r != 0 && r == m_iButtons[1]) {
        m_iCurrentStatus = kCannotSave;
        deleteDialog();
      }
      break;
    case kNameExists:
      if (r == 1) {
        // The card watch may have asked for another state while the message was up; that state
        // then wins over the name entry.
        if (m_iCurrentStatus == kNameExists) m_iCurrentStatus = kNameEntry;
        deleteDialog();
      }
      break;
    case kDeleteQuestion:
      if (r != 0 && r == m_iButtons[0]) {
        // The states set below force a poll and a list read anew from the card, so no card index
        // from before the delete is used again.
        card->deleteSavedGame(kPort, m_deletePlayerID);
        deleteDialog();
        m_iMemCardStatus = -1;
        m_iCurrentMode = -1;
        m_iCurrentStatus = -1;
      } else if (r != 0 && r == m_iButtons[1]) {
        deleteDialog();
        m_iMemCardStatus = -1;
        m_iCurrentMode = -1;
        m_iCurrentStatus = -1;
      }
      break;
    case kNameEntry:
      // The pointer test is needed because r is also 0 in a frame without a widget, for instance
      // after changeMode has deleted the name menu while this state is still the shown one.
      if (m_pNameMenu && r == 0) checkName();
      break;
    case kCreating:
      creating(r);
      break;
    case kFormatting:
      formatting(r);
      break;
    case kFailed:
      if (r != 0 && r == m_iButtons[0]) {
        deleteDialog();
        // No name is chosen here, so the run goes on: the next CheckStatus turns kDone into the
        // list, or into the state of a card that is no longer usable.
        m_iCurrentStatus = kDone;
      }
      break;
    default:
      break;
  }
  return m_ChosenPlayerName == nullptr;
}

void QuimblesLoadingFE::Render() {
  if (m_pDialog) m_pDialog->RenderChildren();
  if (m_pPlayersMenu) m_pPlayersMenu->RenderChildren();
  if (m_pNameMenu) m_pNameMenu->Render();
}

bool QuimblesLoadingFE::makeChoice(GameTimer& timer) {
  host::RunningScreen running("QuimblesLoadingFE");
  const int music = CAIManager::instance()->GetMusicStreamHandle();
  if (ZAudio::AudioStream_Base* streams = musicStreams())
    streams->setVolume(music, static_cast<ZAudio::u8>(GameSound::scaleVol(GameSound::SNDTYPE_FE_MUSIC, 127) & 0xFF));
  bool going = true;
  while (going) {
    ZInputManager::instance()->update();
    timer.tick();
#if !defined(ZRELEASE)
    if (DebugMenuMenu* root = DebugMenu::instance()->get_pMenu()) root->Step();
#endif
    going = evolve(timer);
    // Queueing whenever the queue is empty repeats the music and also starts it again after
    // creating has purged it.
    ZAudio::AudioStream_Base* streams = musicStreams();
#if defined(QUIMBLES_VARIANT_EARLY)
    if (streams && streams->getNumItemsQueued(music) == 0) streams->queueFile(kMusicFile, music, 0, 0, nullptr);
#else
    if (streams && streams->getNumItemsQueued(music) == 0) streams->queueFile(kMusicFile, music, 0, 0, 0, nullptr);
#endif
    GameSound::instance()->gameFrame();
    fedraw::renderFrame([&] { Render(); });
  }
  // Unknown states make the next run poll afresh, and a name left behind would end that run after
  // one frame. The caller cannot read the chosen name after this returns.
  m_iCurrentStatus = -1;
  m_iMemCardStatus = -1;
  m_iCurrentMode = -1;
  delete[] m_ChosenPlayerName;
  m_ChosenPlayerName = nullptr;
  return false;
}
