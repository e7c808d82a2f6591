/*
 * Defines the global hand-over record and its defaults; other units' static initialisers must not
 * count on it being built.
 */
#include "QuimblesFE_GameInterface.h"

QuimblesFE_GameInterface FE_GameInterface;

QuimblesFE_GameInterface::QuimblesFE_GameInterface()
    : m_LevelToLoad(1), m_CharacterToFollow("torvo"), m_bDoLevelCameraCollision(1), m_eEndGameType(eEndGameNone) {}

QuimblesFE_GameInterface::~QuimblesFE_GameInterface() {}
