/*
 * Both per-frame steps report success without doing any work.
 */
#include "UndefinedEntity.h"

UndefinedEntity::UndefinedEntity() {}

UndefinedEntity::~UndefinedEntity() {}

bool UndefinedEntity::render() { return true; }

bool UndefinedEntity::evolve(const GameTimer&) { return true; }
