/*
 * Builds, steps and draws the tally of one level's coins, mice and canisters. The value methods
 * read the live HUD figures in mode 0 and the memory card in any other mode, so mode and level
 * have to be set before initialize chooses the pictures and awards. Step then raises
 * m_iCurProgress towards coins() and has resetProgress rebuild the bar's fill each time it moves.
 * Render, RenderProgress and printStats draw from that count and the fade value and change
 * neither. A button press only starts the fade-out; the result comes from a later Step, once the
 * menu is off screen.
 */
#include "FETallyMenu.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "CAIManager.h"
#include "FEBackground.h"
#include "FEDraw.h"
#include "FESprite.h"
#include "HUDLogoAwardObject.h"
#include "HUDManager.h"
#include "QuimblesFlexibleBackground.h"
#include "Quimbles2dFont.h"
#include "QuimblesFontBase.h"
#include "SRBFilename.h"
#include "SRBMemcard.h"
#include "SRBMemory.h"
#include "ZColor.h"
#include "ZController.h"
#include "ZInputManager.h"
#include "rw2d.h"

namespace {

// The pictures stand just in front of the framed panel, the bar just behind
// them; the black backdrop is the farthest thing drawn.
float pictureDepth() { return 0.9f * pause_bgr_depth; }
// Both depths are worked out on each call from the current pause_bgr_depth. With 0.025 the
// pictures lie at 0.0225 and the bar at 0.02375.
float barDepth() { return 0.95f * pause_bgr_depth; }
constexpr float kBackdropDepth = 0.999f;
constexpr float kTextDepth = 0.00001f;

// The bar: 222 units wide and 20 high around its centre (320, 185); 100
// coins fill it, the fill's upper edge leading by 6 units.
constexpr float kBarCentreY = 185.0f;
constexpr float kBarHalfWidth = 111.0f;
constexpr float kBarHalfHeight = 10.0f;
// The bar's full width over the coins that fill it, 222 / 100, so it must change along with
// either.
constexpr float kUnitsPerCoin = 2.22f;
constexpr int kBarCoins = 100;
constexpr float kBarLead = 6.0f;

// The small coin over the bar marks the threshold.
constexpr float kSmallCoinX = 210.0f;

// The challenge is done with five mice; the movie needs exactly five
// canisters too.
constexpr int kChallengeMice = 5;
constexpr int kAllCanisters = 5;
// The logo halves: kind 2 fully shown, kind 3 half transparent.
constexpr int kAwardEarned = 2;
constexpr int kAwardMissed = 3;
constexpr int kFirstBonusGame = 20;
constexpr float kChallengeSeconds = 30.0f;

constexpr int kDoorDim = 80;

// Slot and size go in before initialize, which looks the picture up by slot and ends by shaping
// the rectangle from the size. The caller owns the sprite.
FESprite* makeSprite(const char* name, const char* mask, float x, float y, float z, float w, float h, int slot) {
  FESprite* sprite = SRB_NEW FESprite();
  sprite->set_Position(ZVec3(x, y, z));
  sprite->set_Size(ZVec2(w, h));
  sprite->set_iDictionaryID(slot);
  sprite->initialize(name, mask);
  return sprite;
}

// The award starts hidden; initialize shows it through ShowAward once it knows the kind. The
// caller owns it.
HUDLogoAwardObject* makeAward(const char* model) {
  HUDLogoAwardObject* award = SRB_NEW HUDLogoAwardObject();
  SRBFilename file(model);
  award->LoadModel(&file);
  award->setWorldID(2);
  award->Show(false);
  return award;
}

// Prints `text` centred on `column` at the font's horizontal scale.
void printCentred(Quimbles2dFont* font, const char* text, float column, int y, const ZColor& colour) {
  // The width is measured at the font's current scale, so callers set the scale first. A text 60
  // wide centred on 224 starts at 194.
  const int width = font->get_TextLen(text, font->get_scale_X());
  font->PrintText(text, static_cast<int>(column - static_cast<float>(width) / 2.0f), y, 1.0f, colour, kTextDepth);
}

// Clamps before narrowing, so a huge card value shows as the nearest int and does not wrap.
int toInt(long long value) { return static_cast<int>(std::min<long long>(std::max<long long>(value, INT_MIN), INT_MAX)); }

// Takes the pointer by reference to null the member itself, which lets release run again without
// deleting twice.
template <class T>
void destroy(T*& object) {
  delete object;
  object = nullptr;
}

}  // namespace

// Every pointer starts null because initialize calls release before it builds anything.
FETallyMenu::FETallyMenu()
    : m_iMode(0),
      m_iLevelID(0),
      m_pImageMouse(nullptr),
      m_pImageCoin(nullptr),
      m_pImageCoinSmall(nullptr),
      m_pImageCanister(nullptr),
      m_pImageDoor(nullptr),
      m_pImageDoorBurst(nullptr),
      m_pAwardLeft(nullptr),
      m_pAwardRight(nullptr),
      m_pRect(nullptr),
      m_pProgress(nullptr),
      m_iCurProgress(0),
      m_pImageBlackBgr(nullptr),
      m_bMovieUnlocked(false),
      m_initialSoundPlayed(false) {}

FETallyMenu::~FETallyMenu() { release(); }

// Shared by the destructor and initialize, so each pointer must be either null or owned here. The
// count is left alone.
void FETallyMenu::release() {
  destroy(m_pImageMouse);
  destroy(m_pImageCoin);
  destroy(m_pImageCoinSmall);
  destroy(m_pImageCanister);
  destroy(m_pImageDoor);
  destroy(m_pImageDoorBurst);
  destroy(m_pImageBlackBgr);
  destroy(m_pAwardLeft);
  destroy(m_pAwardRight);
  if (m_pRect) Rt2dPathDestroy(m_pRect);
  if (m_pProgress) Rt2dPathDestroy(m_pProgress);
  m_pRect = nullptr;
  m_pProgress = nullptr;
}

// ---- the values -----------------------------------------------------------------------------------

int FETallyMenu::coins() const {
  // Only mode 0 is live; any other mode reads the card.
  if (m_iMode == 0) return CAIManager::instance()->m_HUD.Screams;
  return toInt(SRBMemcard::instance()->getLevelCoins(m_iLevelID));
}

int FETallyMenu::mice() const {
  if (m_iMode == 0) {
    HUDManager* hud = HUDManager::existingInstance();
    // Without a HUD the challenge counts as not played.
    return hud ? hud->get_iBestScares() : 0;
  }
  return toInt(SRBMemcard::instance()->getLevelMice(m_iLevelID));
}

int FETallyMenu::canisters() const {
  if (m_iMode == 0) return CAIManager::instance()->m_HUD.Canisters;
  return toInt(SRBMemcard::instance()->getLevelCanisters(m_iLevelID));
}

// In mode 0 the HUD's best time is taken from the 30 seconds: 12 gives 18, and a missing HUD gives
// 30.
float FETallyMenu::time() const {
  if (m_iMode == 0) {
    HUDManager* hud = HUDManager::existingInstance();
    return kChallengeSeconds - static_cast<float>(hud ? hud->get_fBestScareTime() : 0);
  }
  return static_cast<float>(SRBMemcard::instance()->getMiceTime(m_iLevelID));
}

long long FETallyMenu::total() const {
  SRBMemcard* card = SRBMemcard::instance();
  const long long stored = card->getTotalCoins();
  if (m_iMode != 0) return stored;
  // The card still holds the level's record from before this play; once the
  // play is recorded the level keeps the better of its stored and new coins.
  const long long before = card->getLevelCoins(m_iLevelID);
  // With 500 stored in total and 60 for this level, a play of 75 coins gives 500 - 60 + 75 = 515,
  // while a play of 40 leaves 500.
  return stored - before + std::max<long long>(before, coins());
}

int FETallyMenu::threshold() const { return SRBMemcard::instance()->howManyToUnlockBonusLevel(m_iLevelID); }

// ---- building ----------------------------------------------------------------------------------------

void FETallyMenu::initialize() {
  // Lets initialize be called again, for instance after a change of level, without leaking the
  // earlier pictures, awards and paths.
  release();
  m_pImageMouse = makeSprite("mouse_icon", "mouse_icon_alpha", 198.0f, 284.0f, pictureDepth(), 54.0f, 51.0f, 2);
  m_pImageCoin = makeSprite("scream_icon", "scream_icon_alpha", 164.0f, 163.0f, pictureDepth(), 65.0f, 50.0f, 2);
  m_pImageCanister =
      makeSprite("cannister_icon", "cannister_icon_alpha", 387.0f, 284.0f, pictureDepth(), 62.0f, 61.0f, 2);
  // The bonus door, its burst and the threshold's coin only where the level
  // opens a bonus door.
  const int needed = threshold();
  // Levels 1, 13 and those from 20 up get no door even when the card names a threshold. The three
  // pointers then stay null, which is why Step and Render test them.
  if (needed >= 0 && m_iLevelID != 1 && m_iLevelID != 13 && m_iLevelID < kFirstBonusGame) {
    m_pImageDoor = makeSprite("bonus_door", "bonus_door_alpha", 428.0f, 144.0f, pictureDepth(), 36.0f, 72.0f, 2);
    m_pImageDoorBurst =
        makeSprite("bonus_door_burst", "bonus_door_burst_alpha", 407.0f, 174.0f, pictureDepth(), 78.0f, 68.0f, 2);
    // For a threshold of 50 the coin's nominal left edge is 210 + 111 = 321, next to the fill's
    // end at 50 coins, 320 at the bottom and 326 at the top.
    m_pImageCoinSmall = makeSprite("scream_icon", "scream_icon_alpha",
                                   kSmallCoinX + kUnitsPerCoin * static_cast<float>(needed), 189.0f, pictureDepth(),
                                   22.0f, 20.0f, 2);
  }
  // With a null name no picture is looked up, so the sprite stays a plain rectangle that takes its
  // black from set_Color.
  m_pImageBlackBgr = makeSprite(nullptr, nullptr, 0.0f, 0.0f, kBackdropDepth, fedraw::kScreenWidth,
                                fedraw::kScreenHeight, -1);
  m_pImageBlackBgr->set_Color(ZColor(0, 0, 0, 255));

  m_pAwardLeft = makeAward("FONTS/Xtra/logo_lt.dff");
  m_pAwardRight = makeAward("FONTS/Xtra/logo_rt.dff");
  // Starts true and is cleared by either miss. The counts are judged only here, so in mode 0 the
  // play must be over by now; later changes do not switch the logos.
  m_bMovieUnlocked = true;
  if (mice() >= kChallengeMice) {
    m_pAwardLeft->ShowAward(true, kAwardEarned);
  } else {
    m_pAwardLeft->ShowAward(true, kAwardMissed);
    m_bMovieUnlocked = false;
  }
  if (canisters() == kAllCanisters) {
    m_pAwardRight->ShowAward(true, kAwardEarned);
  } else {
    m_pAwardRight->ShowAward(true, kAwardMissed);
    m_bMovieUnlocked = false;
  }
  resetProgress();
}

void FETallyMenu::resetProgress() {
  // The frame does not depend on the count, so it is made once and kept until release. It is
  // centred on the origin because RenderProgress moves the origin to the bar's centre.
  if (!m_pRect && (m_pRect = Rt2dPathCreate()))
    Rt2dPathRect(m_pRect, fedraw::lengthX(-kBarHalfWidth), fedraw::lengthY(-kBarHalfHeight),
                 fedraw::lengthX(2.0f * kBarHalfWidth), fedraw::lengthY(2.0f * kBarHalfHeight));
  // The fill's outline changes with the count, so the old path is replaced. If creation fails the
  // pointer is null and RenderProgress leaves the fill out.
  if (m_pProgress) Rt2dPathDestroy(m_pProgress);
  m_pProgress = Rt2dPathCreate();
  if (!m_pProgress) return;
  // The fill stops at the bar's end however many coins were counted.
  const float p = kUnitsPerCoin * static_cast<float>(std::min(std::max(m_iCurProgress, 0), kBarCoins));
  Rt2dPathMoveto(m_pProgress, fedraw::lengthX(-kBarHalfWidth), fedraw::lengthY(-kBarHalfHeight));
  Rt2dPathLineto(m_pProgress, fedraw::lengthX(-kBarHalfWidth), fedraw::lengthY(kBarHalfHeight));
  // The right end slants. At 25 coins p is 55.5, so the top edge ends at -49.5 and the bottom at
  // -55.5; at 100 or more they end at 117 and 111.
  Rt2dPathLineto(m_pProgress, fedraw::lengthX(-kBarHalfWidth + kBarLead + p), fedraw::lengthY(kBarHalfHeight));
  Rt2dPathLineto(m_pProgress, fedraw::lengthX(-kBarHalfWidth + p), fedraw::lengthY(-kBarHalfHeight));
  Rt2dPathClose(m_pProgress);
}

// ---- the frame ---------------------------------------------------------------------------------------

void FETallyMenu::Reset() { FEMenuMenu::Reset(); }

// Turns a held button into a single press: the first frame answers 0x200, later ones 0 until a
// frame with nothing pressed. A missing manager or pad, or another pad type, counts as nothing
// pressed.
int FETallyMenu::DoRepeate() {
  ZInputManager* input = ZInputManager::existingInstance();
  ZController* pad = input ? input->getController(0) : nullptr;
  int word = 0;
  if (pad) {
    const e_type kind = pad->getType();
    if ((kind == TYPE_PS2_DIGITAL || kind == TYPE_PS2_DUALSHOCK) && pad->isAnyButtonPressed()) word = kAnyButtonBit;
  }
  // Only a press after everything was released counts.
  const int previous = m_lastPad;
  m_lastPad = word;
  return previous != 0 ? 0 : word;
}

int FETallyMenu::Step(int& word) {
  // Runs before the activity test, so the fade value moves even in an inactive menu. Crossing 0 to
  // 100 takes 25 steps.
  if (m_fadeDir != 0) set_fadeValue(m_fadeValue + 4.0f * static_cast<float>(m_fadeDir));
  if (!m_IsActive) return 0;
  // The count: one coin a frame once the fade-in has passed 80.
  const int target = coins();
  // Fading in from 0, the 20th step gives exactly 80 and does not count; the 21st gives 84 and
  // counts the first coin. A level without coins never gets here, so it plays no sound.
  if (m_fadeValue > 80.0f && m_iCurProgress < target) {
    ++m_iCurProgress;
    if (m_iCurProgress == target) playSound(kCountCompleteSound);
    resetProgress();
  }
  if (m_Bgr) m_Bgr->Step(word);
  for (FESprite* sprite :
       {m_pImageMouse, m_pImageCoin, m_pImageCoinSmall, m_pImageCanister, m_pImageDoor, m_pImageDoorBurst,
        m_pImageBlackBgr})
    if (sprite) sprite->Step();
  if (m_pAwardLeft) m_pAwardLeft->Step();
  if (m_pAwardRight) m_pAwardRight->Step();
  if (m_fadeDir < 0) {
    // After play the music fades with the screen.
    if (m_iMode == 0) setMusicVolume(static_cast<int>(127.0f * m_fadeValue / 100.0f));
    // Holds the result back until the fade-out has left the screen. Clearing m_IsActive then makes
    // later steps stop at the activity test, so the result is handed out once.
    if (onScreen()) return 0;
    set_Fade(0);
    m_IsActive = false;
    return m_preserved_ret;
  }
  if (m_fadeDir > 0) {
    m_initialSoundPlayed = true;
    if (m_fadeValue >= 100.0f) {
      set_Fade(0);
      set_fadeValue(100.0f);
    }
  }
  // The fade-out branch above always returns, so a second press while leaving cannot replay the
  // sound or restart the exit. Presses already count shortly before the fade-in ends, from value
  // 92 on.
  if (m_fadeValue > 90.0f && (word & kAnyButtonBit)) {
    playSound(kLeaveSound);
    m_initialSoundPlayed = false;
    if (m_Bgr) m_Bgr->Show(false);
    set_Fade(-1);
    m_preserved_ret = kLeftResult;
    // Render does not draw the awards, so they have to be hidden separately.
    if (m_pAwardLeft) m_pAwardLeft->ShowAward(false, 0);
    if (m_pAwardRight) m_pAwardRight->ShowAward(false, 0);
  }
  return 0;
}

// ---- drawing -----------------------------------------------------------------------------------------

void FETallyMenu::RenderChildren() {
  if (m_IsActive)
    Render();
  else
    RenderChildrenItems();
}

void FETallyMenu::Render() {
  FEMenuMenu::Render();
  const ZColor colour(255, 255, 255, fedraw::alphaOf(m_fadeValue));
  for (FESprite* sprite : {m_pImageMouse, m_pImageCoin, m_pImageCanister, m_pImageCoinSmall}) {
    if (!sprite) continue;
    sprite->set_Color(colour);
    sprite->Render();
  }
  // The door lights up, and its burst shows, once the count reaches the
  // threshold; neither follows the fade.
  const bool open = m_iCurProgress >= threshold();
  // Without a door both sprites are null, so a threshold of -1, which makes `open` true from the
  // start, shows nothing.
  if (m_pImageDoor) {
    m_pImageDoor->set_Color(ZColor(255, 255, 255, open ? 255 : kDoorDim));
    m_pImageDoor->Render();
  }
  if (m_pImageDoorBurst) {
    m_pImageDoorBurst->set_Color(ZColor(255, 255, 255, open ? 255 : 0));
    m_pImageDoorBurst->Render();
  }
  // Its depth, not its place in this order, puts it behind the rest. It keeps alpha 255 throughout
  // the fade.
  if (m_pImageBlackBgr) m_pImageBlackBgr->Render();
  RenderProgress();
  printStats();
}

void FETallyMenu::RenderProgress() {
  RwCamera* camera = nullptr;
  Rt2dBrush* brush = nullptr;
  if (!fedraw::scene2d(&camera, &brush)) return;
  fedraw::setLayerDepth(camera, barDepth());
  // The matrix is saved here and restored by the pop at the end, so the bar's translation does not
  // shift later drawing. The early return comes before the push and keeps the two paired.
  Rt2dCTMPush();
  Rt2dCTMSetIdentity();
  Rt2dCTMTranslate(fedraw::pointX(0.5f * fedraw::kScreenWidth), fedraw::pointY(kBarCentreY));
  const uint8_t alpha = fedraw::alphaOf(m_fadeValue);
  const RwRGBA frame = {0, 183, 241, alpha};
  const RwRGBA fill = {58, 138, 201, alpha};
  // The frame is a filled rectangle, so it must go first or it would cover the fill.
  if (m_pRect) {
    Rt2dBrushSetRGBA(brush, &frame, &frame, &frame, &frame);
    Rt2dPathFill(m_pRect, brush);
  }
  // At count 0 the lead alone would still leave a wedge 6 units wide at the top, so the fill is
  // skipped.
  if (m_iCurProgress > 0 && m_pProgress) {
    Rt2dBrushSetRGBA(brush, &fill, &fill, &fill, &fill);
    Rt2dPathFill(m_pProgress, brush);
  }
  Rt2dBrushSetTexture(brush, nullptr);
  Rt2dCTMPop();
}

void FETallyMenu::printStats() {
  QuimblesFontBase* fonts = QuimblesFontBase::existingInstance();
  Quimbles2dFont* font = fonts ? fonts->get_N2dFBFont() : nullptr;
  if (!font) return;
  const ZColor colour(255, 255, 255, fedraw::alphaOf(m_fadeValue));
  const int mouseCount = mice();
  char text[48];
  font->set_scale_X(0.25f);
  font->set_scale_Y(0.35f);
  std::snprintf(text, sizeof text, "%d/5", mouseCount);
  printCentred(font, text, 224.0f, 260, colour);
  std::snprintf(text, sizeof text, "%d", m_iCurProgress);
  printCentred(font, text, 328.0f, 176, colour);
  std::snprintf(text, sizeof text, "%d/5", canisters());
  printCentred(font, text, 422.0f, 260, colour);
  // The total waits until the count has caught up; with no coins it shows at once.
  if (m_iCurProgress >= coins()) {
    font->set_scale_X(0.18f);
    font->set_scale_Y(0.24f);
    std::snprintf(text, sizeof text, "TOTAL: %d", toInt(total()));
    printCentred(font, text, 314.0f, 146, colour);
  }
  if (m_bMovieUnlocked) {
    font->set_scale_X(0.18f);
    font->set_scale_Y(0.21f);
    printCentred(font, "BONUS MOVIE UNLOCKED", 333.0f, 218, colour);
  }
  // The time is shown only for a completed challenge.
  if (mouseCount >= kChallengeMice) {
    font->set_scale_X(0.17f);
    font->set_scale_Y(0.24f);
    std::snprintf(text, sizeof text, "TIME: %2.1f", static_cast<double>(time()));
    printCentred(font, text, 224.0f, 234, colour);
  }
  // The font comes from the shared font base, so its scales are put back to 1 for the next user.
  font->set_scale_X(1.0f);
  font->set_scale_Y(1.0f);
}
