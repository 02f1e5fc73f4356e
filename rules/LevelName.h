// Level names: the caller's map from a level number to its name. The rule
// operations only read it.
#pragma once

#include "platform/WinTypes.h"

#include <map>

struct LEVEL_NAME {
  int32_t nLevel;
  char szName[32];  // zero-terminated
};
static_assert(sizeof(LEVEL_NAME) == 36);

using LEVEL_NAME_MAP = std::map<int32_t, LEVEL_NAME>;
