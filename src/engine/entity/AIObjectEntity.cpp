/*
 * Answers true to render and evolve without touching any state.
 */
#include "AIObjectEntity.h"

AIObjectEntity::AIObjectEntity() {}

AIObjectEntity::~AIObjectEntity() {}

bool AIObjectEntity::render() { return true; }

bool AIObjectEntity::evolve(const GameTimer&) { return true; }
