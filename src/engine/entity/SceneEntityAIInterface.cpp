#include "SceneEntityAIInterface.h"

SceneEntityAIInterface::~SceneEntityAIInterface() {}
