// The record by which scene objects talk: a target object id, an event code
// and two parameters, delivered to the target's OnEvent at once (SendEvent)
// or at the object module's next update (PostEvent). Handler records that
// turn one event into another are ENGINE_EVENTs too.
//
// Both parameters may carry pointers (an INPUT_STATE copy, a block that
// EV_FREE_DATA frees), so both are pointer-sized. On this 64-bit build the
// record is 24 bytes; the target id and the code keep offsets 0 and 4, the
// first parameter offset 8. The record never leaves the process.
#pragma once

#include <cstddef>
#include <cstdint>

struct ENGINE_EVENT {
  int32_t nTargetId;  // object whose OnEvent receives it; 0 is never an id
  int32_t nEvent;     // an engine event code, or a control's notification code (80000001 on)
  void* pParam;       // meaning per code; never owned by a handler
  intptr_t nParam;    // meaning per code; input events: the INPUT_STATE copy when left 0

  ENGINE_EVENT() : nTargetId(0), nEvent(0), pParam(nullptr), nParam(0) {}
  ENGINE_EVENT(int32_t nTarget, int32_t nCode, void* pFirst, intptr_t nSecond)
      : nTargetId(nTarget), nEvent(nCode), pParam(pFirst), nParam(nSecond) {}
};
static_assert(sizeof(ENGINE_EVENT) == 24, "64-bit layout: two ints and two pointer-sized parameters");
static_assert(offsetof(ENGINE_EVENT, nTargetId) == 0);
static_assert(offsetof(ENGINE_EVENT, nEvent) == 4);
static_assert(offsetof(ENGINE_EVENT, pParam) == 8);
static_assert(offsetof(ENGINE_EVENT, nParam) == 16);

// Engine event codes. The input family runs from EV_MOUSE_ENTER to
// EV_FOCUS_LOST; only those count as input events.
enum ENGINE_EVENT_CODE : int32_t {
  EV_MOUSE_ENTER = 19840325,
  EV_MOUSE_LEAVE = 19840326,
  EV_MOUSE_MOVE = 19840327,
  EV_LBUTTON_DOWN = 19840328,
  EV_LBUTTON_UP = 19840329,
  EV_LCLICK = 19840330,
  EV_DRAG = 19840331,
  EV_RBUTTON_DOWN = 19840332,
  EV_RBUTTON_UP = 19840333,
  EV_RCLICK = 19840334,
  EV_RDRAG = 19840335,
  EV_CLICK = 19840336,
  EV_DBLCLICK = 19840337,
  EV_LONG_PRESS = 19840338,
  EV_LONG_PRESS_MOVE = 19840339,
  EV_MBUTTON = 19840340,
  EV_WHEEL_UP = 19840342,
  EV_WHEEL_DOWN = 19840343,
  EV_KEY_DOWN = 19840345,
  EV_KEY_UP = 19840346,
  EV_CHAR = 19840347,
  EV_ACTIVATE = 19840348,
  EV_DEACTIVATE = 19840349,
  EV_CURSOR_IN_WINDOW = 19840350,
  EV_CURSOR_OUT_WINDOW = 19840351,
  EV_FOCUS_GAINED = 19840352,
  EV_FOCUS_LOST = 19840353,

  // Object-model events.
  EV_ENABLED = 19840355,
  EV_DISABLED = 19840356,
  EV_CURSOR_HAND = 19840357,
  EV_CURSOR_ARROW = 19840358,
  EV_CURSOR_SET = 19840360,
  // Scroll bars and progress bars tell their listeners.
  EV_SCROLL_POS = 19840362,
  EV_SCROLL_RIGHT = 19840363,
  EV_SCROLL_LEFT = 19840364,
  EV_SCROLL_UP = 19840365,
  EV_SCROLL_DOWN = 19840366,
  EV_MOVE_TO = 19840372,
  EV_PROGRESS_SEEK = 19840374,
  EV_SHOW = 19840375,
  EV_HIDE = 19840376,
  EV_FREE_DATA = 19840388,
  EV_FREE_DATA2 = 19840389,
  // A countdown box's buttons and its one-second tick, to the box itself.
  EV_COUNTDOWN_BUTTON1 = 19840392,
  EV_COUNTDOWN_BUTTON2 = 19840393,
  EV_COUNTDOWN_TICK = 19840394,
};

inline constexpr int32_t EV_INPUT_FIRST = EV_MOUSE_ENTER;
inline constexpr int32_t EV_INPUT_LAST = EV_FOCUS_LOST;
constexpr bool IsInputEvent(int32_t nCode) { return nCode >= EV_INPUT_FIRST && nCode <= EV_INPUT_LAST; }

// One node of an object's handler list: when the trigger event happens to
// the object, evSend is delivered to its own target.
struct EVENT_HANDLER {
  int32_t nEvent;
  ENGINE_EVENT evSend;
};

// The data of EV_FREE_DATA and EV_FREE_DATA2 events: the receiver frees it,
// so it must come from this allocator and goes back to it.
void* AllocEventData(size_t nBytes);
void FreeEventData(void* pData);
