// An engine object that reaches the engine through its own engine core: the
// base of composite and rect objects and of every scene object the
// application makes. The scene API (modules, screen, properties, resources,
// object creation, sounds, timed actions) lives here.
//
// Every call goes to the core and the modules of the object's own engine, so
// the object must be registered first. The property calls test for that;
// the rest answer null, 0 or nothing when the module they need is not
// loaded. UI thread only.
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
#include "engine/core/InputState.h"
#include "engine/core/ImageData.h"
#include "platform/WinMessages.h"

#include <cstdint>

class ObjectModule;
class IResourceModule;
class IMusicModule;
class InputModule;
class IPaintModule;

// Engine properties of the system event: its target object and its code.
inline constexpr int PROP_SYSTEM_EVENT_TARGET = 16;
inline constexpr int PROP_SYSTEM_EVENT_CODE = 17;
// Engine properties of the system message box: text, background and inner
// border colours.
inline constexpr int PROP_MSGBOX_TEXT_COLOR = 8;
inline constexpr int PROP_MSGBOX_BACK_COLOR = 9;
inline constexpr int PROP_MSGBOX_BORDER_COLOR = 10;
// The names under which the note and the system board are found again.
inline constexpr const char* SYSTEM_NOTE_NAME = "object_systemnote";
inline constexpr const char* SYSTEM_BOARD_NAME = "object-systemboard";

class CSceneObject : public CEngineObject {
 public:
  CSceneObject() = default;
  ~CSceneObject() override = default;

  // Enter and leave the engine core's lock, for code on the UI thread that
  // touches the scene outside a tick (the tick holds the same lock). The
  // object must be registered; otherwise nothing happens.
  void LockEngine();
  void UnlockEngine();

  // The modules of this object's core; null while unregistered or when the
  // module is not loaded. The resource, paint and sound modules live in the
  // render library and are reached through the core's interfaces.
  ObjectModule* GetScene();
  ObjectModule* GetObjectModule() { return GetScene(); }
  IResourceModule* GetResourceModule();
  IMusicModule* GetMusicModule();
  InputModule* GetInputModule();
  IPaintModule* GetPaintModule();

  // Sends the block and number to the application's system listener
  // (properties 16 and 17). With no listener, no code, or a listener that is
  // gone, nothing is sent and the block, which must come from
  // AllocEventData, is freed here.
  void SendSystemEvent(void* pData, intptr_t nData);

  // The paint module's surface; 0 without one.
  int GetScreenWidth();
  int GetScreenHeight();
  // The part of the scene shown in the window, in scene coordinates.
  RECT* GetViewRect(RECT* pOut);
  // GameCore's time in ms; 0 while unregistered.
  DWORD GetTime();

  // Engine properties. Unregistered: setters do nothing, GetIntProperty
  // answers -2 and GetStringProperty null.
  void SetIntProperty(int nKey, int nValue);
  int GetIntProperty(int nKey);
  void SetStringProperty(int nKey, const char* pszText);
  const char* GetStringProperty(int nKey);

  // Resources, registered at once. AddResourceFile registers a loose file
  // (under pszName, or a name made from the path) and answers the first
  // hash of its key, 0 when the file cannot be opened; the others answer 1
  // when the folder or package gave at least one entry, 0 when it could not
  // be read, was empty, or there is no resource module.
  int AddResourceFile(const char* pszPath, const char* pszName);
  int AddResourceDirectory(const char* pszFolder);
  int LoadResourcePackage(const char* pszPath);
  int LoadResourcePackageMemory(const BYTE* pImage, size_t nLength);
  // The resource's bytes, owned by the resource module; null when absent.
  BYTE* GetResourceData(const char* pszName);

  // Images, by name without the kind suffix. GetImageInfo decodes and
  // caches the image on first use; a missing image gives a record whose
  // pImage is null and a line in the run log.
  IMAGE_INFO* GetImageInfo(IMAGE_INFO* pOut, const char* pszName, int nFrame);
  // Frees the cached image, so it is decoded again when next asked for;
  // with bReleaseResource its resource leaves the register too.
  void UnloadImage(const char* pszName, int bReleaseResource);
  // Writes the image, all its frames, as a .pps file. 1 when the file was
  // written; 0 for a missing image, one that cannot be encoded, a path of
  // MAX_PATH bytes or more, or a failed write.
  int SaveImageAsPps(const char* pszName, const char* pszPath);
  // Draws the image into the background surface at (x, y), scaled to the
  // size (below 1: the screen's) and turned by dAngle degrees.
  void DrawPixels(const IMAGE_INFO* pInfo, int x, int y, int nWidth, int nHeight, double dAngle);
  // Fills the background surface with the colour 0x00BBGGRR.
  void ClearScreen(COLORREF dwColour);

  // Redraws the whole view at once.
  void RefreshView();

  // Input, through the input module.
  void AddInputHandler(int nEvent, const ENGINE_EVENT* pEvent);
  void RemoveInputHandler(int nEvent);
  // Both answer the listener id set before (0 without an input module).
  int SetInputListener(int nId);
  int ReplaceInputListener(int nId) { return SetInputListener(nId); }
  // 0: no modal object.
  void SetModalObject(int nId);
  void RefreshHover();
  void SetCursor(HCURSOR hCursor);
  // Loads a cursor file (.cur) through the paint module and shows it; FALSE,
  // with the cursor unchanged, when the file cannot be loaded or either
  // module is missing.
  BOOL SetCursorFromFile(const char* pszPath);
  void ShowCursor(BOOL bShow);
  // Answers the previous focus id, or 0 when the focus did not change.
  int SetKeyFocus(int nId);
  // A zeroed record without an input module.
  INPUT_STATE* GetInputState(INPUT_STATE* pOut);

  // Objects. New objects are registered, hidden and far off screen, and
  // take this object's owner; the caller places, sizes and shows them.
  CEngineObject* CreateObject();
  // Null without a control factory.
  CEngineObject* CreatePicture(const IMAGE_INFO* pInfo);
  CEngineObject* CreateBoard(int nWidth, int nHeight, DWORD dwKey);
  // Exact names: a name differing in case is another name.
  CEngineObject* FindObject(const char* pszName);
  CEngineObject* FindObjectById(int nId);
  // bLater 0: removed and deleted before the call returns, so never from
  // the object's own handlers or action steps or anything they call. bLater
  // set: hidden now, removed and deleted two object-module updates later.
  void DeleteObject(CEngineObject* pObject, int bLater);

  // Sounds, through the sound module; nothing (and 0) without one. A
  // channel is what PlaySoundFile answered; 0 is the MIDI stream.
  DWORD PlaySoundFile(const char* pszPath, int nRepeat, const ENGINE_EVENT* pEndEvent);
  void StopSound(DWORD hChannel);
  void ResumeSound(DWORD hChannel, int bRestart);
  void PauseSound(DWORD hChannel);
  void FreeSoundFile(const char* pszPath);
  void StopAllSounds();
  void SetSoundDisabled(int bDisabled);

  // A black, blurred silhouette of the object's image, one pixel wider on
  // every side, just behind the object and linked to it as a body; null for
  // an object without an image or without a board maker.
  CEngineObject* CreateHaloBoard(CEngineObject* pObject);

  // The engine's system boards, drawn in "宋体" 15 on plain boards that fade
  // in at the screen's centre; they need no skin. Nothing happens without a
  // control factory.
  //
  // A message box with a "确定" button delivering pFirst and a "取消" button
  // delivering pSecond (each only when given) and, for nSeconds above 0, a
  // countdown that delivers pSecond when it runs out; a button or the end
  // closes it, and it answers once. The box grows from 200 pixels wide in
  // steps of 50 (up to 500) until it is as wide as its text is tall.
  // Answers the fade-in's handle.
  uint64_t ShowMessageBox(const char* pszText, const ENGINE_EVENT* pFirst, const ENGINE_EVENT* pSecond,
                          int nSeconds);
  // A snapshot of the engine's counters on a 300 x 200 panel that stays
  // until the scene goes; it can be dragged.
  void ShowSystemDetail();
  // The live note near the top left, redrawn every second while shown.
  void ShowSystemNote(int bShow);
  // Shows the system board, with the text when given (the board keeps its
  // last text otherwise); with nSeconds above 0 it hides again after that
  // many seconds. A new call replaces the pending hide of the one before.
  void ShowSystemBoard(const char* pszText, int nSeconds);
  // Hides the system board and cancels its pending hide.
  void HideSystemBoard();
  CEngineObject* FindSystemBoard() { return FindObject(SYSTEM_BOARD_NAME); }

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
