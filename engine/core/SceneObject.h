// An engine object that reaches the engine through its own engine core: the
// base of composite and rect objects and of every scene object the
// application makes. The scene API (modules, screen, properties, resources,
// object creation, sounds, timed actions) lives here.
//
// Timed actions: every request takes a record from the object module's
// pool, posts it and answers its 64-bit handle (0 when refused or when no
// object module is loaded); the action joins the list, and the current
// group, when the module next handles its messages. Requests made in one go
// are handled in one update, in order. Any scene object may request actions
// on any target.
#pragma once

#include "engine/core/ActionRecord.h"
#include "engine/core/EngineObject.h"

#include <cstdint>

class ObjectModule;

class CSceneObject : public CEngineObject {
 public:
  CSceneObject() = default;
  ~CSceneObject() override = default;

  // Enter and leave the engine core's lock, for code on the UI thread that
  // touches the scene outside a tick (the tick holds the same lock). The
  // object must be registered; otherwise nothing happens.
  void LockEngine();
  void UnlockEngine();

  // The object module of this object's core; null while unregistered.
  ObjectModule* GetScene();
  // GameCore's time in ms; 0 while unregistered.
  DWORD GetTime();

  // A black, blurred silhouette of the object's image, one pixel wider on
  // every side, just behind the object and linked to it as a body; null for
  // an object without an image or without a board maker.
  CEngineObject* CreateHaloBoard(CEngineObject* pObject);

  // Groups: actions of one group run side by side; a group opened with
  // NextGroup starts when the group before it has finished. A group's
  // handle is its 64-bit serial (0 when refused); once the group has
  // finished the handle names nothing and is ignored.
  uint64_t BeginGroup();
  uint64_t NextGroup();
  int EndGroup();
  void CancelActionTree(uint64_t qwGroup);
  void CancelObjectActions(int nId);
  void CancelAction(uint64_t qwHandle);
  DWORD GetMinActionInterval() { return ACTION_MIN_INTERVAL; }

  // Action requests; intervals in ms, at least 30 unless stated.
  // Alpha swings between dLow and dHigh; finishes when nPeaks tops have
  // been reached (0: one step; negative: until cancelled).
  uint64_t PulseAlpha(CEngineObject* pTarget, double dStep, int nPeaks, DWORD dwInterval, double dHigh, double dLow,
                      const ENGINE_EVENT* pCompletion);
  uint64_t RotateStepTo(CEngineObject* pTarget, double dStep, double dAngle, DWORD dwInterval,
                        const ENGINE_EVENT* pCompletion);
  // Refused for a step of 0 or one that leads away from the goal.
  uint64_t FadeStepTo(CEngineObject* pTarget, double dStep, double dAlpha, DWORD dwInterval,
                      const ENGINE_EVENT* pCompletion);
  uint64_t ShowLater(CEngineObject* pTarget, int bShow, const ENGINE_EVENT* pCompletion);
  // Whole pixels per step; dLimit caps an accelerating speed (0: none).
  uint64_t MoveToAtSpeed(CEngineObject* pTarget, int x, int y, double dSpeed, double dAcceleration, double dLimit,
                         const ENGINE_EVENT* pCompletion);
  // Finishes at the first step at least dwMs after its first step.
  uint64_t DelayAction(DWORD dwMs, const ENGINE_EVENT* pCompletion);
  // Finishes once more than dwMs have passed since the request; stepped at
  // every update.
  uint64_t WaitAction(DWORD dwMs, const ENGINE_EVENT* pCompletion);
  // Delivers the event to its target every dwPeriod ms, nTimes times (0 or
  // below: until cancelled); refused without a registered target.
  uint64_t SendEventLater(DWORD dwPeriod, int nTimes, const ENGINE_EVENT* pEvent);
  // Frame animation of a picture: mode 0 plays by time nValue loops (-1:
  // endless), 1 plays nValue frames, 2 plays until nValue ms and then shows
  // frame nValue, 3 shows frame nBaseFrame, 4 steps nValue frames.
  uint64_t PlayFrames(CEngineObject* pTarget, int nMode, int nValue, int nBaseFrame, DWORD dwInterval,
                      const ENGINE_EVENT* pCompletion);
  // Plays a sound file through the sound module; refused for a path of 32
  // bytes or more.
  uint64_t PlaySoundLater(const char* pszPath, int nRepeat, const ENGINE_EVENT* pEvent);
  // Removes the target at the object module's update after the step.
  uint64_t DeleteLater(CEngineObject* pTarget, const ENGINE_EVENT* pCompletion);
  uint64_t ResizeTo(CEngineObject* pTarget, int nStartWidth, int nStartHeight, int nEndWidth, int nEndHeight,
                    int nWidthStep, int nHeightStep, const ENGINE_EVENT* pCompletion);
  // Turns a picture about its vertical axis by nAngleStep degrees per step
  // up to nEndAngle, showing pOther on its back.
  uint64_t FlipAction(CEngineObject* pTarget, int nAngleStep, int nEndAngle, const IMAGE_INFO* pOther,
                      DWORD dwInterval, const ENGINE_EVENT* pCompletion);
  // Calls the function with a copy of the data; refused for more than
  // ACTION_CALL_DATA_BYTES bytes.
  uint64_t CallLater(ACTION_CALLBACK pfnCall, const void* pData, int nSize);

 private:
  // A new group record posted with MM_BEGIN_GROUP or MM_NEXT_GROUP.
  uint64_t RequestGroup(int nMsg);
  uint64_t RequestAction(CEngineObject* pTarget, ACTION_STEP pfnStep, DWORD dwInterval, const ACTION_PARAMS& params,
                         const ENGINE_EVENT* pCompletion);
};
