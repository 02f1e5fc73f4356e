// A child in its parent's list, and the link flags that say which changes of
// the parent reach the child: that is how a control's parts move, fade, turn
// and hide together.
#pragma once

#include "platform/WinTypes.h"

class CEngineObject;

struct CHILD_LINK {
  CEngineObject* pChild;
  DWORD dwLinkFlags;
};

inline constexpr DWORD LINK_OWNED = 0x1;               // deleted with a registered parent
inline constexpr DWORD LINK_ROTATE = 0x2;              // turns about the parent's centre
inline constexpr DWORD LINK_ALPHA = 0x8;
inline constexpr DWORD LINK_INPUT = 0x10;
inline constexpr DWORD LINK_INVALIDATE = 0x20;
inline constexpr DWORD LINK_SCALE = 0x40;              // Scale and SetSize
inline constexpr DWORD LINK_SIZE = 0x80;               // SetDimensions
inline constexpr DWORD LINK_HIDE_IF_SHOWN = 0x1000;    // hidden with the parent when shown, shown again with it
inline constexpr DWORD LINK_HIDDEN_BY_PARENT = 0x2000; // kept by the object model for the flag above
inline constexpr DWORD LINK_RECT = 0x4000;
inline constexpr DWORD LINK_Z = 0x8000;
inline constexpr DWORD LINK_MOVE = 0x10000;
inline constexpr DWORD LINK_EVENTS = 0x20000;          // ForwardEventToChildren reaches it
inline constexpr DWORD LINK_HANDLERS = 0x40000;        // input handlers of the parent are copied to it; marks a body
inline constexpr DWORD LINK_SHOW = 0x80000;
inline constexpr DWORD LINK_HIDE = 0x100000;

// Bodies and most parts of a control follow everything and die with it.
inline constexpr DWORD LINK_BODY_MASK = 0x1bc0eb;
static_assert(LINK_BODY_MASK == 1818859);
// The same without LINK_SCALE, for parts that keep their own size.
inline constexpr DWORD LINK_PART_MASK = 0x1bc0ab;
static_assert(LINK_PART_MASK == 1818795);
