// What the engine core needs of the countdown box (made by the controls)
// for its message box and detail panel: making it and reaching its parts.
// The box is an engine object made unregistered; the caller registers it
// before Create. The parts are engine objects; the board and the value
// board are also IBoardObjects.
#pragma once

#include "engine/core/EngineEvent.h"

class CEngineObject;

class ICountdownObject {
 public:
  virtual ~ICountdownObject() = default;
  // A nWidth x nHeight transparent body board; a "确定" button delivering
  // pFirst and a "取消" button delivering pSecond, each only when given; a
  // value board counting down from nSeconds (at most 99) when it is above
  // 0, delivering pSecond when it runs out. Answers the body board, null
  // when none was made.
  virtual CEngineObject* Create(int nWidth, int nHeight, const ENGINE_EVENT* pFirst, const ENGINE_EVENT* pSecond,
                                int nSeconds) = 0;
  virtual CEngineObject* GetBoard() = 0;
  // Null when absent.
  virtual CEngineObject* GetFirstButton() = 0;
  virtual CEngineObject* GetSecondButton() = 0;
  virtual CEngineObject* GetValueBoard() = 0;
};
