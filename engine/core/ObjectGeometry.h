// An object's geometry: the block that every engine object keeps, copies
// whole in and out, and of which the object module keeps a copy per object.
// Positions are object centres in scene pixels with y growing downwards;
// angles are degrees, positive counter-clockwise on the screen.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

struct OBJECT_GEOMETRY {
  double dX;       // centre x
  double dY;       // centre y
  double dZ;       // order inside the layer: higher is drawn later and hit first
  double dAngle;   // degrees
  double dAlpha;   // 1.0 opaque, 0.0 invisible
  double dWidth;
  double dHeight;
  DWORD dwFlags;   // OBJ_ flags
  DWORD nLayer;    // higher layers lie above lower ones; at most OBJ_LAYER_MAX but for topmost objects
  BOOL bShown;
  RECT rcScreen;   // in force with OBJ_SCREEN_RECT
};
static_assert(sizeof(OBJECT_GEOMETRY) == 88);
static_assert(offsetof(OBJECT_GEOMETRY, dWidth) == 40);
static_assert(offsetof(OBJECT_GEOMETRY, dwFlags) == 56);
static_assert(offsetof(OBJECT_GEOMETRY, nLayer) == 60);
static_assert(offsetof(OBJECT_GEOMETRY, bShown) == 64);
static_assert(offsetof(OBJECT_GEOMETRY, rcScreen) == 68);

// Object flags. The raster dispatcher reads the same word as draw bits
// (0x8, 0x20, 0x800, 0x4000); other classes define further bits.
inline constexpr DWORD OBJ_INPUT = 0x1;           // can be hit by the mouse
inline constexpr DWORD OBJ_SCREEN_RECT = 0x2;     // rcScreen clips hit testing and drawing
inline constexpr DWORD OBJ_ALPHA_HIT = 0x4;       // the hit test asks the image's alpha
inline constexpr DWORD OBJ_TOPMOST = 0x40;
inline constexpr DWORD OBJ_HAS_BODY = 0x80;       // a composite hit and drawn through its body
inline constexpr DWORD OBJ_FOCUSABLE = 0x100;
inline constexpr DWORD OBJ_KEY_FOCUS = 0x200;
inline constexpr DWORD OBJ_RECT_FOLLOWS = 0x400;  // MoveBy moves rcScreen along
inline constexpr DWORD OBJ_NOT_DRAWN = 0x1000;
inline constexpr DWORD OBJ_CLIP_CURSOR = 0x8000;  // the cursor stays in rcScreen while the left button is down

inline constexpr DWORD OBJ_LAYER_MAX = 1000000;
inline constexpr DWORD OBJ_LAYER_TOPMOST = 1000100;
inline constexpr double OBJ_Z_MAX = 999989.0;
// Where a new object sits: far outside any view until it is moved.
inline constexpr double OBJ_START_POSITION = -100000.0;

// The engine turns degrees into radians with this factor, not with the full
// value of pi; positions after a rotation depend on it.
inline constexpr double ENGINE_DEGREE = 3.14159 / 180.0;
