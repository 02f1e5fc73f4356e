// The input module's state: pointer, buttons, hovered and key-focus objects,
// the last key and character. Input events carry a copy of it in nParam.
// The record stays in the process; on this 64-bit build it is 56 bytes, the
// pool pointer at the end being pointer-sized.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

class CMemPool;

struct INPUT_STATE {
  int32_t nX;   // pointer x: client x minus the view's left edge
  int32_t nY;   // pointer y: client y minus the view's top edge
  int32_t nDX;  // x change that the last mouse message brought
  int32_t nDY;  // y change that the last mouse message brought
  DWORD dwState;
  int32_t nHoverId;
  int32_t nFocusId;
  int32_t nKeyFlags;
  int32_t nKeyDown;
  int32_t nKeyUp;
  int32_t nKeyRepeat;
  char szChar[4];  // one byte and a 0, or the two bytes of a double-byte character
  CMemPool* pStatePool;
};
static_assert(sizeof(INPUT_STATE) == 56);
static_assert(offsetof(INPUT_STATE, nDX) == 8);
static_assert(offsetof(INPUT_STATE, nDY) == 12);
static_assert(offsetof(INPUT_STATE, szChar) == 44);

inline constexpr DWORD INPUT_LBUTTON = 0x10;
inline constexpr DWORD INPUT_RBUTTON = 0x20;
inline constexpr DWORD INPUT_LONG_PRESS_SENT = 0x10000;
inline constexpr DWORD INPUT_MBUTTON = 0x80000;
inline constexpr DWORD INPUT_KEY_DOWN = 0x100000;
