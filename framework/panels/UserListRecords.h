// The user list's column and row records: the bar keeps the columns, the
// block the rows; the block reads the bar's column list through a pointer.
#pragma once

#include "framework/app/HallRecords.h"

#include <cstddef>
#include <cstdint>

// What a column's cells show.
enum USER_LIST_CELL : int32_t {
  ULC_NAME = 0,       // character picture (or the looker-on mark) and the name
  ULC_SCORE = 1,
  ULC_SILVER = 2,
  ULC_LEVEL = 3,
  ULC_WEALTH = 4,
  ULC_WATCHED = 5,    // a looker-on's watched player
  ULC_NONE = 6,
  ULC_SECOND_NAME = 7,
  ULC_SEX = 8,
};

struct USER_LIST_COLUMN {
  int32_t nKind;
  int32_t nWidth;         // pixels
  const char* pszCaption;  // a constant text, not owned
  int32_t nReserved[3];
};

struct USER_LIST_ROW {
  USER_RECORD user;
  int32_t nStripe;  // 1 or 2, alternating by position
  int32_t bHover;
  BYTE reserved[8];
};
static_assert(sizeof(USER_LIST_ROW) == 336);
static_assert(offsetof(USER_LIST_ROW, nStripe) == 320);

// The fields of USER_RECORD the list reads beyond the named ones.
inline int32_t UserSex(const USER_RECORD& user) { return user.nWire20; }
inline int32_t UserCharacter(const USER_RECORD& user) { return user.nWire32; }
