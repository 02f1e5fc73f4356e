// TEXT_NODE, one character, picture or embedded object of a text box, and
// the node flags. Nodes live in the box's pool and form a singly linked
// list in reading order; coordinates are content coordinates of the box.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>

inline constexpr DWORD TN_SINGLE = 0x1;
inline constexpr DWORD TN_DOUBLE = 0x2;
inline constexpr DWORD TN_OBJECT = 0x8;
inline constexpr DWORD TN_ITALIC = 0x10;
inline constexpr DWORD TN_UNDERLINE = 0x20;
inline constexpr DWORD TN_BOLD = 0x80;
inline constexpr DWORD TN_PLAIN_LINK = 0x100;
inline constexpr DWORD TN_LINK_BUTTON = 0x200;
inline constexpr DWORD TN_LINK_FIRST = 0x400;
inline constexpr DWORD TN_LINK_LAST = 0x800;
inline constexpr DWORD TN_NEWLINE = 0x1000;
inline constexpr DWORD TN_LINK = 0x2000;
inline constexpr DWORD TN_NOT_DRAWN = 0x4000;
inline constexpr DWORD TN_HIDDEN = 0x8000;

struct TEXT_NODE {
  int32_t x;
  int32_t y;
  uint16_t width;
  uint16_t height;
  int32_t line;  // top of the node's line: the line's identity
  int32_t gap;   // pixels after the node
  DWORD flags;
  int32_t code;  // character bytes (lead byte low) or object id
  COLORREF colour;
  const char* face;  // a slot of the box's face table, or null
  TEXT_NODE* next;

  int Bottom() const { return y + height; }
  bool IsHidden() const { return (flags & TN_HIDDEN) != 0; }
};
static_assert(offsetof(TEXT_NODE, width) == 8);
static_assert(offsetof(TEXT_NODE, line) == 12);
static_assert(offsetof(TEXT_NODE, face) == 32);
static_assert(sizeof(TEXT_NODE) == 48);
