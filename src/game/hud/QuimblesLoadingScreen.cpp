// The loading screen: frames drawn inside the loaders' reports.
//
// A frame (Step) is one main pass that only clears (or not), one 2-D pass
// with the screen's content and the show. Whether a frame clears follows
// from the picture's state: it clears unless a picture index is set and its
// texture is no longer held, because from then on the picture stands in
// the display buffers and only the bar, the lamp words and the newest line
// are drawn over it.
#include "QuimblesLoadingScreen.h"

#include <cstdint>
#include <cstdio>

#include "FESoundBank.h"
#include "GameSound.h"
#include "GameTimer.h"
#include "HUDScreenDefinition.h"
#include "Quimbles2dFont.h"
#include "QuimblesFontBase.h"
#include "RWWrapper.h"
#include "SRBMemory.h"
#include "SndInterface_Base.h"
#include "ZCore.h"
#include "rw2d.h"
#include "rwcamera.h"
#include "rwimage.h"
#include "rwtexture.h"

RwTexture* QuimblesLoadingScreen::Texture_t = nullptr;
float QuimblesLoadingScreen::StoredTime = 0.0f;
bool QuimblesLoadingScreen::s_played = false;

const char QuimblesLoadingScreen::level_load_names[kPictures][kPictureNameSize] = {
    "ttt",      "x_dreskf", "ttt",      "x_postal", "ttt",      "x_mainst", "ttt",      "ttt",      "x_appart",
    "ttt",      "ttt",      "x_garbag", "x_himila", "x_doorva", "ttt",      "ttt",      "ttt",      "ttt",
    "ttt",      "x_show",   "x_scfair", "x_cannis", "x_chaos",  "x_wumpls", "x_vusk",
};

namespace {

constexpr int kReportFrames = 4;
constexpr int kFinishFrames = 2;
constexpr int kFadeFrames = 50;
constexpr int kEndSoundPatch = 10;
constexpr float kEndSoundProgress = 99.0f;

// The ring of reports (the loader's steps with their times) is a
// development aid: it is drawn where the debug menus are built and left out
// of the release form, whose plain screen shows the loading text alone.
#if defined(ZRELEASE)
constexpr bool kDrawsRing = false;
#else
constexpr bool kDrawsRing = true;
#endif

float timerSeconds() { return g_GameTimer ? g_GameTimer->getCurrentSeconds() : 0.0f; }

// Scene 1's camera and brush, or false.
bool scene2d(RwCamera** camera, Rt2dBrush** brush) {
  RWScene* scene = RWWrapper::instance()->getRWScene(1);
  *camera = scene->getCamera();
  *brush = scene->get2dBrush();
  return *camera && *brush;
}

float depthAt(RwCamera* camera, float fraction) {
  const float nearPlane = RwCameraGetNearClipPlane(camera);
  const float farPlane = RwCameraGetFarClipPlane(camera);
  return nearPlane + fraction * (farPlane - nearPlane);
}

void centred(Quimbles2dFont* font, const char* text, float centre, int v, float size, const ZColor& colour) {
  const int u = static_cast<int>(centre - static_cast<float>(font->get_TextLen(text, size)) / 2.0f);
  font->PrintText(text, u, v, size, colour, 0.1f);
}

}  // namespace

QuimblesLoadingScreen::QuimblesLoadingScreen()
    : m_LoadingText{},
      m_DebugText{},
      m_ProgressValue(0.0f),
      m_isActive(false),
      m_DebugTextCurrent(0),
      m_textureID(-1),
      m_pProgressBar(nullptr) {}

QuimblesLoadingScreen::~QuimblesLoadingScreen() {
  if (m_pProgressBar) Rt2dPathDestroy(m_pProgressBar);
  m_pProgressBar = nullptr;
  if (Texture_t) RwTextureDestroy(Texture_t);
  Texture_t = nullptr;
}

void QuimblesLoadingScreen::destroyInstanceForTest() {
  delete m_pInstance;
  m_pInstance = nullptr;
  if (Texture_t) RwTextureDestroy(Texture_t);
  Texture_t = nullptr;
  StoredTime = 0.0f;
  s_played = false;
  show_debug_info_over_loading_image = false;
}

// ---- driving ----------------------------------------------------------------------------------------

#if defined(QUIMBLES_VARIANT_LATE2)
void QuimblesLoadingScreen::Start() {
  m_ProgressValue = 0.0f;
  resetProgress();
  m_isActive = true;
}
#else
void QuimblesLoadingScreen::Start(bool show_text) {
  set_ProgressValue(0.0f);
  set_LoadingText(show_text ? "LOADING..." : nullptr);
  m_isActive = true;
}
#endif

void QuimblesLoadingScreen::set_DebugingText(const char* text) {
  if (!text) text = "";
  const float elapsed = timerSeconds() - StoredTime;
  if (m_textureID >= 0)
    for (int i = 0; i < kReportFrames; ++i) Step(true);
  char line[kTextSize];
  if (elapsed <= 0.01f)
    std::snprintf(line, sizeof line, "%s", text);
  else
    std::snprintf(line, sizeof line, "%s %02.1f", text, static_cast<double>(elapsed));
  ZCore::dprintf("==============INFO: Loading screen echo = %s==============\n", line);
  // The ring: the line at the current slot, which then moves on (wrapping
  // after the last).
  std::snprintf(m_DebugText[m_DebugTextCurrent], kTextSize, "%s", line);
  m_DebugTextCurrent = m_DebugTextCurrent + 1 >= kDebugLines ? 0 : m_DebugTextCurrent + 1;
  for (int i = 0; i < kReportFrames; ++i) Step(false);
  StoredTime = timerSeconds();
}

void QuimblesLoadingScreen::set_ProgressValue(float value) {
  m_ProgressValue = value;
  resetProgress();
  if (!(value > kEndSoundProgress)) {
    s_played = false;
    return;
  }
  if (FE_SoundBankHandle < 0 || s_played) return;
  ZAudio::SndInterface_Base* si = ZAudio::SndInterface_Base::instance();
  if (!si) return;
  ZAudio::_PlayOptions options;
  si->fillDefaultPlayOptions(&options);
  options.m_bankHandle = FE_SoundBankHandle;
  options.m_patchNum = kEndSoundPatch;
  options.m_vol = static_cast<ZAudio::s8>(GameSound::scaleVol(GameSound::SNDTYPE_SFX, 127));
  si->play(&options);
  s_played = true;
}

void QuimblesLoadingScreen::setTexture(int texture_id) {
  if (Texture_t) RwTextureDestroy(Texture_t);
  Texture_t = nullptr;
  m_textureID = texture_id;
  if (texture_id == -1) return;
  RwTexture* texture = nullptr;
  if (texture_id >= 0 && texture_id < kPictures) {
    char path[16];
    std::snprintf(path, sizeof path, "fescreen%c", '/');
    RwImageSetPath(path);
    texture = RwTextureRead(level_load_names[texture_id], nullptr);
  }
  if (!texture) {
    m_textureID = -1;
    set_DebugingText("Loading Screen init failed");
    return;
  }
  // Out of the dictionary the read filed it in, with that dictionary's
  // reference: the picture is ours alone and goes with our reference.
  if (RwTextureGetDictionary(texture)) {
    RwTexDictionaryRemoveTexture(texture);
    RwTextureDestroy(texture);
  }
  Texture_t = texture;
  RwTextureSetFilterMode(Texture_t, rwFILTERLINEAR);
  RwTextureSetAddressing(Texture_t, rwTEXTUREADDRESSWRAP);
  set_DebugingText("Loading Screen in");
  RwTextureDestroy(Texture_t);
  Texture_t = nullptr;
}

void QuimblesLoadingScreen::Finish() {
  if (m_textureID >= 0) {
#if defined(QUIMBLES_VARIANT_LATE2)
    m_ProgressValue = 100.0f;
    resetProgress();
    for (int i = 0; i < kFinishFrames; ++i) Step(false);
    for (int i = 0; i < kFadeFrames; ++i) renderFade();
#else
    set_ProgressValue(100.0f);
    for (int i = 0; i < kFinishFrames; ++i) Step(false);
    for (int i = 0; i < kFadeFrames; ++i) {
      GameSound::instance()->gameFrame();
      renderFade(i);
    }
#endif
  }
  m_isActive = false;
  if (m_pProgressBar) Rt2dPathDestroy(m_pProgressBar);
  m_pProgressBar = nullptr;
}

// ---- drawing ---------------------------------------------------------------------------------------------

void QuimblesLoadingScreen::Step(bool clearBGR) {
  if (!m_isActive) return;
  const bool clear = !(m_textureID >= 0 && !Texture_t);
  RWWrapper* rw = RWWrapper::instance();
  rw->beginRenderUpdate(clear);
  rw->endRenderUpdate();
  rw->begin2dRenderUpdate(false);
  Render(clearBGR);
  rw->end2dRenderUpdate();
  rw->doRender();
}

void QuimblesLoadingScreen::Render(bool clearBGR) {
  if (!m_isActive) return;
  renderBgr();
  QuimblesFontBase* fonts = QuimblesFontBase::instance();
  Quimbles2dFont* big = fonts->get_N2dFBFont();
  if (m_textureID < 0 && m_LoadingText[0] && big) {
    big->set_scale_Y(1.4f);
    // Centred on 328: the vertical scale leaves the width as measured.
    centred(big, m_LoadingText, 328.0f, 220, 0.3f, ZColor(255, 255, 255, 255));
    big->set_scale_Y(1.0f);
  }
  if (Quimbles2dFont* small = fonts->get_N2dSSFont()) {
    small->set_scale_Y(1.4f);
    auto colourOf = [clearBGR](int n) {
      return clearBGR ? ZColor(0, 0, 0, 255) : ZColor(255, 155, 155, static_cast<unsigned char>(255 - 15 * n));
    };
    if (kDrawsRing && (m_textureID < 0 || show_debug_info_over_loading_image)) {
      int n = 0;
      for (int i = m_DebugTextCurrent - 1; i >= 0; --i, ++n)
        centred(small, m_DebugText[i], 320.0f, 40 + 27 * n, 0.7f, colourOf(n));
      for (int i = kDebugLines - 1; i > m_DebugTextCurrent; --i, ++n)
        centred(small, m_DebugText[i], 320.0f, 40 + 27 * n, 0.7f, colourOf(n));
    } else if (m_textureID >= 0) {
      const int newest = m_DebugTextCurrent - 1 < 0 ? kDebugLines - 1 : m_DebugTextCurrent - 1;
      centred(small, m_DebugText[newest], 320.0f, 40, 0.7f, colourOf(0));
    }
    small->set_scale_Y(1.0f);
  }
  if (m_textureID >= 0) {
    renderProgress();
    printText();
  }
}

void QuimblesLoadingScreen::renderBgr() {
  RwCamera* camera = nullptr;
  Rt2dBrush* brush = nullptr;
  if (!Texture_t || !scene2d(&camera, &brush)) return;
  Rt2dCTMPush();
  Rt2dCTMSetIdentity();
  const float farPlane = RwCameraGetFarClipPlane(camera);
  const float nearPlane = RwCameraGetNearClipPlane(camera);
  Rt2dDeviceSetLayerDepth(farPlane - 0.0001f * (farPlane - nearPlane));
  if (Rt2dPath* path = Rt2dPathCreate()) {
    Rt2dPathRect(path, g_winBBox.x, g_winBBox.y, g_winBBox.w, g_winBBox.h);
    Rt2dBrushSetTexture(brush, Texture_t);
    const RwV2d uv0{0.0f, 1.0f}, uv1{1.0f, 1.0f}, uv2{1.0f, 0.0f}, uv3{0.0f, 0.0f};
    Rt2dBrushSetUV(brush, &uv0, &uv1, &uv2, &uv3);
    const RwRGBA white{255, 255, 255, 255};
    Rt2dBrushSetRGBA(brush, &white, &white, &white, &white);
    Rt2dPathFill(path, brush);
    Rt2dBrushSetTexture(brush, nullptr);
    Rt2dPathDestroy(path);
  }
  Rt2dCTMPop();
}

void QuimblesLoadingScreen::resetProgress() {
  if (m_pProgressBar) Rt2dPathDestroy(m_pProgressBar);
  m_pProgressBar = Rt2dPathCreate();
  if (m_pProgressBar)
    Rt2dPathRect(m_pProgressBar, hudDeviceX(-180.0f), hudDeviceY(-12.0f), hudDeviceX(360.0f * m_ProgressValue / 100.0f),
                 hudDeviceY(24.0f));
}

void QuimblesLoadingScreen::renderProgress() {
  RwCamera* camera = nullptr;
  Rt2dBrush* brush = nullptr;
  if (!scene2d(&camera, &brush)) return;
  Rt2dCTMPush();
  Rt2dCTMSetIdentity();
  Rt2dCTMTranslate(g_winBBox.x + hudDeviceX(230.0f), g_winBBox.y + hudDeviceY(70.0f));
  Rt2dDeviceSetLayerDepth(depthAt(camera, 0.7f));
  Rt2dBrushSetTexture(brush, nullptr);
  const RwRGBA blue{58, 138, 201, 255};
  Rt2dBrushSetRGBA(brush, &blue, &blue, &blue, &blue);
  if (m_pProgressBar) Rt2dPathFill(m_pProgressBar, brush);
  Rt2dBrushSetTexture(brush, nullptr);
  Rt2dCTMPop();
}

void QuimblesLoadingScreen::printText() {
  Quimbles2dFont* font = QuimblesFontBase::instance()->get_N2dFBFont();
  if (!font) return;
  font->set_scale_X(0.24f);
  font->set_scale_Y(0.32f);
  const bool lit = m_ProgressValue < kEndSoundProgress;
  const ZColor standby = lit ? ZColor(200, 55, 55, 255) : ZColor(35, 8, 8, 255);
  const ZColor scare = lit ? ZColor(8, 35, 8, 255) : ZColor(55, 200, 55, 255);
  font->PrintText("STANDBY", 453, 106, 1.0f, standby, 0.1f);
  font->PrintText("SCARE", 475, 45, 1.0f, scare, 0.1f);
  font->set_scale_X(1.0f);
  font->set_scale_Y(1.0f);
}

#if defined(QUIMBLES_VARIANT_LATE2)
void QuimblesLoadingScreen::renderFade() {
  constexpr int fade_index = 0;  // every frame at the same alpha: 6
#else
void QuimblesLoadingScreen::renderFade(int fade_index) {
#endif
  RwCamera* camera = nullptr;
  Rt2dBrush* brush = nullptr;
  if (!scene2d(&camera, &brush)) return;
  Rt2dCTMPush();
  Rt2dCTMSetIdentity();
  const RwRGBA black{0, 0, 0, static_cast<RwUInt8>((fade_index + 6) % 256)};
  Rt2dPath* rect = Rt2dPathCreate();
  if (rect) Rt2dPathRect(rect, 0.0f, 0.0f, g_winBBox.w, g_winBBox.h);
  Rt2dDeviceSetLayerDepth(depthAt(camera, 0.001f));
  Rt2dBrushSetRGBA(brush, &black, &black, &black, &black);
  RWWrapper* rw = RWWrapper::instance();
  rw->begin2dRenderUpdate(false);
  if (rect) Rt2dPathFill(rect, brush);
  Rt2dBrushSetTexture(brush, nullptr);
  Rt2dCTMPop();
  rw->end2dRenderUpdate();
  rw->doRender();
  if (rect) Rt2dPathDestroy(rect);
}
