// What the engine core needs of a picture object (an engine object that
// shows one image reference, made by the controls): setting its image and
// switching its frames. The timed frame and flip actions reach a picture
// through this interface; the controls' picture class implements it beside
// CEngineObject, whose GetImage returns the picture's reference.
#pragma once

#include "engine/core/ImageData.h"
#include "platform/WinTypes.h"

class IPictureObject {
 public:
  virtual ~IPictureObject() = default;
  // The reference takes a copy of the record; with bTakeSize the object's
  // size becomes the image's. Answers the object's Invalidate result.
  virtual int SetImage(const IMAGE_INFO* pInfo, int bTakeSize) = 0;
  virtual IMAGE_INFO* GetDrawSource(IMAGE_INFO* pOut) = 0;
  virtual int GetFrameCount() = 0;
  virtual int GetCurrentFrame() = 0;
  // The sum of all frame delays in ms.
  virtual int GetTotalDuration() = 0;
  // The delays of the frames from nFrom up to, not including, nTo; a nTo
  // below nFrom counts on past the last frame.
  virtual int GetFramesDuration(int nFrom, int nTo) = 0;
  // Shows frame nFrame modulo the frame count; answers its delay.
  virtual int SetFrame(int nFrame) = 0;
  virtual int NextFrame() = 0;
  // Shows the frame that belongs to dwElapsed ms after nStartFrame began.
  virtual void SetFrameAtTime(DWORD dwElapsed, int nStartFrame) = 0;
};
