#include "FEMainBackground.h"

#include <cstdint>
#include <cstdio>

#include "FEDraw.h"
#include "RWWrapper.h"
#include "ZBuildVariant.h"
#include "rw2d.h"
#include "rwcamera.h"
#include "rwimage.h"
#include "rwtexture.h"

const char* const FEMainBackground::kPictureName = ZBuildVariant::kEarly ? "MainMenu" : "Monitor";
const char* const FEMainBackground::kPictureMask = ZBuildVariant::kEarly ? nullptr : "MonitorX";

namespace {

// The front end's dictionary slot.
constexpr int kFrontEndSlot = 1;

RwTexture* Textures_t = nullptr;

void loadPicture() {
  if (Textures_t) return;
  RWWrapper* rw = RWWrapper::existingInstance();
  RwTexDictionary* dictionary = rw ? rw->getTextureDictionary(kFrontEndSlot) : nullptr;
  // The picture outlives the front end's dictionary (destroyed after every
  // front-end pass), so the backgrounds keep a reference of their own.
  if (dictionary) Textures_t = RwTextureAddRef(RwTexDictionaryFindNamedTexture(dictionary, FEMainBackground::kPictureName));
  if (Textures_t) return;
  char folder[16];
  std::snprintf(folder, sizeof folder, "textures%c", '/');
  RwImageSetPath(folder);
  Textures_t = RwTextureRead(FEMainBackground::kPictureName, FEMainBackground::kPictureMask);
  if (!Textures_t) return;
  RwTextureSetFilterMode(Textures_t, rwFILTERLINEAR);
  RwTextureSetAddressing(Textures_t, rwTEXTUREADDRESSWRAP);
  RwTextureSetName(Textures_t, FEMainBackground::kPictureName);
  // The read puts the picture in the current dictionary, which then holds
  // a reference of its own: the picture only moves to the slot's. Read
  // outside any dictionary, it gets one more reference for the slot's.
  if (dictionary)
    RwTexDictionaryAddTexture(dictionary, RwTextureGetDictionary(Textures_t) ? Textures_t : RwTextureAddRef(Textures_t));
}

}  // namespace

FEMainBackground::FEMainBackground() { loadPicture(); }

FEMainBackground::~FEMainBackground() {}

RwTexture* FEMainBackground::get_Texture() { return Textures_t; }

void FEMainBackground::forgetTextureForTest() {
  RwTextureDestroy(Textures_t);
  Textures_t = nullptr;
}

int FEMainBackground::Step(int&) { return 0; }

void FEMainBackground::Render() {
  RwCamera* camera = nullptr;
  Rt2dBrush* brush = nullptr;
  if (!fedraw::scene2d(&camera, &brush)) return;
  Rt2dCTMPush();
  Rt2dCTMSetIdentity();
  const float nearPlane = RwCameraGetNearClipPlane(camera);
  const float farPlane = RwCameraGetFarClipPlane(camera);
  Rt2dDeviceSetLayerDepth(farPlane - 0.0001f * (farPlane - nearPlane));
  Rt2dPath* path = Rt2dPathCreate();
  if (path) {
    if (BGR_ShowBGR) {
      const float x = g_winBBox.x, y = g_winBBox.y, w = g_winBBox.w, h = g_winBBox.h;
      Rt2dPathRect(path, x + w * (1.0f - bgr_picture_scale_x) / 2.0f, y + h * (1.0f - bgr_picture_scale_y) / 2.0f,
                   w * bgr_picture_scale_x, h * bgr_picture_scale_y);
      const RwRGBA white{255, 255, 255, 255};
      Rt2dBrushSetRGBA(brush, &white, &white, &white, &white);
      if (Textures_t) {
        const RwV2d uv0{0.0f, 0.0f}, uv1{1.0f, 0.0f}, uv2{1.0f, 1.0f}, uv3{0.0f, 1.0f};
        Rt2dBrushSetTexture(brush, Textures_t);
        Rt2dBrushSetUV(brush, &uv0, &uv1, &uv2, &uv3);
      }
      Rt2dPathFill(path, brush);
      Rt2dBrushSetTexture(brush, nullptr);
    } else {
      Rt2dDeviceGetClippath(path);
      const RwRGBA deep{5, 5, 40, 255}, blue{30, 30, 155, 255};
      Rt2dBrushSetRGBA(brush, &deep, &deep, &blue, &blue);
      Rt2dPathFill(path, brush);
    }
    Rt2dPathDestroy(path);
  }
  Rt2dCTMPop();
}
