// ZGString lives with the other strings in ZString.h.
#pragma once
#include "ZString.h"
