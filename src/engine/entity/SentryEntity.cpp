/*
 * Answers true from render and evolve without calling the base class.
 */
#include "SentryEntity.h"

SentryEntity::SentryEntity() {}

SentryEntity::~SentryEntity() {}

bool SentryEntity::render() { return true; }

bool SentryEntity::evolve(const GameTimer&) { return true; }
