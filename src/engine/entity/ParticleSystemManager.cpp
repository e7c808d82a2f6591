/*
 * Lets a developer pick a particle system near the camera and tune it live on a debug menu page.
 * initialize builds the page and loads the texture list, addSystem registers systems, and
 * updateSelected then drives the rest: it saves, moves the selection or passes edits on. The
 * page's lines write straight into this object's fields, and each edited setting has an Old twin
 * with the value last passed on, so a difference between the two marks an edit. One call passes on
 * at most one such difference; several edits reach the system over several calls.
 */
#include "ParticleSystemManager.h"

#include <cmath>
#include <cstring>

#include "CameraDebugLines.h"
#include "DebugMenuItem.h"
#include "DebugMenuMenu.h"
#include "RWParticleSystemEntity.h"
#include "RWUtils.h"
#include "SRBFilename.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "StreamReaderAscii.h"
#include "ZArchive.h"
#include "ZFileManagerPS2.h"
#include "ZSList.h"
#include "rwimage.h"
#include "rwtexture.h"

const char* const ParticleSystemManager::kPageTitle = "PARTICLE SYSTEM SETTINGS";
const char* const ParticleSystemManager::kSelectLine = "SELECT SYSTEM";
const char* const ParticleSystemManager::kSaveLine = "SAVE SYSTEM";
// The TEXTURE NAME line is given the address of this pointer, and showMenu aims it at the name
// buffer of the editor that opens the page.
char* ParticleSystemManager::s_pTextureName = nullptr;

namespace {

// The page edits a colour channel as 0 to 1 while ZColor holds a byte; this is the start byte on
// the page's scale, 100 / 255 or about 0.392.
constexpr float kStartColourValue = ParticleSystemManager::kStartColourByte / 255.0f;

// The default camera (the manager is made on first use), or null.
SorbelCamera* defaultCamera() { return SorbelCameraManager::instance()->getpDefaultCamera(); }

}  // namespace

// Each setting starts equal to its Old twin, so a new editor has nothing to pass on. m_EndColor
// and the two Old colours copy other members; C++ initialises in the order of declaration in the
// class, so the members they copy must stay declared before them.
ParticleSystemManager::ParticleSystemManager()
    : EntityList(false),
      m_pTexture(nullptr),
      m_pSelectedSystem(nullptr),
      m_TextureArray(),
      m_TextureNum(0),
      m_TextureName{},
      m_StartColor(kStartColourByte, kStartColourByte, kStartColourByte, kStartColourByte),
      m_EndColor(m_StartColor),
      m_EmitterWidth(kStartEmitterSide),
      m_EmitterLength(kStartEmitterSide),
      m_EmitterAngle(0.0f),
      m_ParticleStartSize(0.0f),
      m_ParticleGrowth(0.0f),
      m_ParticleAspectRatio(0.0f),
      m_ParticleMinSpeed(0.0f),
      m_ParticleMaxSpeed(0.0f),
      m_ParticleDamping(0.0f),
      m_ParticleFlightTime(0.0f),
      m_ParticleForce(0.0f, 0.0f, 0.0f),
      m_TextureNumOld(0),
      m_StartColorOld(m_StartColor),
      m_EndColorOld(m_EndColor),
      m_EmitterWidthOld(kStartEmitterSide),
      m_EmitterLengthOld(kStartEmitterSide),
      m_EmitterAngleOld(0.0f),
      m_ParticleStartSizeOld(0.0f),
      m_ParticleGrowthOld(0.0f),
      m_ParticleAspectRatioOld(0.0f),
      m_ParticleMinSpeedOld(0.0f),
      m_ParticleMaxSpeedOld(0.0f),
      m_ParticleDampingOld(0.0f),
      m_ParticleFlightTimeOld(0.0f),
      m_ParticleForceOld(0.0f, 0.0f, 0.0f),
      m_bSystemSelected(false),
      m_bShowMenu(false),
      m_MenuStartColorRed(kStartColourValue),
      m_MenuStartColorGreen(kStartColourValue),
      m_MenuStartColorBlue(kStartColourValue),
      m_MenuStartColorAlpha(kStartColourValue),
      m_MenuStartColorRedOld(kStartColourValue),
      m_MenuStartColorGreenOld(kStartColourValue),
      m_MenuStartColorBlueOld(kStartColourValue),
      m_MenuStartColorAlphaOld(kStartColourValue),
      m_MenuEndColorRed(kStartColourValue),
      m_MenuEndColorGreen(kStartColourValue),
      m_MenuEndColorBlue(kStartColourValue),
      m_MenuEndColorAlpha(kStartColourValue),
      m_MenuEndColorRedOld(kStartColourValue),
      m_MenuEndColorGreenOld(kStartColourValue),
      m_MenuEndColorBlueOld(kStartColourValue),
      m_MenuEndColorAlphaOld(kStartColourValue),
      m_ParticleNumber(0),
      m_ParticleNumberOld(0),
      m_bSystemSave(false) {}

ParticleSystemManager::~ParticleSystemManager() {
  releaseTextures();
  // The page's lines edit this editor's fields: they go with it, so that
  // the next level's editor builds the page anew, bound to its own.
  DebugMenuMenu* root = cameradebug::existingRootPage();
  // The address test tells whose page it is: when the select line edits another editor's flag, the
  // page stays.
  DebugMenuItemBool* select = root ? dynamic_cast<DebugMenuItemBool*>(root->findItem(kSelectLine)) : nullptr;
  if (select && select->get_pRefVar() == &m_bSystemSelected) cameradebug::deleteItem(kPageTitle);
  // The list owns nothing: its members are the zones' entities.
  while (removeFromHead()) {
  }
}

// Gives back the one reference each entry holds. RwTextureDestroy frees a texture only with its
// last reference, so one that something else has a reference to survives. m_pTexture is cleared
// too, as it may point at an entry just released.
void ParticleSystemManager::releaseTextures() {
  for (int i = 0; i < m_TextureArray.size(); ++i) {
    if (m_TextureArray[i]) RwTextureDestroy(m_TextureArray[i]);
  }
  m_TextureArray.empty(true);
  m_pTexture = nullptr;
}

// The short form of the page, with the select line alone. showMenu adds the other lines once a
// system is selected and returns to this form on closing.
void ParticleSystemManager::buildPage() {
  cameradebug::addPage("MAIN MENU", kPageTitle);
  cameradebug::addLine(kPageTitle, kSelectLine, &m_bSystemSelected);
}

void ParticleSystemManager::initialize() {
  buildPage();
  m_pSelectedSystem = nullptr;
  m_TextureNum = 0;

  SRBFilename listName("object/");
  listName += "textures/";
  listName += "partsyst.txt";
  ZFileManagerPS2 files;
  ZArchive* file = files.createFileReader(listName.getAsChar(), 0);

  char folder[128];
  // Set before the loop, because RwTextureRead looks for its image files along this path.
  RwImageSetPath(ImagePathOfFolder("object/textures/", folder, sizeof folder));

  if (!file) return;
  StreamReaderAscii reader;
  reader.setStream(file);
  char* name = nullptr;
  // The page's texture number counts the textures that loaded, not the names in the list file: if
  // the second of three names gives no texture, the third gets number 1.
  while (reader.getString(name)) {
    RwTexture* texture = nullptr;
    if (RwTexDictionary* dictionary = RwTexDictionaryGetCurrent())
      texture = RwTexDictionaryFindNamedTexture(dictionary, name);
    // A texture found in the current dictionary gets a reference added, while one from
    // RwTextureRead already carries the caller's. Either way the entry has one reference for
    // releaseTextures to give back.
    if (texture)
      RwTextureAddRef(texture);
    else
      texture = RwTextureRead(name, nullptr);
    if (texture) m_TextureArray.addItem(texture);
  }
  // The reader is closed while the archive it reads still exists; the archive belongs to this
  // method, which then deletes it.
  reader.closeStream();
  delete file;
}

// The cast refuses null and other kinds of entity, and selectNext relies on that when it casts
// list members down unchecked. A system already in the list is refused as well, so it does not
// come up twice in one round.
bool ParticleSystemManager::addSystem(SceneEntity* entity) {
  RWParticleSystemEntity* system = dynamic_cast<RWParticleSystemEntity*>(entity);
  if (!system || contains(system)) return false;
  addSceneEntity(system);
  return true;
}

// Without a camera the answer is false, which makes updateSelected close an open page. A system at
// exactly kSelectRange counts as out of range.
bool ParticleSystemManager::inRange(RWParticleSystemEntity* system) {
  SorbelCamera* camera = defaultCamera();
  if (!camera || !system) return false;
  const ZVec3& from = camera->getPosition();
  const ZVec3& to = system->getPosition();
  const double dx = static_cast<double>(to.x) - from.x;
  const double dy = static_cast<double>(to.y) - from.y;
  const double dz = static_cast<double>(to.z) - from.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz) < kSelectRange;
}

bool ParticleSystemManager::inAngle(RWParticleSystemEntity* system) {
  SorbelCamera* camera = defaultCamera();
  if (!camera || !system) return false;
  const ZVec3& from = camera->getPosition();
  const ZVec3& to = system->getPosition();
  const double dx = static_cast<double>(to.x) - from.x;
  const double dy = static_cast<double>(to.y) - from.y;
  const double dz = static_cast<double>(to.z) - from.z;
  const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
  // A system at the camera's own position has no direction.
  if (!(length > 0.0)) return false;
  const ZVec3& forward = camera->getCameraMatrix().getForwardVec();
  // Dividing by the distance leaves the cosine of the angle between the view and the system, given
  // a forward vector of length 1: 1 is straight ahead, 0 is at right angles and a negative value
  // is behind. Raising kSelectCosine therefore narrows the cone.
  const double dot = (forward.x * dx + forward.y * dy + forward.z * dz) / length;
  return dot > kSelectCosine;
}

void ParticleSystemManager::updateSelected() {
  // Saving comes before selecting, so when both flags are set the save goes to the system selected
  // until now. The flag is cleared even with nothing selected; otherwise the request would wait
  // and save whichever system is picked later.
  if (m_bSystemSave) {
    if (m_pSelectedSystem) m_pSelectedSystem->SaveParticleSystem();
    m_bSystemSave = false;
  }
  if (m_bSystemSelected) {
    // Cleared before the search, so one request moves the selection once, whether or not a system
    // is found.
    m_bSystemSelected = false;
    selectNext();
    return;
  }
  if (!m_pSelectedSystem) return;
  // Leaving the range closes the page but keeps the selection, so coming back reopens the page
  // with the values as they stood. The angle is not tested here: turning the camera away closes
  // nothing.
  const bool near = inRange(m_pSelectedSystem);
  if (near && !m_bShowMenu)
    showMenu(true);
  else if (!near && m_bShowMenu)
    showMenu(false);
  // Converting first lets a channel edited on the page reach the system in this same call, since
  // pushOne compares the colours, not the page's floats.
  convertColour();
  pushOne();
}

// Takes the next system in list order that is both in range and in the view cone. With none
// selected it starts at the head; otherwise it starts after the selected one and wraps round: in a
// list A, B, C with B selected it tries C, then A, and stops at B. When nothing qualifies, the
// selection, the values and the page stay as they are.
void ParticleSystemManager::selectNext() {
  const ZSList<SceneEntity*>& list = getList();
  ZSListIterator<SceneEntity*> it(list);
  RWParticleSystemEntity* found = nullptr;
  auto qualifies = [this](SceneEntity* entity) {
    RWParticleSystemEntity* system = static_cast<RWParticleSystemEntity*>(entity);
    return system && inRange(system) && inAngle(system);
  };
  if (!m_pSelectedSystem) {
    for (it.first(); !it.isDone(); it.next()) {
      if (qualifies(it.currentItem())) {
        found = static_cast<RWParticleSystemEntity*>(it.currentItem());
        break;
      }
    }
  } else {
    // From the one after the selected system round to the selected system.
    bool seen = false;
    for (it.first(); !it.isDone() && !found; it.next()) {
      SceneEntity* entity = it.currentItem();
      if (entity == m_pSelectedSystem) {
        seen = true;
        continue;
      }
      if (seen && qualifies(entity)) found = static_cast<RWParticleSystemEntity*>(entity);
    }
    // The wrapped part of the round. If the selected system is not in the list, the loop above
    // finds nothing because seen stays false, and this one tries the whole list.
    for (it.first(); !it.isDone() && !found; it.next()) {
      SceneEntity* entity = it.currentItem();
      // The selected system itself is not taken again: alone in reach it
      // stays selected with the page as it stands.
      if (entity == m_pSelectedSystem) break;
      if (qualifies(entity)) found = static_cast<RWParticleSystemEntity*>(entity);
    }
  }
  if (!found) return;
  m_pSelectedSystem = found;
  // Loaded before the page opens, so that its lines start from the new system's values. If the
  // page is already open, showMenu returns at once, and the lines follow because they are bound to
  // these same fields.
  updateValuesFromSystem();
  showMenu(true);
}

void ParticleSystemManager::convertColour() {
  struct Channel {
    float* value;
    float* old;
    ZColor* colour;
    ZColor::Component_e component;
  };
  const Channel channels[] = {
      {&m_MenuStartColorRed, &m_MenuStartColorRedOld, &m_StartColor, ZColor::eRED},
      {&m_MenuStartColorGreen, &m_MenuStartColorGreenOld, &m_StartColor, ZColor::eGREEN},
      {&m_MenuStartColorBlue, &m_MenuStartColorBlueOld, &m_StartColor, ZColor::eBLUE},
      {&m_MenuStartColorAlpha, &m_MenuStartColorAlphaOld, &m_StartColor, ZColor::eALPHA},
      {&m_MenuEndColorRed, &m_MenuEndColorRedOld, &m_EndColor, ZColor::eRED},
      {&m_MenuEndColorGreen, &m_MenuEndColorGreenOld, &m_EndColor, ZColor::eGREEN},
      {&m_MenuEndColorBlue, &m_MenuEndColorBlueOld, &m_EndColor, ZColor::eBLUE},
      {&m_MenuEndColorAlpha, &m_MenuEndColorAlphaOld, &m_EndColor, ZColor::eALPHA},
  };
  for (const Channel& channel : channels) {
    if (*channel.value == *channel.old) continue;
    // The page keeps the value between 0 and 1, so 255 times it fits a byte.
    float scaled = 255.0f * *channel.value;
    // The negated test also catches NaN, which fails every ordered comparison and has no defined
    // conversion to a byte.
    if (!(scaled >= 0.0f)) scaled = 0.0f;
    if (scaled > 255.0f) scaled = 255.0f;
    (*channel.colour)[channel.component] = static_cast<unsigned char>(scaled);
    *channel.old = *channel.value;
    return;
  }
}

// Needs a selected system, which updateSelected has checked. The chain takes the first setting
// that differs from its twin, sends the whole group the setter wants and updates that one twin.
// With width and length both edited, the first call sends both and the next sends them again to
// settle the length.
void ParticleSystemManager::pushOne() {
  RWParticleSystemEntity* system = m_pSelectedSystem;
  if (m_StartColor.m_rgba.asU32 != m_StartColorOld.m_rgba.asU32) {
    system->setColors(m_StartColor, m_EndColor);
    m_StartColorOld = m_StartColor;
  } else if (m_EndColor.m_rgba.asU32 != m_EndColorOld.m_rgba.asU32) {
    system->setColors(m_StartColor, m_EndColor);
    m_EndColorOld = m_EndColor;
  } else if (m_TextureNum != m_TextureNumOld) {
    if (m_TextureNum >= 0 && m_TextureNum < m_TextureArray.size()) {
      RwTexture* texture = m_TextureArray[m_TextureNum];
      system->setTexture(texture);
      const char* name = RwTextureGetName(texture);
      std::strncpy(m_TextureName, name ? name : "", sizeof m_TextureName - 1);
      // strncpy writes no terminator when the name fills the count, so the last byte is set here;
      // a longer name is cut.
      m_TextureName[sizeof m_TextureName - 1] = '\0';
      m_pTexture = texture;
    }
    // Updated even when the number lies outside the array and nothing was sent. Otherwise this
    // branch would match on each call and keep the settings below it from being passed on.
    m_TextureNumOld = m_TextureNum;
  } else if (m_EmitterWidth != m_EmitterWidthOld) {
    system->setEmitterSize(m_EmitterWidth, m_EmitterLength);
    m_EmitterWidthOld = m_EmitterWidth;
  } else if (m_EmitterLength != m_EmitterLengthOld) {
    system->setEmitterSize(m_EmitterWidth, m_EmitterLength);
    m_EmitterLengthOld = m_EmitterLength;
  } else if (m_EmitterAngle != m_EmitterAngleOld) {
    system->setEmitterAngle(m_EmitterAngle);
    m_EmitterAngleOld = m_EmitterAngle;
  } else if (m_ParticleStartSize != m_ParticleStartSizeOld) {
    system->setParticleSizeAttributes(m_ParticleStartSize, m_ParticleGrowth, m_ParticleAspectRatio);
    m_ParticleStartSizeOld = m_ParticleStartSize;
  } else if (m_ParticleGrowth != m_ParticleGrowthOld) {
    system->setParticleSizeAttributes(m_ParticleStartSize, m_ParticleGrowth, m_ParticleAspectRatio);
    m_ParticleGrowthOld = m_ParticleGrowth;
  } else if (m_ParticleAspectRatio != m_ParticleAspectRatioOld) {
    system->setParticleSizeAttributes(m_ParticleStartSize, m_ParticleGrowth, m_ParticleAspectRatio);
    m_ParticleAspectRatioOld = m_ParticleAspectRatio;
  } else if (m_ParticleMinSpeed != m_ParticleMinSpeedOld) {
    system->setSpeed(m_ParticleMinSpeed, m_ParticleMaxSpeed, m_ParticleDamping);
    m_ParticleMinSpeedOld = m_ParticleMinSpeed;
  } else if (m_ParticleMaxSpeed != m_ParticleMaxSpeedOld) {
    system->setSpeed(m_ParticleMinSpeed, m_ParticleMaxSpeed, m_ParticleDamping);
    m_ParticleMaxSpeedOld = m_ParticleMaxSpeed;
  } else if (m_ParticleDamping != m_ParticleDampingOld) {
    system->setSpeed(m_ParticleMinSpeed, m_ParticleMaxSpeed, m_ParticleDamping);
    m_ParticleDampingOld = m_ParticleDamping;
  } else if (m_ParticleFlightTime != m_ParticleFlightTimeOld) {
    system->setFlightTime(m_ParticleFlightTime);
    m_ParticleFlightTimeOld = m_ParticleFlightTime;
  } else if (m_ParticleForce.x != m_ParticleForceOld.x || m_ParticleForce.y != m_ParticleForceOld.y ||
             m_ParticleForce.z != m_ParticleForceOld.z) {
    system->setForce(m_ParticleForce);
    m_ParticleForceOld = m_ParticleForce;
  }
}

// Both directions return at once when the page is already in the wanted state, so the lines are
// not added twice.
void ParticleSystemManager::showMenu(bool show) {
  if (show) {
    if (m_bShowMenu) return;
    s_pTextureName = m_TextureName;
    const char* page = kPageTitle;
    // Without textures the line ranges 0 to 0, which indexes nothing.
    const int lastTexture = m_TextureArray.size() > 0 ? m_TextureArray.size() - 1 : 0;
    cameradebug::addLine(page, "TEXTURE NUM", &m_TextureNum, 0, lastTexture, 1);
    DebugMenuMenu* root = cameradebug::rootPage();
    DebugMenuMenu* settings = root ? root->findMenu(page) : nullptr;
    // The item is added through the page's own menu, so the page must exist by now. A missing root
    // leaves settings null, and the test then stops before root is used.
    if (settings && !root->findItem("TEXTURE NAME")) settings->addItem("TEXTURE NAME", &s_pTextureName);
    struct Line {
      const char* text;
      float* value;
      float minimum;
      float maximum;
      float step;
    };
    // The limits matter beyond the page: convertColour expects channels from 0 to 1, and the
    // flight time stays at 0.1 or more. Only the forces and the growth may go negative.
    const Line lines[] = {
        {"FORCE X", &m_ParticleForce.x, -1000.0f, 1000.0f, 1.0f},
        {"FORCE Y", &m_ParticleForce.y, -1000.0f, 1000.0f, 1.0f},
        {"FORCE Z", &m_ParticleForce.z, -1000.0f, 1000.0f, 1.0f},
        {"SPEED MIN", &m_ParticleMinSpeed, 0.0f, 1000.0f, 1.0f},
        {"SPEED MAX", &m_ParticleMaxSpeed, 0.0f, 1000.0f, 1.0f},
        {"SPEED DAMP", &m_ParticleDamping, 0.0f, 10.0f, 0.05f},
        {"START SIZE", &m_ParticleStartSize, 0.0f, 1000.0f, 1.0f},
        {"GROWTH", &m_ParticleGrowth, -1000.0f, 1000.0f, 1.0f},
        {"ASPECT RATIO", &m_ParticleAspectRatio, 0.0f, 1000.0f, 1.0f},
        {"FLIGHT TIME", &m_ParticleFlightTime, 0.1f, 100.0f, 0.1f},
        {"EMITTER ANGLE", &m_EmitterAngle, 0.0f, 90.0f, 1.0f},
        {"EMITTER WIDTH", &m_EmitterWidth, 0.0f, 1000.0f, 1.0f},
        {"EMITTER LENGTH", &m_EmitterLength, 0.0f, 1000.0f, 1.0f},
        {"START COLOR RED", &m_MenuStartColorRed, 0.0f, 1.0f, 0.02f},
        {"START COLOR GREEN", &m_MenuStartColorGreen, 0.0f, 1.0f, 0.02f},
        {"START COLOR BLUE", &m_MenuStartColorBlue, 0.0f, 1.0f, 0.02f},
        {"START COLOR ALPHA", &m_MenuStartColorAlpha, 0.0f, 1.0f, 0.02f},
        {"END COLOR RED", &m_MenuEndColorRed, 0.0f, 1.0f, 0.02f},
        {"END COLOR GREEN", &m_MenuEndColorGreen, 0.0f, 1.0f, 0.02f},
        {"END COLOR BLUE", &m_MenuEndColorBlue, 0.0f, 1.0f, 0.02f},
        {"END COLOR ALPHA", &m_MenuEndColorAlpha, 0.0f, 1.0f, 0.02f},
    };
    for (const Line& line : lines) cameradebug::addLine(page, line.text, line.value, line.minimum, line.maximum, line.step);
    cameradebug::addLine(page, kSaveLine, &m_bSystemSave);
    m_bShowMenu = true;
    return;
  }
  if (!m_bShowMenu) return;
  // Deleting the page's line deletes the page with all its lines.
  cameradebug::deleteItem(kPageTitle);
  // The select line went with the page, so the short page is built again at once; without it no
  // other system could be chosen.
  buildPage();
  m_bShowMenu = false;
}

// Loads each setting together with its twin, so selecting a system sends nothing to it; only a
// later edit does.
void ParticleSystemManager::updateValuesFromSystem() {
  RWParticleSystemEntity* system = m_pSelectedSystem;
  if (!system) return;
  m_ParticleForce = system->getForce();
  m_ParticleForceOld = m_ParticleForce;
  m_ParticleNumber = system->getParticleNumber();
  m_ParticleNumberOld = m_ParticleNumber;

  // The system's own colours are not read: the page starts at 100/255.
  m_StartColor.set(kStartColourByte, kStartColourByte, kStartColourByte, kStartColourByte);
  m_EndColor = m_StartColor;
  m_StartColorOld = m_StartColor;
  m_EndColorOld = m_EndColor;
  float* const pageColours[] = {&m_MenuStartColorRed,    &m_MenuStartColorGreen,    &m_MenuStartColorBlue,
                                &m_MenuStartColorAlpha,  &m_MenuEndColorRed,        &m_MenuEndColorGreen,
                                &m_MenuEndColorBlue,     &m_MenuEndColorAlpha,      &m_MenuStartColorRedOld,
                                &m_MenuStartColorGreenOld, &m_MenuStartColorBlueOld, &m_MenuStartColorAlphaOld,
                                &m_MenuEndColorRedOld,   &m_MenuEndColorGreenOld,   &m_MenuEndColorBlueOld,
                                &m_MenuEndColorAlphaOld};
  // Values and twins get the same number, so convertColour sees no edit. Since setColors takes
  // both colours, the first colour edit replaces both of the system's: one step up in start red
  // sends a start red of 105 with the other channels, and the whole end colour, at 100.
  for (float* value : pageColours) *value = kStartColourValue;

  m_pTexture = system->getTexture();
  const char* name = m_pTexture ? RwTextureGetName(m_pTexture) : nullptr;
  std::strncpy(m_TextureName, name ? name : "", sizeof m_TextureName - 1);
  m_TextureName[sizeof m_TextureName - 1] = '\0';
  m_TextureNum = 0;
  // Matched by pointer. A system with no texture, or with one that is not in the array, shows
  // number 0, while the name line still gives the name of its own texture, or an empty one.
  for (int i = 0; i < m_TextureArray.size(); ++i) {
    if (m_TextureArray[i] == m_pTexture) {
      m_TextureNum = i;
      break;
    }
  }
  m_TextureNumOld = m_TextureNum;

  system->getSpeed(&m_ParticleMinSpeed, &m_ParticleMaxSpeed, &m_ParticleDamping);
  m_ParticleMinSpeedOld = m_ParticleMinSpeed;
  m_ParticleMaxSpeedOld = m_ParticleMaxSpeed;
  m_ParticleDampingOld = m_ParticleDamping;

  // Nor is the system's emitter size.
  m_EmitterWidth = m_EmitterLength = kStartEmitterSide;
  // As with the colours, the first edit of one side sends the other side at its start value too.
  m_EmitterWidthOld = m_EmitterLengthOld = kStartEmitterSide;

  m_EmitterAngle = m_EmitterAngleOld = system->getEmitterAngle();
  system->getParticleSizeAttributes(&m_ParticleStartSize, &m_ParticleGrowth, &m_ParticleAspectRatio);
  m_ParticleStartSizeOld = m_ParticleStartSize;
  m_ParticleGrowthOld = m_ParticleGrowth;
  m_ParticleAspectRatioOld = m_ParticleAspectRatio;
  m_ParticleFlightTime = m_ParticleFlightTimeOld = system->getFlightTime();
}

// Asks the system itself rather than m_pTexture, and adds no reference for the caller.
RwTexture* ParticleSystemManager::getTexture() {
  return m_pSelectedSystem ? m_pSelectedSystem->getTexture() : nullptr;
}

// Like the three getters after it, this answers fixed values whatever is selected or edited, and a
// null pointer skips that value.
void ParticleSystemManager::getColors(RwRGBA* start, RwRGBA* end) {
  const RwRGBA colour{kStartColourByte, kStartColourByte, kStartColourByte, kStartColourByte};
  if (start) *start = colour;
  if (end) *end = colour;
}

void ParticleSystemManager::getEmitterDims(float* width, float* length) {
  if (width) *width = kStartEmitterSide;
  if (length) *length = kStartEmitterSide;
}

void ParticleSystemManager::getSizes(float* start, float* growth, float* aspect) {
  if (start) *start = 10.0f;
  if (growth) *growth = 0.0f;
  if (aspect) *aspect = 1.0f;
}

// Minimum and maximum are the same 100, so these values leave no spread between the speeds.
void ParticleSystemManager::getSpeeds(float* minimum, float* maximum, float* damping) {
  if (minimum) *minimum = 100.0f;
  if (maximum) *maximum = 100.0f;
  if (damping) *damping = 0.0f;
}

void ParticleSystemManager::getForce(RwV3d* force) {
  if (force) *force = RwV3d{0.0f, 0.0f, 0.0f};
}
