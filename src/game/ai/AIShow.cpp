// The parts of an action that change what is seen: a character's body and
// facial animation, the story camera or the current camera, and a placed
// particle system's settings.
//
// Every reference is checked against its table before use; a reference
// outside it is reported and means none. Main thread only, inside the AI
// pass or the conversation monitor, before the camera manager's update.
#include <cstdio>
#include <cstring>

#include "CAIManager.h"
#include "CharacterActorEntity.h"
#if defined(QUIMBLES_VARIANT_EARLY)
#include "ParticleSystemEntity.h"
#else
#include "ParticleSystemInterface.h"
#endif
#include "SceneEntity.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "StoryCamera.h"
#include "ZColor.h"
#include "ZString.h"

#if !defined(QUIMBLES_VARIANT_EARLY)
// The oldest build's StartAnimation is in AIShowEarly.cpp.
namespace {

// An animation name as the character takes it: at most 23 characters. A
// longer one does not fit; it is reported and handed over empty.
void characterName(ZSizedString<24>& out, const AIName& name, const char* table, int row) {
  if (std::strlen(name.c_str()) > 23) {
    aiReport("AI: %s row %d: the name \"%s\" is longer than 23 characters\n", table, row, name.c_str());
    return;
  }
  out = name.c_str();
}

}  // namespace

void CAIManager::StartAnimation(short index, SceneEntity* entity) {
  if (index <= 0) return;
  if (index >= m_AnimDesCount) {
    aiReport("*** Action- Invalid Animation.\n");
    return;
  }
  const ANIMATION_DESCRIPTION_TABLE row = m_AnimDes.row(index);
  CharacterActorEntity* character = dynamic_cast<CharacterActorEntity*>(entity);
  if (!character) return;

  const short anim = row.Animation();
  if (anim > 0 && anim >= m_AnimListCount) {
    aiReport("AI: ANIMDES.txt row %d: Animation %d is not a row of AnimList.txt (%d rows)\n", index, anim,
             m_AnimListCount);
  } else if (anim > 0) {
    float rate = row.Play_Rate() / 100.0f;
    if (overall_anim_spped_percent > 100.9f) rate = overall_anim_spped_percent / 100.0f;
    const short frames = row.Blending_Frames();
    const float blend = (frames == 0 || frames == 1) ? 1.0f : 1.0f / frames;
    const AIName id = m_AnimList.row(anim).Animation_ID();
    ZSizedString<24> name;
    characterName(name, id, "AnimList.txt", anim);
    character->setAnimation(name, row.X_Translation() != 0, row.Y_Translation() != 0, row.Z_Translation() != 0,
                            row.Angular_Rotation() != 0, blend, rate);
    character->setSleeping(false);
    if (logs(0x10)) {
      std::snprintf(debugString, sizeof debugString, "Animation Started : %s\n", id.c_str());
      AI_LOG(0x10, debugString);
    }
    if (m_ObjectList) currentObject().ANIM = anim;
  }

  const short facial = row.Facial_Animation();
  if (facial > 0 && facial >= m_FacialCount) {
    aiReport("AI: ANIMDES.txt row %d: Facial_Animation %d is not a row of FACIAL.txt (%d rows)\n", index, facial,
             m_FacialCount);
  } else if (facial > 0) {
    ZSizedString<24> name;
    characterName(name, m_Facials.row(facial).Facial(), "FACIAL.txt", facial);
    character->setFacialAnimation(name);
  }
}
#endif

void CAIManager::SetCamera(short index) {
  if (index <= 0) return;
  if (index >= m_CameraCount) {
    aiReport("*** Action- Invalid Camera.\n");
    return;
  }
  const CAMERA_TABLE row = m_Cameras.row(index);
  SorbelCameraManager* cameras = SorbelCameraManager::existingInstance();
  SorbelCamera* current = cameras ? cameras->getpCurrentCamera() : nullptr;
  SceneEntity* target = nullptr;
  if (const short t = row.Target_Entity()) {
    if (!entityRowOk(t))
      aiReport("AI: CAMERA.txt row %d: Target_Entity %d is not a row of Entities.txt (%d rows)\n", index, t,
               m_EntityCount);
    else
      target = lookUpEntity(t);
  }
  StoryCamera* story = cameras ? cameras->getStoryCamera() : nullptr;

  if (row.Type() == 5) {
    // The story camera: turn to the target at once, then move to the offset
    // (in the subject's frame) over Min_Pan tenths of a second.
    if (cameras) cameras->useStoryCamera();
    storyCameraOn = true;
    if (!story) return;
    if (target) story->moveToTarget(target, 0.0f);
    story->moveToRelativePosition(row.Near_Bound(), row.Far_Bound(), row.Max_Pan(), row.Min_Pan() / 10.0f);
    return;
  }

  if (storyCameraOn) {
    // Leave the story camera: it pans to the subject while the default
    // camera takes over straight away from where the story camera stood.
    if (!target && m_ObjectList) target = currentObject().ENTITY_PTR;
    if (story && target) story->moveToTarget(target, 10.0f);
    if (cameras) {
      cameras->useDefaultCamera(false, 1.0f);
      cameras->ResetDefaultCamera(0);
    }
    storyCameraOn = false;
    current = cameras ? cameras->getpCurrentCamera() : nullptr;
  }
  if (!current) return;
  if (row.Near_Bound() != 0) current->setNearBound(row.Near_Bound());
  if (row.Far_Bound() != 0) current->setFarBound(row.Far_Bound());
  if (target) {
    current->setSubject(target);
    if (target == p_Torvey) {
      if (SorbelCamera* def = cameras->getpDefaultCamera()) putIntoZone(def, p_Torvey->getZone());
    }
  }
}

void CAIManager::ModifyParticle(short index) {
  if (index <= 0) return;
  if (index >= m_ParticleCount) {
    aiReport("AI: ACTIONS.txt: Particle_ID %d is not a row of PARTICLE.txt (%d rows)\n", index, m_ParticleCount);
    return;
  }
  const PARTICLE_TABLE row = m_Particle.row(index);
#if defined(QUIMBLES_VARIANT_EARLY)
  ParticleSystemEntity* system = dynamic_cast<ParticleSystemEntity*>(lookUpEntity(row.Entity()));
#else
  ParticleSystemInterface* system = dynamic_cast<ParticleSystemInterface*>(lookUpEntity(row.Entity()));
#endif
  if (!system) {
    aiReport("Entity not found.\n");
    return;
  }
  auto low = [](short v) { return static_cast<unsigned char>(v & 0xFF); };
  system->setEmitting(row.On_Off() != 0);
  if (row.Emission_Rate() != 0) system->setEmissionRate(row.Emission_Rate());
  if (row.Life_Span() != 0) system->setLifeSpan(row.Life_Span() / 100.0f);
  if (row.Start_Red() || row.Start_Green() || row.Start_Blue() || row.Start_Alpha())
    system->setColorBegin(ZColor(low(row.Start_Red()), low(row.Start_Green()), low(row.Start_Blue()),
                                 low(row.Start_Alpha())));
  if (row.End_Red() || row.End_Green() || row.End_Blue() || row.End_Alpha())
    system->setColorEnd(ZColor(low(row.End_Red()), low(row.End_Green()), low(row.End_Blue()), low(row.End_Alpha())));
  if (row.Initial_Speed() || row.Initial_Variance())
    system->setInitialSpeed(100.0f * row.Initial_Speed(), row.Initial_Variance() / 255.0f);
  if (row.Start_Size() != 0) system->setSizeBegin(row.Start_Size());
  if (row.End_Size() != 0) system->setSizeEnd(row.End_Size());
  if (row.Force_X() || row.Force_Y() || row.Force_Z()) {
    ZVec3 force(row.Force_X(), row.Force_Y(), row.Force_Z());
    system->setCurrentForce(force);
  }
  if (row.Cone() != 0) system->setConeAngle(row.Cone());
}
