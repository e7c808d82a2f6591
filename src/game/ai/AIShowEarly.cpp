// The oldest build's animation start: an "ANIMDES.txt" row's body
// animation on a character, at the row's play rate and blend. Its facial
// and lip-sync columns are not read, no global speed factor applies and the
// entity is not woken. A description outside the table is reported
// ("*** Action- Invalid Animation.") and starts nothing; so is an
// animation outside "AnimList.txt". Main thread only.
#include <cstdio>
#include <cstring>

#include "CAIManager.h"
#include "CharacterActorEntity.h"
#include "SceneEntity.h"
#include "ZString.h"

void CAIManager::StartAnimation(short description) {
  startAnimationOn(description, m_ObjectList ? currentObject().ENTITY_PTR : nullptr);
}

void CAIManager::startAnimationOn(short description, SceneEntity* entity) {
  if (description <= 0) return;
  // Row m_AnimDesCount would be one past the table's last record.
  if (description >= m_AnimDesCount) {
    aiReport("*** Action- Invalid Animation.\n");
    return;
  }
  const ANIMATION_DESCRIPTION_TABLE row = m_AnimDes.row(description);
  const short anim = row.Animation();
  if (anim == 0) return;
  if (anim < 0 || anim >= m_AnimListCount) {
    aiReport("AI: ANIMDES.txt row %d: Animation %d is not a row of AnimList.txt (%d rows)\n", description, anim,
             m_AnimListCount);
    return;
  }
  CharacterActorEntity* character = dynamic_cast<CharacterActorEntity*>(entity);
  if (!character) return;
  const short frames = row.Blending_Frames();
  const float blend = (frames == 0 || frames == 1) ? 1.0f : 1.0f / frames;
  const float rate = row.Play_Rate() / 100.0f;
  const AIName id = m_AnimList.row(anim).Animation_ID();
  // The character takes the name as a 24-character string: longer names
  // are cut there.
  char cut[24];
  std::memcpy(cut, id.c_str(), sizeof cut - 1);
  cut[sizeof cut - 1] = 0;
  ZSizedString<24> name(cut);
  character->setAnimation(name, row.X_Translation() != 0, row.Y_Translation() != 0, row.Z_Translation() != 0,
                          row.Angular_Rotation() != 0, blend, rate);
  std::snprintf(debugString, sizeof debugString, "Animation Started : %s\n", id.c_str());
  AI_LOG(0x10, debugString);
}
