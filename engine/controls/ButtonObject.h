// CButtonObject, object kind 8: an image button whose body is one picture
// showing a frame per state (0 normal, 1 hover, 2 pressed, 3 disabled). It
// turns the body's mouse events into frames, sounds and cursors and, on a
// click (or on the press, or on Enter, by its flags), sends its listener
// record unchanged at once. The slider's arrows and every screen's image
// buttons are made of it. UI thread only; usable after Create.
#pragma once

#include "engine/core/CompositeObject.h"
#include "engine/core/EngineEvent.h"
#include "engine/core/ImageData.h"
#include "engine/core/InputState.h"

#include <string>

class CBoardObject;
class IPictureObject;

// Flag word of a button.
inline constexpr int BUTTON_LOCKED = 0x1;
inline constexpr int BUTTON_NOTIFY_ON_DOWN = 0x2;
inline constexpr int BUTTON_ENTER_KEY = 0x4;

// Sound slots: played on leave, on enter, on press; the fourth is kept only.
inline constexpr int BUTTON_SOUND_LEAVE = 0;
inline constexpr int BUTTON_SOUND_ENTER = 1;
inline constexpr int BUTTON_SOUND_PRESS = 2;
inline constexpr int BUTTON_SOUND_COUNT = 4;

class CButtonObject : public CCompositeObject {
 public:
  CButtonObject() = default;
  ~CButtonObject() override = default;

  // The body is a picture of the image (frame 0), topmost, with the body
  // flags added (4: hit only on opaque pixels). Flags are OR-ed in; flag 4
  // makes the button focusable and turns Enter into a click. The listener
  // is copied when given. Answers 1, or 0 when no picture could be made.
  virtual int Create(const IMAGE_INFO* pImage, const ENGINE_EVENT* pListener, int nFlags, int nBodyFlags);
  virtual void SetListener(const ENGINE_EVENT* pListener);
  virtual void SetImage(const IMAGE_INFO* pImage, int bResize);
  // A transparent board over the body, made on first use; null before
  // Create.
  virtual CBoardObject* GetCaptionBoard();
  // An empty or null path plays nothing; indexes outside 0..3 are ignored.
  virtual void SetSound(int nIndex, const char* pszPath);
  virtual void OnMouseEnter();
  virtual void OnMouseLeave();
  virtual void OnMouseDown();
  virtual void OnClick();
  virtual void ShowPressed() { SetFrame(2); }
  virtual void ShowNormal() { SetFrame(0); }
  virtual void SetFrame(int nFrame);
  virtual int GetFrame();
  // Sends the listener record as it stands.
  virtual void Notify();
  // Draws the text centred on the caption board, over what is there.
  virtual void SetCaption(const char* pszText, COLORREF crColour, int nSize);
  virtual void SetNotifyOnDown() { m_nFlags |= BUTTON_NOTIFY_ON_DOWN; }
  virtual void ClearNotifyOnDown() { m_nFlags &= ~BUTTON_NOTIFY_ON_DOWN; }
  // Locked shows frame 2 whatever the hover; unlocking shows frame 1 under
  // the pointer, else 0. Presses and clicks still work while locked.
  virtual void SetLocked(int bLocked);
  virtual int IsLocked() { return (m_nFlags & BUTTON_LOCKED) ? 1 : 0; }
  virtual int GetHandCursor() { return m_bHandCursor; }
  virtual void SetHandCursor(int bHand) { m_bHandCursor = bHand; }
  virtual void ShowHandCursor();
  virtual void ShowArrowCursor();

  int GetKind() override { return OBJECT_KIND_BUTTON; }
  int HitTest(int x, int y) override;
  int OnEvent(ENGINE_EVENT* pEvent) override;

  const std::string& GetSound(int nIndex) const { return m_sounds[nIndex]; }
  int GetFlagWord() const { return m_nFlags; }

 protected:
  CEngineObject* GetBodyPicture() { return m_pBody; }

 private:
  void PlaySound(int nIndex);
  // Whether the pointer is over the body now.
  bool PointerIsOver();
  bool HitsPointer(const INPUT_STATE& state);
  static const INPUT_STATE* StateOf(const ENGINE_EVENT* pEvent);

  CBoardObject* m_pCaption = nullptr;
  CEngineObject* m_pBody = nullptr;
  IPictureObject* m_pPicture = nullptr;
  ENGINE_EVENT m_listener;
  std::string m_sounds[BUTTON_SOUND_COUNT];
  int m_nFlags = 0;
  int m_bHandCursor = 0;
};
