/*
 * Lets a caller run the whole queue, start and evolve sequence on a character that plays nothing.
 * The queue pointers start null and no body here reads them, so nothing depends on initialize
 * having run. CharacterAnimator repeats the answers in its own overrides instead of inheriting
 * them, so a default changed in Animator does not reach it. The bone positions are the only state
 * read here, through getBonePosition.
 */
#include "Animator.h"

Animator::Animator() : m_pQueue(nullptr), m_pQueueMorph(nullptr) {}
Animator::~Animator() {}

void Animator::flushQueue() {}
bool Animator::addToQueue(Animation*) { return true; }
bool Animator::addToQueue(Animation*, Animation*) { return true; }
bool Animator::initialize() { return true; }
bool Animator::destroy() { return true; }
// Answers true without writing the caller's pointer, so a caller that reads it afterwards must set
// it beforehand.
bool Animator::removeFromQueue(Animation**) { return true; }
bool Animator::evolve(const GameTimer&) { return true; }
bool Animator::startQueue(float) { return true; }
void Animator::flushMorphQueue() {}
bool Animator::addToMorphQueue(Animation*) { return true; }
bool Animator::removeFromMorphQueue(Animation**) { return true; }
bool Animator::startMorphQueue(float) { return true; }
bool Animator::animationComplete() { return true; }
bool Animator::facialAnimationComplete() { return true; }
bool Animator::lipSyncComplete() { return true; }
float Animator::getCurrentAnimTime() { return 0.0f; }
bool Animator::setUseFlags(bool, bool, bool, bool) { return true; }
void Animator::setPlayRate(float) {}

CharacterAnimator::CharacterAnimator() : m_blinking(0), m_blinkingDir(0), m_isShadow(0) {
  for (ZVec3& position : m_bonePositions) position = ZVec3(0.0f, 0.0f, 0.0f);
}
CharacterAnimator::~CharacterAnimator() {}

void CharacterAnimator::flushQueue() {}
bool CharacterAnimator::addToQueue(Animation*) { return true; }
bool CharacterAnimator::addToQueue(Animation*, Animation*) { return true; }
bool CharacterAnimator::initialize() { return true; }
bool CharacterAnimator::destroy() { return true; }
bool CharacterAnimator::removeFromQueue(Animation**) { return true; }
bool CharacterAnimator::evolve(const GameTimer&) { return true; }
bool CharacterAnimator::startQueue(float) { return true; }
void CharacterAnimator::flushMorphQueue() {}
bool CharacterAnimator::addToMorphQueue(Animation*) { return true; }
bool CharacterAnimator::removeFromMorphQueue(Animation**) { return true; }
bool CharacterAnimator::startMorphQueue(float) { return true; }
bool CharacterAnimator::animationComplete() { return true; }
bool CharacterAnimator::facialAnimationComplete() { return true; }
bool CharacterAnimator::lipSyncComplete() { return true; }
float CharacterAnimator::getCurrentAnimTime() { return 0.0f; }
bool CharacterAnimator::setUseFlags(bool, bool, bool, bool) { return true; }
void CharacterAnimator::setPlayRate(float) {}

// Index 63 is the last one read from the array; -1 or 64 gives the origin. A bone still at its
// initial value gives the same answer, so the result does not tell the two cases apart.
ZVec3 CharacterAnimator::getBonePosition(int bone) const {
  return bone >= 0 && bone < kMaxBones ? m_bonePositions[bone] : ZVec3(0.0f, 0.0f, 0.0f);
}
