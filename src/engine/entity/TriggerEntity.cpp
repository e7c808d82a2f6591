/*
 * A trigger adds no per-frame work and no drawing; both steps report success.
 */
#include "TriggerEntity.h"

TriggerEntity::TriggerEntity() {}

TriggerEntity::~TriggerEntity() {}

bool TriggerEntity::render() { return true; }

bool TriggerEntity::evolve(const GameTimer&) { return true; }
