/*
 * Shows a volume value as a filled bar with sprites around it and an optional animated picture.
 * updateVolume picks the icon and rebuilds the bar's path; setPosition moves the frame, backing
 * and icons. The bar's path is kept relative to m_Position and is put in place only when
 * renderShape draws it. setAnimation swaps the animated picture, which has a screen place of its
 * own that setPosition does not touch.
 */
#include "QuimblesAudioVolumeSlider.h"

#include "FEAnimatedSprite.h"
#include "FEDraw.h"
#include "FESprite.h"
#include "SRBMemory.h"
#include "rw2d.h"

namespace {

// Place and size are set before initialize is given the picture names. The caller owns the sprite.
FESprite* makeSprite(const char* name, const char* mask, float width, float height, float depth) {
  FESprite* sprite = SRB_NEW FESprite();
  sprite->set_Position(ZVec3(0.0f, 0.0f, depth));
  sprite->set_Size(ZVec2(width, height));
  sprite->initialize(name, mask);
  return sprite;
}

// The animated pictures by line.
struct Speaker {
  const char* name;
  const char* mask;
  float x, y, z;
  float width, height;
  int frames;
};
const Speaker kSpeakers[3] = {
    {"bigger_speaker_", "bigger_speaker_", 111.0f, 211.0f, 0.6f, 137.0f, 149.0f, 7},
    {"smaller_speaker_", "smaller_speaker_", 221.0f, 178.0f, 0.6f, 65.0f, 71.0f, 7},
    {"flame_mouth_", nullptr, 118.0f, 142.0f, 0.61f, 144.0f, 45.0f, 15},
};
constexpr int kSpeakerFps = 15;

}  // namespace

QuimblesAudioVolumeSlider::QuimblesAudioVolumeSlider()
    : m_pSlider(nullptr),
      m_pIcon{nullptr, nullptr, nullptr},
      m_iCurVolume(0),
      m_iCurIcon(1),
      m_pVolumeRect(nullptr),
      m_Position(0.0f, 0.0f, 0.0f),
      m_pSpeaker(nullptr),
      m_pWhitePad(nullptr) {
  m_pSlider = makeSprite("volume_slider", "volume_slider_alpha", 137.0f, 33.0f, 0.4f);
  // Slot 0 stays null: updateVolume selects it for values from 1 to 99, and Render then draws no
  // icon.
  m_pIcon[1] = makeSprite("mute_volume", "mute_max_alpha", 42.0f, 42.0f, 0.4f);
  m_pIcon[2] = makeSprite("max_volume", "mute_max_alpha", 42.0f, 42.0f, 0.4f);
  // The backing is untextured: its plain white colour.
  m_pWhitePad = makeSprite(nullptr, nullptr, 137.0f, 33.0f, 0.5f);
  m_pWhitePad->set_Color(ZColor(255, 255, 255, 255));
}

QuimblesAudioVolumeSlider::~QuimblesAudioVolumeSlider() {
  delete m_pSlider;
  for (FESprite*& icon : m_pIcon) {
    delete icon;
    icon = nullptr;
  }
  delete m_pSpeaker;
  delete m_pWhitePad;
  if (m_pVolumeRect) Rt2dPathDestroy(m_pVolumeRect);
  m_pSlider = nullptr;
  m_pSpeaker = nullptr;
  m_pWhitePad = nullptr;
  m_pVolumeRect = nullptr;
}

void QuimblesAudioVolumeSlider::updateVolume(int value) {
  m_iCurVolume = value;
  m_iCurIcon = value >= 100 ? 2 : value <= 0 ? 1 : 0;
  updateShape();
}

void QuimblesAudioVolumeSlider::updateShape() {
  if (m_pVolumeRect) Rt2dPathDestroy(m_pVolumeRect);
  m_pVolumeRect = nullptr;
  // At zero or less the old bar is already gone and the path stays null, which makes renderShape
  // draw nothing.
  if (m_iCurVolume <= 0) return;
  // A value of 50 gives 63.5 units. A value of 120 would give 152.4 and is cut to 127 below,
  // though m_iCurVolume keeps the 120.
  float width = kBarWidth * static_cast<float>(m_iCurVolume) / 100.0f;
  if (width > kBarWidth) width = kBarWidth;
  m_pVolumeRect = Rt2dPathCreate();
  if (m_pVolumeRect)
    Rt2dPathRect(m_pVolumeRect, fedraw::lengthX(5.0f), fedraw::lengthY(3.0f), fedraw::lengthX(width),
                 fedraw::lengthY(kBarHeight));
}

// The depth offsets match Render's order, smaller being nearer: for a q.z of 0.5 the backing is at
// 0.54, the bar at 0.5, the frame at 0.49 and the icon at 0.48.
void QuimblesAudioVolumeSlider::setPosition(const ZVec3& q) {
  m_Position = ZVec3(q.x - 10.0f, q.y + 30.0f, q.z);
  if (m_pSlider) m_pSlider->set_Position(ZVec3(q.x - 10.0f, q.y + 30.0f, q.z - 0.01f));
  if (m_pWhitePad) m_pWhitePad->set_Position(ZVec3(q.x - 10.0f, q.y + 30.0f, q.z + 0.04f));
  for (FESprite* icon : m_pIcon)
    if (icon) icon->set_Position(ZVec3(q.x + 35.0f, q.y + 30.0f, q.z - 0.02f));
}

void QuimblesAudioVolumeSlider::setAnimation(int line) {
  // The old picture goes first, so a line outside the table leaves none at all.
  delete m_pSpeaker;
  m_pSpeaker = nullptr;
  if (line < 0 || line > 2) return;
  const Speaker& s = kSpeakers[line];
  FEAnimatedSprite* speaker = SRB_NEW FEAnimatedSprite();
  speaker->set_iAnimarionMode(1);
  speaker->set_iCurDir(1);
  speaker->set_iNumFrames(s.frames);
  speaker->set_iFPS(kSpeakerFps);
  speaker->set_Position(ZVec3(s.x, s.y, s.z));
  speaker->set_Size(ZVec2(s.width, s.height));
  speaker->initialize(s.name, s.mask);
  m_pSpeaker = speaker;
}

void QuimblesAudioVolumeSlider::Step(bool selected) {
  // An unselected item's picture holds its frame, since Render draws it without stepping it.
  if (selected && m_pSpeaker) m_pSpeaker->Step();
}

void QuimblesAudioVolumeSlider::Render(bool selected) {
  // Back to front: a texel drawn nearer writes its depth even where it is
  // clear, so the bar goes in before the frame whose clear middle shows it.
  if (m_pSpeaker) m_pSpeaker->Render();
  if (m_pWhitePad) m_pWhitePad->Render();
  renderShape(selected);
  if (m_pSlider) m_pSlider->Render();
  if (m_iCurIcon >= 0 && m_iCurIcon < 3 && m_pIcon[m_iCurIcon]) m_pIcon[m_iCurIcon]->Render();
}

void QuimblesAudioVolumeSlider::renderShape(bool selected) {
  if (!m_pVolumeRect) return;
  RwCamera* camera = nullptr;
  Rt2dBrush* brush = nullptr;
  if (!fedraw::scene2d(&camera, &brush)) return;
  fedraw::setLayerDepth(camera, m_Position.z);
  Rt2dCTMPush();
  // Starting from identity keeps any matrix already in force out of the bar's placing; the pop
  // brings that matrix back.
  Rt2dCTMSetIdentity();
  Rt2dCTMTranslate(fedraw::pointX(m_Position.x), fedraw::pointY(m_Position.y));
  const RwRGBA colour = selected ? RwRGBA{255, 173, 0, 255} : RwRGBA{0, 110, 255, 255};
  Rt2dBrushSetRGBA(brush, &colour, &colour, &colour, &colour);
  Rt2dPathFill(m_pVolumeRect, brush);
  Rt2dBrushSetTexture(brush, nullptr);
  Rt2dCTMPop();
}
