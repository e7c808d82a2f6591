#include "QuimblesLevel.h"

QuimblesLevel::QuimblesLevel() {}

QuimblesLevel::~QuimblesLevel() {}

bool QuimblesLevel::evolve(const GameTimer& timer) { return Level::evolve(timer); }

bool QuimblesLevel::tempRender() { return Level::tempRender(); }
