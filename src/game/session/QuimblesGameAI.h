// The game's start of a level's AI: what QuimblesGame::initialize does for
// the AI once the level and its entities are loaded.
//
// The AI database of a level is "levels/<level>/<level>.ai"; a level whose
// database cannot be opened uses the demo level's, levels/dreskflr/
// dreskflr.ai, without a message. The dialogue database (".dlg") is chosen
// the same way.
//
// Main thread only.
#pragma once

#include "ZGString.h"

namespace QuimblesGameAI {

// The level's database path with `extension` (".ai", ".dlg"), or the
// "dreskflr" one when the level's file cannot be opened.
ZGString databasePath(const char* levelName, const char* extension);

// CAIManager::InitAI, then CAIManager::LoadStates with the chosen ".ai"
// path and CAIManager::LoadSpeechStates with the chosen ".dlg" path (their
// results are not looked at, as the game does).
void startLevel(const char* levelName);

}  // namespace QuimblesGameAI
