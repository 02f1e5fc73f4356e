// The pooled records of timed actions and action groups that the object
// module keeps, and the per-kind parameter records of the actions.
//
// An action's parameters live in a union of one record per kind, so every
// kind fits on this 64-bit build (pointers and the draw source of a flip
// included); each kind's record is checked against the area's size.
#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/core/ImageData.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>

class CEngineObject;
class GameCore;
struct GROUP_RECORD;

// The most bytes CallLater copies for its function.
inline constexpr int ACTION_CALL_DATA_BYTES = 60;
// Length of the zero-filled path buffer of a sound action, terminator included.
inline constexpr int ACTION_SOUND_PATH_BYTES = 32;
// Least interval of most kinds, in ms.
inline constexpr DWORD ACTION_MIN_INTERVAL = 30;

struct ACTION_PULSE {
  double dStep;
  double dHigh;
  double dLow;
  int nPeaks;  // peaks left; negative: endless
};

struct ACTION_ROTATE {
  double dStep;   // degrees per step
  double dAngle;  // goal
};

struct ACTION_FADE {
  double dStep;
  double dGoal;
};

struct ACTION_SHOW {
  BYTE bShow;
};

struct ACTION_MOVE {
  double dSpeed;  // pixels per step
  double dAcceleration;
  double dLimit;
  double dX;  // goal
  double dY;
};

struct ACTION_DELAY {
  DWORD dwDuration;
};

struct ACTION_WAIT {
  DWORD dwRequestTime;  // GameCore time at the request
  DWORD dwDuration;
};

struct ACTION_SEND_EVENT {
  DWORD dwPeriod;
  int nTimes;  // 0 or below: until cancelled
  int nCount;  // delivered so far
  ENGINE_EVENT event;
};

struct ACTION_FRAMES {
  int nBase;  // start frame
  int nMode;
  DWORD dwValue;  // mode 4 counts it down
  DWORD dwEnd;  // ms; 0: endless
};

struct ACTION_SOUND {
  char szPath[ACTION_SOUND_PATH_BYTES];
  int nRepeat;
  ENGINE_EVENT event;
};

struct ACTION_RESIZE {
  int nWidth;  // the size the action last set
  int nHeight;
  int nEndWidth;
  int nEndHeight;
  int nWidthStep;
  int nHeightStep;
};

struct ACTION_FLIP {
  int nStep;  // degrees
  int nEndAngle;
  int bSwapped;
  IMAGE_INFO other;  // the image shown on the other side
  int nFullWidth;
  int nAngle;
};

using ACTION_CALLBACK = void (*)(void* pData);

struct ACTION_CALL {
  ACTION_CALLBACK pfnCall;
  int nSize;
  BYTE data[ACTION_CALL_DATA_BYTES];
};

inline constexpr size_t ACTION_PARAM_BYTES = 80;

union ACTION_PARAMS {
  ACTION_PARAMS() : raw{} {}

  BYTE raw[ACTION_PARAM_BYTES];
  ACTION_PULSE pulse;
  ACTION_ROTATE rotate;
  ACTION_FADE fade;
  ACTION_SHOW show;
  ACTION_MOVE move;
  ACTION_DELAY delay;
  ACTION_WAIT wait;
  ACTION_SEND_EVENT send;
  ACTION_FRAMES frames;
  ACTION_SOUND sound;
  ACTION_RESIZE resize;
  ACTION_FLIP flip;
  ACTION_CALL call;
};
static_assert(sizeof(ACTION_PULSE) <= ACTION_PARAM_BYTES);
static_assert(sizeof(ACTION_ROTATE) <= ACTION_PARAM_BYTES);
static_assert(sizeof(ACTION_FADE) <= ACTION_PARAM_BYTES);
static_assert(sizeof(ACTION_MOVE) <= ACTION_PARAM_BYTES);
static_assert(sizeof(ACTION_WAIT) <= ACTION_PARAM_BYTES);
static_assert(sizeof(ACTION_SEND_EVENT) <= ACTION_PARAM_BYTES);
static_assert(sizeof(ACTION_FRAMES) <= ACTION_PARAM_BYTES);
static_assert(sizeof(ACTION_SOUND) <= ACTION_PARAM_BYTES);
static_assert(sizeof(ACTION_RESIZE) <= ACTION_PARAM_BYTES);
static_assert(sizeof(ACTION_FLIP) <= ACTION_PARAM_BYTES);
static_assert(sizeof(ACTION_CALL) <= ACTION_PARAM_BYTES);
static_assert(sizeof(ACTION_PARAMS) == ACTION_PARAM_BYTES);

// One step of an action: works on the target (null for kinds without one)
// with dwElapsed ms since the first step (0 at the first); non-zero when the
// action has finished.
using ACTION_STEP = int (*)(CEngineObject* pTarget, ACTION_PARAMS* pParams, GameCore* pCore, DWORD dwElapsed);

struct ACTION_RECORD {
  uint64_t qwHandle;  // the object module's action serial
  GROUP_RECORD* pGroup;  // null outside groups
  CEngineObject* pTarget;
  int bWaiting;  // the group (or an ancestor) waits for the group before it
  int bCancelled;
  int bStarted;  // stepped at least once
  DWORD dwStart;  // ms, the update of the first step
  DWORD dwLast;  // ms, the update of the latest step
  DWORD dwInterval;  // least ms between two steps
  ACTION_PARAMS params;
  ACTION_STEP pfnStep;
  ENGINE_EVENT completion;  // nEvent 0: none
  ACTION_RECORD* pNext;
};
static_assert(sizeof(ACTION_RECORD) % 8 == 0, "pool blocks of the record stay 8-byte aligned");
static_assert(offsetof(ACTION_RECORD, params) % 8 == 0);

struct GROUP_RECORD {
  uint64_t qwSerial;  // from the same counter as action handles
  GROUP_RECORD* pParent;  // the group current when this one began
  GROUP_RECORD* pPrev;  // the group this one follows
  GROUP_RECORD* pNext;  // the group that follows this one
  GROUP_RECORD* pFirstChild;
  GROUP_RECORD* pNextSibling;
  int nPending;  // unfinished actions plus unfinished child groups (or chains)
};
static_assert(sizeof(GROUP_RECORD) % 8 == 0);
